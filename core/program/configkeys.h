#pragma once
// The keys of "Config.xml" and what the program holds them in. One table (in
// configkeys.cpp) gives each key its section, its type, the value a read takes
// when the key is missing or does not convert, and the value the defaults put
// in place; reading, saving and the defaults are all driven by it.
#include <cstdint>
#include <string>

#include "core/program/xmlconfig.h"
#include "core/receiver/commparms.h"

// The file's values: the link settings of section CommsSetup (with the
// receiver addresses "RX1Address", "RX2Address", ...) and one field per key
// of section ProgramConfig, named as the key.
struct TConfigValues : TCommParms {
    int32_t CurrentRXNumber = 0;

    bool ShowMeter = false;
    bool MeterMode = false;
    bool ShowHamlibCmds = false;
    bool ShowRXCmds = false;
    bool EnableAllCmds = false;
    bool ContinuousBITE = false;
    std::string LCDColor;
    int32_t HzPerTurn = 0;
    bool UseProgramChannels = false;
    int32_t FontMagnification = 0;
    bool MagnifyAllFonts = false;
    bool LockRXInRemote = false;
    int32_t RFAmplifier = 0;
    bool RestoreStateAfterScan = false;
    int32_t MainWindowWidth = 0;
    int32_t MainWindowHeight = 0;
    int32_t MainWindowLeft = 0;
    int32_t MainWindowTop = 0;
    std::string TCPServerHost;
    uint16_t TCPServerPort = 0;   // a larger number in the file keeps its low 16 bits

    bool operator==(const TConfigValues &) const = default;
};

inline constexpr int32_t ConfigMaxRX = 99;   // RXAddr holds receivers 1..99

// The version the program writes; a file of another version is read all the same.
QString ConfigFileVersion();
// The version a file says it is, empty when it says none.
QString ConfigVersionOf(const TXMLConfig &cfg);

// Every key of the file into `values`, a missing or unreadable one as its read
// default. The addresses are read only while there are address characters;
// the others in `values` stay as they are. A receiver count that cannot be
// served becomes 1 (0 stays, for the save to report), and a selected receiver
// beyond the count becomes receiver 1.
void ReadConfigValues(const TXMLConfig &cfg, TConfigValues &values);

// `cfg` rebuilt from nothing: the version, then every key in the table's order.
void WriteConfigValues(TXMLConfig &cfg, const TConfigValues &values);

// The defaults in place; a key the defaults keep stays as it is. The window's
// left and top edges are those that centre a window of the default size on a
// screen of the given size.
void SetConfigDefaults(TConfigValues &values, int screenWidth, int screenHeight);
