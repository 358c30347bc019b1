#pragma once
// The program-wide state shared by the main window, the auxiliary windows and
// the rig-control parser. Everything runs on the GUI thread, so plain globals.
#include <array>
#include <cstdint>
#include <string>

#include "core/receiver/commparms.h"
#include "core/receiver/rxstate.h"

inline TRXState RXState;
inline TRXState SavedRXState;
inline TRXChannels RXChannels;

inline int32_t RXAddress = 0;
inline int32_t CurrentRXNumber = 0;
inline int SerHandle = 0;   // > 0 while the serial port is open
inline std::string RXReply;
inline TLCC LCCBits;

// Front-panel modes, the values of PanelState.
namespace Panel {
enum : int32_t {
    Off = 0,
    Normal = 1,
    FreqEntry = 2,
    BFOAdjust = 3,
    ChanRecall = 4,
    ChanStore = 5,
    Scanning = 6,
    BiteConfidence = 7,     // level 2 running
    BiteFaultFinding = 8,   // level 4 test running
    BiteFactory = 9,        // level 5 running
    BiteFailed = 10,        // stopped at a failed test, waiting for RCL
    BiteDone = 11,          // end marker seen, waiting for RCL
    AddrDisplay = 12,
    AddrEntry = 13,
    Menu = 90,
    MenuLast = 94,   // the RCL key takes Menu .. MenuLast as the menu; only Menu is ever set
};
}   // namespace Panel

inline bool BusyFlag = false;
inline bool LevelReadEnabled = false;
inline int32_t PanelState = Panel::Off;
inline bool DisplayDirty = false;
inline bool DltaActive = false;
inline bool InputLock = false;

inline std::array<TBandwidth, 48> BWTable{};
inline int32_t BWCount = 0;
inline std::array<TBandwidth, 16> BWList1{}, BWList2{}, BWList3{};
inline int32_t BWList1Count = 0, BWList2Count = 0, BWList3Count = 0;
inline int32_t BWIndex = 0;

inline int32_t CurChannel = 1;
inline int32_t CurChanIdx = 0;
inline bool FaultFlag = false;
inline std::string RXModel, RXIdent, RXFirmware, RXSerial, LinkParams;
inline bool ScanActive = false;
inline int32_t ClientCount = 0;

inline int32_t HzPerTurn = 1000;
inline std::string LCDColor;
inline uint32_t LCDFontColor = 0;   // 0x00BBGGRR
inline bool SpinUpdating = false;
inline int32_t FontMagnification = 100;

inline std::string VersionStr, AboutText;
inline std::string ConfigDir, StatesDir, ChannelsDir, BandScansDir, DocDir, LicenseDir;
inline std::string DocErrorMsg;

// Front-panel keys.
inline int32_t ChanTarget = 0;
inline bool RemoteActive = false;
inline int32_t MenuPage = 0;
inline double ChanKnobPos = 0;   // channel position while the knob selects, 0.0 .. 99.0

// Tuning knob and wheels.
inline int32_t LastKnobChan = 0;
inline double KnobPrevAngle = 0;   // radians 0 .. 2*pi
inline double KnobLastTime = 0;    // ms on the elapsed-time clock
// Re-entry guards; power-off clears all but KnobBusy.
inline bool KnobBusy = false, FreqWheelBusy = false, FreqClickBusy = false, ChanWheelBusy = false,
            ChanClickBusy = false;

// BITE runs.
inline bool BiteStopFlag = false;
inline std::string BiteLevelStr, NextTestStr;
inline bool BiteSMeterWasOn = false, BiteTimerWasOn = false;
inline bool TestNoEntered = false;
inline bool FFBiteMode = false;

// Window geometry from the configuration, applied once when shown.
inline int32_t MainWindowWidth = 0, MainWindowHeight = 0, MainWindowLeft = 0, MainWindowTop = 0;

// Design geometry of the main window's controls, by component index.
inline constexpr int DesignSlots = 301;
inline std::array<int32_t, DesignSlots> DesignLeft{}, DesignTop{}, DesignWidth{}, DesignHeight{},
    DesignFontHeight{};
inline int32_t DesignClientWidth = 0, DesignClientHeight = 0;

// Tuning-knob geometry.
inline double KnobRadius = 0, KnobDotX0 = 0, KnobDotY0 = 0, KnobCX = 0, KnobCY = 0, KnobR = 0;

// Back to the start-up values; tests run several windows in one process.
void ResetSharedGlobals();
