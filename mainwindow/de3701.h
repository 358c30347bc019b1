#pragma once
// The main window: the receiver's front panel and the receiver logic behind it.
// The implementation is split by concern into the de3701_*.cpp files; the layout
// of the controls lives in forms/de3701_form.cpp.
#include <QMainWindow>
#include <QString>
#include <array>
#include <memory>
#include <optional>
#include <string>

#include "core/program/globals.h"
#include "core/windows/windowrect.h"
#include "link/link.h"
#include "mainwindow/widgets.h"
#include "rigserver/rigserver.h"

class QAction;
class QMenu;
class QPlainTextEdit;
class QTimer;
class QTcpSocket;
class QFrame;
class TXMLConfig;
class TRigConnection;
struct TConfigValues;

inline constexpr uint32_t PanelLitColor = 0x085DCC;   // 0x00BBGGRR

// Colour values of the panel are 0x00BBGGRR.
QColor ColorFromBGR(uint32_t bgr);

class TDE3701 : public QMainWindow {
    Q_OBJECT
public:
    explicit TDE3701(QWidget *parent = nullptr);   // runs FormCreate
    ~TDE3701() override;

    ISerialPort *Port() const { return link.Port(); }

    // ---- Start-up and main window (de3701_form_events.cpp)
    void FormCreate();
    void FormShow();
    // Where FormShow puts the window: the configured geometry kept on the screen.
    TWindowRect ShownGeometry() const;
    void FormResize();
    void MExitClick();
    void CloseProgram();
    bool FormCreateAborted() const { return createAborted; }

    // ---- Message pane (de3701_log.cpp)
    void LogMessage(const QString &text);
    void LogMessage(const std::string &text) { LogMessage(QString::fromStdString(text)); }
    void LogMessage(const char *text) { LogMessage(QString::fromUtf8(text)); }
    void MSGDblClick();
    void DoMessages();
    QStringList MessageLines() const;   // the pane's lines, first to last
    // The pane keeps the newest lines: past the limit the oldest go, a batch at a time.
    static constexpr int MaxMessageLines = 50000;
    static constexpr int MessageLinesDropped = 1000;
    void ReplaceLastMessageLine(const QString &text);   // in-place progress line
    // The pane is about to be laid out anew (resize, font): a pane that shows
    // its last line keeps showing it.
    void MessagePaneLayoutChanging();

    // ---- Serial link (link/, forwarded in de3701_link.cpp)
    bool OpenPort();   // open and set up CommParms.PortName
    void ClosePort(bool dropLines);
    bool SendCommand(const std::string &Cmd, const std::string &Param);
    bool GetReply();
    static std::string CalcCRC(const std::string &s);
    bool OpenRemote();
    bool CloseRemote();
    void ReleaseKBLock();
    bool SetRXFreq();
    // Counts the port's openings: an operation notes the one it started on.
    unsigned PortOpening() const { return link.Openings(); }
    // The receiver can still be told something on the opening an operation
    // started on: that port open, the power on and the program not ending.
    bool ReceiverReachable(unsigned opening) const;

    // One exchange: the command, the reply after it and, with Parse, that
    // reply parsed into RXState. The first step that fails is logged
    // ("Command failed.", the TNoReplyLog text, "ParseStatus failed.") and
    // ends it with false.
    bool Exchange(const std::string &Cmd, const std::string &Param = {}, TExchangeOptions Options = {});
    // The link's failure lines, spelled once for every caller.
    static QString CommandFailedText();
    static QString ReplyNotReceivedText();
    static QString ParseFailedText();
    static QString NotAcknowledgedText();

    // Commands sent to the receiver so far, by any handler: a loop that lets
    // events run between its exchanges tells by it whether another one sent
    // something (and may have tuned the receiver elsewhere) meanwhile.
    uint64_t CommandsSent() const { return link.CommandsSent(); }

private:
    // The window's side of a lost device: the panel goes off once the handler that met it returned.
    void FinishDeviceLost(unsigned opening);
    // An operation has put the receiver into its channel display or a BITE
    // level ("&Update channel list", the BITE runs, the error list); only
    // "RCL" ends that. Power-off and exit send it when the operation has not.
    void NoteReceiverAwaitsRcl() { link.NoteReceiverAwaitsRcl(); }
    void SendRcl();
    // Power-off and exit, while the line works: "RCL" if needed, then the
    // receiver's keyboard unlocked.
    void HandBackReceiver();
    class TLinkHost;   // the window as the link's host (de3701_link.cpp)
    std::unique_ptr<ILinkHost> NewLinkHost();
    std::unique_ptr<ILinkHost> linkHost = NewLinkHost();
    TLink link{*linkHost};

public:
    // ---- Status parsing and level reading (de3701_status.cpp)
    bool ParseStatus();
    void GetStatus();
    void GetLevel();
    // The reply to a level query: read until one is not empty (a few empty
    // ones skipped at most); false when the last read failed.
    bool ReadLevelReply();
    static std::string AdjustDecimalSeparator(const std::string &s);
    static double InterpolateRFLevel(int32_t code);
    std::string LevelStr;   // digits of the last level reply

    // ---- Level meter and timers (de3701_timers.cpp)
    void TSmeterTimer();
    void TSMDISPTimer();
    void TUPDDISPTimer();
    void TNETTimer();

    // ---- Power (de3701_power.cpp)
    void SHSWMouseUp();
    void PowerOn();
    void PowerOff();
    void SPRXNUMChange();
    // The lever at the top of its slot (on) or at the bottom (off), as the
    // form draws it at start; also after every resize.
    void PlacePowerLever(bool on);

private:
    void TakePowerClick(bool on);
    bool leverOn = false;   // where the lever is drawn

public:
    // ---- Panel enabling and keypad entry (de3701_enable.cpp)
    void DisableAllControls();
    void EnableAllControls();
    void DisableAllButtons();
    void EnableAllButtons();
    void EnableKeypad();
    void EnableCmdKeys();
    void EnableCombosAndEdits();
    void DisableKeypad();
    void SetActiveButtons();
    // After an operation that disabled every key, list and the receiver
    // selector (a BITE run, the channel-list read): the keys of the panel
    // mode, and in normal mode the lists and the selector as power-on has them.
    void GiveControlsBack();
    // A scan window takes the panel (PanelState 6) until its Close; meanwhile
    // the SCAN key, which could only open the other one, is off.
    void GivePanelToScanWindow();
    void KeyboardHandler(const QString &key);
    QString ChanEntry = QStringLiteral("  ");   // keypad buffer of channel and address entry

    // ---- Display (de3701_display.cpp)
    void UpdateDisplay();
    void UpdateLeftPanel();
    void UpdateCenterPanel();
    void UpdateRightPanel();
    void UpdateIFGainAndSquelch();
    void UpdateSquelchLabel();
    void UpdateSpinAndCombos();
    void FormatDisplayLine1(const QString &ModeText, const QString &AGCModeText, const QString &AGCTimeText,
                            const QString &SQText);
    void FormatDisplayLine2(const QString &BWText, const QString &BFOText, const QString &AntText);
    void DispRXf();
    void PutRXString(const QString &S);
    QString GetRxstring() const;
    void PutChanString(const QString &S);
    QString GetChanString() const;
    void PutAddrString(const QString &S);
    QString GetAddrString() const;
    void SpinEditUpdateOnly(TSpinEditEx *Edit, int32_t Value);
    void SetColors(uint32_t Colour);
    void FontMagnify();
    void SetMainFormCaption();
    void UpdateKHzPerTurnLabel();

    // ---- Front-panel keys (de3701_keys.cpp)
    void BREMClick();
    void BADDRClick();
    void BFREQClick();
    void BCHANClick();
    void BSCANClick();
    void BSTOREClick();
    void BDigitClick(int digit);   // the keypad digits; BPLMI acts as 0
    void B0Click() { BDigitClick(0); }
    void BRCLClick();
    void BBFOClick();
    void BENTERClick();
    void BM1Click();
    void BM2Click();
    void BM3Click();
    void BM4Click();
    void BMETERClick();
    void BMENUClick();
    void BRUNHClick();
    void BLSClick();
    void FormKeyPress(QChar &Key);
    void ShowMenuNotImplemented(int page);

private:
    // ENTER in each panel state.
    void EnterFrequency();
    void EnterChannelRecall();
    void EnterChannelStore();
    void EnterReceiverChannel(const char *command);
    bool EnterAddress();

public:
    // ---- Mode, squelch, AGC and bandwidth (de3701_modes.cpp)
    void BUSBClick();
    void BLSBClick();
    void BAMClick();
    void BFMClick();
    void BCWClick();
    void BFSKClick();
    void BISBClick();
    void BSQLClick();
    void BMANClick();
    void BAGCMClick();
    void BAGCPClick();
    void BBWMClick();
    void BBWPClick();
    void CBXMODEChange();
    void CBXBWChange();
    void CBXAGCChange();
    void SetBWCombo();

    // ---- Knob and wheels (de3701_knob.cpp)
    void SHKNOB1MouseMove(QPoint pos, Qt::MouseButtons buttons);
    void SHKNOBMouseUp(Qt::MouseButton button);
    void BTUNEPClick();
    void BTUNEMClick();
    void MKHZTClick(QAction *sender);
    void SPFREQChange();
    void SPFREQMouseWheel(QWidget *sender, int delta, bool &handled);
    void RXfreqMouseUp(QWidget *sender, Qt::MouseButton button);
    void RXFreqMouseWheel(QWidget *sender, int delta, bool &handled);
    void CHANMouseUp(QWidget *sender, Qt::MouseButton button);
    void CHANMouseWheel(QWidget *sender, int delta, bool &handled);
    void FormMouseWheel(int delta, bool &handled);
    void SHRFGMouseEnter();
    void SHRFGMouseWheel(int delta, bool &handled);
    void SHVOLMouseEnter();
    void SHVOLMouseWheel(int delta, bool &handled);
    void SHPHMouseEnter();
    bool ChannelChain(int32_t channel);   // "CHAN" with the channel, "QALL", ParseStatus

private:
    // What a move over the knob does.
    std::optional<int32_t> KnobStep(QPoint pos);
    void PlaceKnobDot(double pointerAngle);
    void TurnFrequency(int32_t step);
    void TurnBFO(int32_t step);
    void TurnChannel(int direction);

public:
    // ---- Configuration (de3701_config.cpp)
    void ReadConfig();
    void SaveConfig();
    void SetDefaultConfig();

private:
    TConfigValues ConfigInForce() const;
    void PutConfigInForce(const TConfigValues &values);
    void ConvertConfigValues();
    bool KeepDamagedConfig();
    bool configInForce = false;         // a read or the defaults have set the settings in this run
    bool configDamaged = false;         // the file failed to read and has not been moved aside yet
    bool plannedGeometrySave = false;   // SaveConfig writes ShownGeometry, not the live window

public:
    // ---- Files (de3701_files.cpp)
    void LoadLastState();
    void SaveLastState();
    void ReadChanFile();
    void SaveChanFile();
    void RestoreState();
    void LoadChannelsDir();
    void LoadChannel(QAction *sender);
    void MLSTATEClick();
    void MSSTATEClick(QAction *sender);
    void MSAVEAUXClick();
    void MRSTATEClick();
    void BAUXClick();
    bool LastStateLoaded = false;   // LoadLastState ran in this run
    bool ChanFileLoaded = false;    // ReadChanFile ran in this run

    // ---- Menu (de3701_menu.cpp)
    void WireMenu();
    void MRXINFOClick();
    void MSETALLSCFClick();
    void MRESETALLSCFClick();
    void MUPFCHANLISTClick();
    void MRXFREQSCANClick();
    void MMANSTClick();
    void MMANCHClick();
    void MBSCANWClick();
    void MSERPARMSClick();
    void MABOUTClick();
    void MMANClick();
    void MGNULICClick();
    void MLOCKRXClick();
    void MRFAMPXClick(QAction *sender);
    void MSmeterClick();
    void MBlackClick();
    void MBlueClick();
    void MYellowClick();
    void MFONTMAGNClick(QAction *sender);
    void MMAGALLFClick();
    void MENALLClick();
    void MSHOWCClick();

    // The entries of "Other functions" that would be refused now are shown
    // disabled (run as the menu opens).
    void EnableOtherFunctions();
    // The frequency-scan window cannot open while a BITE level or the
    // channel-scan window holds the panel.
    bool FrequencyScanRefused() const;

private:
    void SetAllScanFlags(bool on);
    void SetLCDColor(QAction *entry, const char *name, uint32_t colour);

public:
    // ---- Built-in tests (de3701_bite.cpp; the procedures' steps in biterun.h)
    void MBITEUCONFClick();
    void MFACTBITEClick();
    void MFFBITEClick();
    void MDETERRLISTClick();
    void MCONTBITEClick();
    void TBITETimer();
    void DoBite(int32_t level);
    void EndBite();   // RCL's end of a run: "RCL", state, timers and panel back, BiteStopFlag

private:
    // The procedures' steps (biterun.h) work on the window's controls and link.
    friend class TBiteProcedure;
    friend class TBiteRun;
    friend class TFaultFindingTest;
    friend class TErrorList;
    void NoteBiteTimers();
    void RestoreBiteTimers();
    void SetBiteLook(bool alarm);

public:
    // ---- Rig-control server (de3701_net.cpp)
    void StartServer();
    void StopServer();
    void MTCPClick();
    void DE3701ServerAccept(TRigConnection *client);
    void DE3701ServerDisconnect(TRigConnection *client);
    void DE3701ServerError(const QString &msg, TRigConnection *client);

    // ---- Controls (created by BuildForm, forms/de3701_form.cpp). Owned by the window.
    QWidget *Client = nullptr;     // the client area the panel is laid out in
    QList<QWidget *> Components;   // every control, in creation order (design index)

    TShape *Shape2, *Shape7, *Shape9, *Shape1;
    QLabel *IMMakerLogo;
    TLabel *LBHFREC, *LBRAXXXX1, *LBRAXXXX, *LBBITE;
    QFrame *PLEFT, *PCENTER, *PRIGHT;
    TLabel *LBADDRTENS, *LBADDRUNITS, *LBCHANTENS, *LBCHANUNITS;
    TLabel *RXFreq10M, *RXFreq1M, *RXFreq100K, *RXFreq10K, *RXFreq1K, *RXFreqDOT, *RXFreq100H, *RXFreq10H,
        *RXFreq1H;
    std::array<TLabel *, 9> RXFreqLabels{};   // the nine frequency captions, left to right
    TLabel *LBADDR, *LBCHAN, *LBFREQ, *LBKHZ, *Lbnetw, *LBREMOTE, *LBMASTER, *LBSCAN, *LBFAULT, *LBWARN;
    std::array<TShape *, 13> SHBars{};   // index 1..12: SHB1 .. SHB12
    std::array<TLabel *, 14> LSCALE{};   // index 1..13
    TLabel *LBRF, *LBdb0, *LBdb20, *LBdb40, *LBdb60, *LBdb80, *LBdb100, *LBdb120, *LBDBuV;
    TLabel *LBAF, *LBdbMW1, *LBdbMW2, *LBdbMW3, *LBdbMW4, *LBdbMW5, *LBDBM;
    TLabel *LBMUTE, *LBCOR, *LBTUNE, *LBCHANNEL, *LBBFO, *LBVARIABLE, *LBSLOW, *LBMEDIUM, *LBFAST, *LBLOCK;
    TLabel *LBDISPLINE1, *LBDISPLINE2, *LBMODE, *LBAGC, *LBBW, *LBBFOF, *LBANT;
    TJButton *BREM, *BADDR, *BFREQ, *BCHAN, *BSCAN, *BSTORE, *BPLMI, *BRCL, *BENTER, *BTUNEP, *BTUNEM, *BBFO;
    std::array<TJButton *, 10> BDigits{};   // B0 .. B9
    TShape *SHSWB1, *SHSWB2, *SHSW;
    TLabel *LBPOWER;
    TShape *SHKNOB1, *SHKNOB;
    TLabel *LBKHZT;
    TJButton *BM1, *BM2, *BM3, *BM4, *BMETER, *BMENU, *BRUNH, *BLS, *BAUX, *BFSK, *BISB, *BLSB, *BUSB, *BAM,
        *BCW, *BFM, *BSQL, *BMAN, *BAGCM, *BAGCP, *BBWM, *BBWP;
    QPlainTextEdit *MSG;
    TShape *SHMEMOBAK;
    TSpinEditEx *SPRXNUM, *SPFREQ;
    TLabel *LBRXNUM, *LBFR, *LBFR1, *LBFR2, *LBFR3;
    TComboBoxEx *CBXMODE, *CBXBW, *CBXAGC;
    TShape *SHRFG, *SHIFG, *SHVOL, *SHVOL1, *SHPH;
    TLabel *LBIFGSQ, *LBIFG, *LBVOLUME, *LBPHN;

    // Menu (MainMenu1).
    QMenu *MFile, *MOTHER, *MOptions, *MChannels, *MHelp, *MRFAMP, *MSETKHZT, *MLEDC, *MFONTMAGN;
    QAction *MLSTATE, *MSSTATE, *MSCHANN, *MSAVEAUX, *MMANST, *MMANCH, *MExit;
    QAction *MRXINFO, *MSETALLSCF, *MRESETALLSCF, *MUPFCHANLIST, *MBITEUCONF, *MFACTBITE, *MFFBITE,
        *MDETERRLIST, *MRXFREQSCAN, *MBSCANW, *MRSTATE;
    QAction *MSERPARMS, *MLOCKRX, *MUSEPROGCH, *MTCP, *MRFAMPOFF, *MRFAMPON, *MRFAMPAUTO, *MSmeter, *M0P5KHZT,
        *M1KHZT, *M10KHZT, *M100KHZT, *MTIMED, *MRESTSTATE, *MCONTBITE, *MBlack, *MBlue, *MYellow, *MMAG100,
        *MMAG110, *MMAG125, *MMAG150, *MMAG175, *MMAG200, *MMAGALLF, *MENALL, *MSHOWC, *MSHOWHAMLIB;
    QAction *MABOUT, *MMAN, *MGNULIC;
    QAction *MRXADD;   // invisible entry of the receiver-address dialog
    QAction *MRFAMPAction, *MSETKHZTAction, *MLEDCAction, *MFONTMAGNAction;   // submenu entries

    // Non-visual.
    QTimer *TSmeter, *TSMDISP, *TUPDDISP, *TNET;
    TStartTimer *TBITE;   // its handler also runs each time it is switched on
    TRigServer *DE3701Server = nullptr;

protected:
    void closeEvent(QCloseEvent *e) override;
    void showEvent(QShowEvent *e) override;
    void setVisible(bool visible) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *e) override;
    void wheelEvent(QWheelEvent *e) override;

private:
    // Signal connections of each concern, made once by the constructor.
    void WireKeys();     // de3701_keys.cpp
    void WireModes();    // de3701_modes.cpp
    void WireKnob();     // de3701_knob.cpp
    void WireTimers();   // de3701_timers.cpp
    void WirePower();    // de3701_power.cpp
    void WireFiles();    // de3701_files.cpp
    void WireNet();      // de3701_net.cpp
    // The window as the rig-control server sees it. The server, a child of
    // the window, outlives it; it calls it only from events, and none come
    // while the window is being destroyed.
    std::unique_ptr<IRigServerHost> rigServerHost;

    // One run of power-on up to its end, or up to a failure question.
    enum class TPowerOnEnd { On, Stopped, Retry };
    TPowerOnEnd PowerOnAttempt();
    // Its steps, in order.
    void BeginPowerOn();
    TPowerOnEnd AskAfterPortFailure();
    void StopLevelReading();   // also at power-off
    TPowerOnEnd AskAfterWakeUpFailure();
    TPowerOnEnd AskRetry(const QString &title, const QString &text);
    void TakeRemoteControl();
    void ReadIdentity();
    void ReadFilterTable();
    void ReadGainSettings();
    void ReadSquelchLevel();
    void ReadReceiverState();
    void StartLevelReading();
    void ShowPanelOn();

    void BuildForm();   // forms/de3701_form.cpp
    void BuildMenu();   // forms/de3701_menu_form.cpp
    void ComputeKnobGeometry(double radiusDivisor);

    void AppendMessageLine(const QString &line);
    void DropOldestMessageLines(int count);
    void ShowLastMessageLine();
    QStringList msgLines;       // the log's lines as logged (the view shows a CR as a break)
    int msgLastLineStart = 0;   // view position where the last line begins
    bool createAborted = false;
    bool shownOnce = false;
};

// The main-window instance, reached by the other windows and the rig-control parser.
inline TDE3701 *DE3701 = nullptr;
