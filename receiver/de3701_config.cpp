// Configuration file "Config.xml": link settings, receiver addresses, menu
// switches, display colour, knob and font settings, window geometry and the
// rig-control server's address.
#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QSignalBlocker>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "receiver/de3701.h"
#include "receiver/dialogs.h"
#include "receiver/logic/displayformat.h"
#include "receiver/logic/serverconfig.h"
#include "receiver/logic/xmlconfig.h"

namespace {

const QString kRoot = QStringLiteral("OmbrixConfig");
const QString kVersion = QStringLiteral("1");
const QString kComms = QStringLiteral("CommsSetup");
const QString kProgram = QStringLiteral("ProgramConfig");
constexpr int32_t kMaxRX = 99;   // CommParms.RXAddr holds receivers 1..99

QString ConfigPath() { return QString::fromStdString(ConfigDir) + QStringLiteral("Config.xml"); }

QString RXAddressKey(int i) { return QStringLiteral("RX%1Address").arg(i); }

QSize ScreenSize(const QWidget *w)
{
    const QScreen *s = w->screen() ? w->screen() : QGuiApplication::primaryScreen();
    return s ? s->size() : QSize(1920, 1080);
}

void CheckIfFound(std::initializer_list<QAction *> entries, int tag)
{
    for (QAction *a : entries)
        if (Tag(a) == tag) {
            a->setChecked(true);
            return;
        }
}

}   // namespace

void TDE3701::ReadConfig()
{
    const QString path = ConfigPath();
    if (!QFileInfo::exists(path)) {
        Dialogs().Message(this, DlgType::Information, "Ombrix",
                          "Config file not found, loading and saving\ndefault configuration.",
                          DlgButtons::Ok);
        SetDefaultConfig();
        configInForce = true;
        // At a first start the window is not shown yet: the file gets the
        // geometry it is about to be shown with, not the one of the hidden window.
        plannedGeometrySave = !shownOnce;
        SaveConfig();
        plannedGeometrySave = false;
        return;
    }

    TXMLConfig cfg;
    QString error;
    if (!cfg.LoadFromFile(path, &error)) {
        Dialogs().Message(this, DlgType::Information, "Ombrix", "Error reading config file", DlgButtons::Ok);
        // Nothing could be read: the settings in force stay, or at the first
        // read of the run the defaults, never empty values. The next save
        // moves the damaged file aside before it writes a new one.
        configDamaged = true;
        if (!configInForce)
            SetDefaultConfig();
        configInForce = true;
        return;
    }
    configDamaged = false;

    const QString version = cfg.GetValue(QString(), QStringLiteral("ConfigVersion"), QString());
    if (version != kVersion)
        LogMessage(QStringLiteral("WARNING: unsupported config file version %1\nTrying to read it anyway.")
                       .arg(version));

    // Link settings and receiver addresses.
    CommParms.PortName = cfg.GetValue(kComms, "SerialPortName", "ttyS0").toStdString();
    CommParms.Speed = cfg.GetValue(kComms, "SerialPortSpeed", int32_t{9600});
    CommParms.Parity = cfg.GetValue(kComms, "SerialPortParity", int32_t{0});
    CommParms.Protocol = cfg.GetValue(kComms, "SerialPortProtocol", int32_t{0});
    CommParms.WaitCTS = cfg.GetValue(kComms, "WaitCTSinRTSProtocol", false);
    CommParms.NumLCCChars = cfg.GetValue(kComms, "NumLCCChars", int32_t{0});
    CommParms.NumAddrChars = cfg.GetValue(kComms, "NumAddrChars", int32_t{0});
    CommParms.CRCEnabled = cfg.GetValue(kComms, "CRCEnabled", false);
    CommParms.NumRX = cfg.GetValue(kComms, "NumRX", int32_t{1});
    // 0 is kept as read, for the save to report; what cannot be served becomes 1.
    if (CommParms.NumRX < 0 || CommParms.NumRX > kMaxRX)
        CommParms.NumRX = 1;
    if (CommParms.NumAddrChars > 0)
        for (int i = 1; i <= CommParms.NumRX; ++i)
            CommParms.RXAddr[static_cast<std::size_t>(i)] = cfg.GetValue(kComms, RXAddressKey(i), int32_t{i});
    LBRXNUM->setText(QStringLiteral("RX#"));
    CurrentRXNumber = cfg.GetValue(kComms, "CurrentRXNumber", int32_t{1});
    if (CurrentRXNumber < 1 || CurrentRXNumber > CommParms.NumRX)
        CurrentRXNumber = 1;
    RXAddress = CommParms.RXAddr[static_cast<std::size_t>(CurrentRXNumber)];
    {
        // Reading the file selects no receiver: the selector's change handler must not run.
        const QSignalBlocker block(SPRXNUM);
        SPRXNUM->setRange(1, std::max(CommParms.NumRX, int32_t{1}));
        SPRXNUM->setValue(CurrentRXNumber);
    }

    // Program settings.
    MSmeter->setChecked(cfg.GetValue(kProgram, "ShowMeter", false));
    RXState.MeterMode = cfg.GetValue(kProgram, "MeterMode", false);
    MSHOWHAMLIB->setChecked(cfg.GetValue(kProgram, "ShowHamlibCmds", false));
    MSHOWC->setChecked(cfg.GetValue(kProgram, "ShowRXCmds", false));
    MENALL->setChecked(cfg.GetValue(kProgram, "EnableAllCmds", false));
    MCONTBITE->setChecked(cfg.GetValue(kProgram, "ContinuousBITE", true));
    LCDColor = cfg.GetValue(kProgram, "LCDColor", "yellow").toStdString();
    HzPerTurn = cfg.GetValue(kProgram, "HzPerTurn", int32_t{1000});
    MUSEPROGCH->setChecked(cfg.GetValue(kProgram, "UseProgramChannels", false));
    FontMagnification = cfg.GetValue(kProgram, "FontMagnification", int32_t{100});
    MMAGALLF->setChecked(cfg.GetValue(kProgram, "MagnifyAllFonts", false));
    MLOCKRX->setChecked(cfg.GetValue(kProgram, "LockRXInRemote", true));
    RXState.RFAmp = cfg.GetValue(kProgram, "RFAmplifier", int32_t{0});
    MRESTSTATE->setChecked(cfg.GetValue(kProgram, "RestoreStateAfterScan", false));
    MainWindowWidth = cfg.GetValue(kProgram, "MainWindowWidth", int32_t{1077});
    MainWindowHeight = cfg.GetValue(kProgram, "MainWindowHeight", int32_t{371});
    MainWindowLeft = cfg.GetValue(kProgram, "MainWindowLeft", int32_t{0});
    MainWindowTop = cfg.GetValue(kProgram, "MainWindowTop", int32_t{0});
    // Taken by the server at its next start; a running server is not restarted.
    TCPServerHost = cfg.GetValue(kProgram, "TCPServerHost", DefaultTCPServerHost).toStdString();
    TCPServerPort =
        static_cast<uint16_t>(cfg.GetValue(kProgram, "TCPServerPort", int32_t{DefaultTCPServerPort}));

    // Conversions.
    const QString colour = QString::fromStdString(LCDColor);
    LCDFontColor = DisplayFormat::LCDColorValue(colour);
    if (colour == QLatin1String("blue"))
        MBlue->setChecked(true);
    else if (colour == QLatin1String("yellow"))
        MYellow->setChecked(true);
    else
        MBlack->setChecked(true);   // an unknown name is kept and written back as it is
    SetColors(LCDFontColor);

    switch (HzPerTurn) {
    case 0: MTIMED->setChecked(true); break;
    case 500: M0P5KHZT->setChecked(true); break;
    case 1000: M1KHZT->setChecked(true); break;
    case 10000: M10KHZT->setChecked(true); break;
    case 100000: M100KHZT->setChecked(true); break;
    default:
        HzPerTurn = 1000;
        M1KHZT->setChecked(true);
        break;
    }
    CheckIfFound({MMAG100, MMAG110, MMAG125, MMAG150, MMAG175, MMAG200}, FontMagnification);
    CheckIfFound({MRFAMPOFF, MRFAMPON, MRFAMPAUTO}, RXState.RFAmp);
    configInForce = true;
}

// The file that failed to read goes to "Config.xml.bad" (replacing an older
// one) before a new file takes its name, so whatever it held can still be
// looked at. False when it could not be moved: it must not be overwritten then.
bool TDE3701::KeepDamagedConfig()
{
    const QString path = ConfigPath();
    const QString kept = path + QStringLiteral(".bad");
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink())
        return true;   // gone meanwhile: nothing to keep
    if (::rename(QFile::encodeName(path).constData(), QFile::encodeName(kept).constData()) != 0) {
        LogMessage(QStringLiteral("Unable to keep the damaged config file %1 as %2: %3; settings not saved.")
                       .arg(path, kept, QString::fromLocal8Bit(std::strerror(errno))));
        return false;
    }
    LogMessage(QStringLiteral("Damaged config file kept as %1.").arg(kept));
    return true;
}

void TDE3701::SaveConfig()
{
    if (configDamaged) {
        if (!KeepDamagedConfig()) {
            SetMainFormCaption();
            return;
        }
        configDamaged = false;
    }
    TXMLConfig cfg;
    cfg.Clear(kRoot);
    cfg.SetValue(QString(), "ConfigVersion", kVersion);

    cfg.SetValue(kComms, "SerialPortName", QString::fromStdString(CommParms.PortName));
    cfg.SetValue(kComms, "SerialPortSpeed", CommParms.Speed);
    cfg.SetValue(kComms, "SerialPortParity", CommParms.Parity);
    cfg.SetValue(kComms, "SerialPortProtocol", CommParms.Protocol);
    cfg.SetValue(kComms, "WaitCTSinRTSProtocol", CommParms.WaitCTS);
    cfg.SetValue(kComms, "NumLCCChars", CommParms.NumLCCChars);
    cfg.SetValue(kComms, "NumAddrChars", CommParms.NumAddrChars);
    cfg.SetValue(kComms, "CRCEnabled", CommParms.CRCEnabled);
    if (CommParms.NumRX == 0) {
        LogMessage("NumRX = 0 ???");
        CommParms.NumRX = 1;
    }
    cfg.SetValue(kComms, "NumRX", CommParms.NumRX);
    if (CommParms.NumAddrChars > 0)
        for (int i = 1; i <= std::min(CommParms.NumRX, kMaxRX); ++i)
            cfg.SetValue(kComms, RXAddressKey(i), CommParms.RXAddr[static_cast<std::size_t>(i)]);
    cfg.SetValue(kComms, "CurrentRXNumber", CurrentRXNumber);

    cfg.SetValue(kProgram, "ShowMeter", MSmeter->isChecked());
    cfg.SetValue(kProgram, "MeterMode", RXState.MeterMode);
    cfg.SetValue(kProgram, "ShowHamlibCmds", MSHOWHAMLIB->isChecked());
    cfg.SetValue(kProgram, "ShowRXCmds", MSHOWC->isChecked());
    cfg.SetValue(kProgram, "EnableAllCmds", MENALL->isChecked());
    cfg.SetValue(kProgram, "ContinuousBITE", MCONTBITE->isChecked());
    cfg.SetValue(kProgram, "LCDColor", QString::fromStdString(LCDColor));
    cfg.SetValue(kProgram, "HzPerTurn", HzPerTurn);
    cfg.SetValue(kProgram, "UseProgramChannels", MUSEPROGCH->isChecked());
    cfg.SetValue(kProgram, "FontMagnification", FontMagnification);
    cfg.SetValue(kProgram, "MagnifyAllFonts", MMAGALLF->isChecked());
    cfg.SetValue(kProgram, "LockRXInRemote", MLOCKRX->isChecked());
    cfg.SetValue(kProgram, "RFAmplifier", RXState.RFAmp);
    cfg.SetValue(kProgram, "RestoreStateAfterScan", MRESTSTATE->isChecked());
    // The live window, as FormShow applies it at the next start.
    const QSize screen = ScreenSize(this);
    const TWindowRect live = plannedGeometrySave ? ShownGeometry() : TWindowRect{x(), y(), width(), height()};
    cfg.SetValue(kProgram, "MainWindowWidth", std::min(live.Width, screen.width()));
    cfg.SetValue(kProgram, "MainWindowHeight", std::min(live.Height, screen.height()));
    cfg.SetValue(kProgram, "MainWindowLeft", std::max(live.Left, 0));
    cfg.SetValue(kProgram, "MainWindowTop", std::max(live.Top, 0));
    cfg.SetValue(kProgram, "TCPServerHost", QString::fromStdString(TCPServerHost));
    cfg.SetValue(kProgram, "TCPServerPort", int32_t{TCPServerPort});

    QString error;
    if (!cfg.SaveToFile(ConfigPath(), &error))
        LogMessage(QStringLiteral("Unable to save config file %1: %2").arg(ConfigPath(), error));
    SetMainFormCaption();
}

void TDE3701::SetDefaultConfig()
{
    CommParms.PortName = "/dev/ttyS0";
    CommParms.Speed = 9600;
    MSmeter->setChecked(true);
    CommParms.CRCEnabled = false;
    CommParms.NumAddrChars = 0;
    CommParms.NumLCCChars = 0;
    CommParms.NumRX = 1;
    CommParms.RXAddr[1] = 1;
    CommParms.Parity = 1;
    CommParms.Protocol = 1;
    CurrentRXNumber = 1;
    RXAddress = 1;
    MRFAMPOFF->setChecked(true);
    LCDColor = "yellow";
    LCDFontColor = DisplayFormat::LCDYellow;   // the name and its value stay a pair
    MYellow->setChecked(true);
    MBlack->setChecked(false);
    MBlue->setChecked(false);
    MMAG100->setChecked(true);
    // HzPerTurn is kept (1000 at a first start); its entry shows it.
    CheckIfFound({MTIMED, M0P5KHZT, M1KHZT, M10KHZT, M100KHZT}, HzPerTurn);
    MLOCKRX->setChecked(true);
    MUSEPROGCH->setChecked(false);
    RXState.MeterMode = true;
    RXState.RFAmp = 0;
    MainWindowWidth = 1109;
    MainWindowHeight = 320;
    const QSize screen = ScreenSize(this);
    MainWindowLeft = (screen.width() - 1109) / 2;
    MainWindowTop = (screen.height() - 320) / 2;
}
