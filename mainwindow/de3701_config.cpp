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

#include "core/program/configkeys.h"
#include "core/receiver/displayformat.h"
#include "core/rigctl/serverconfig.h"
#include "mainwindow/de3701.h"
#include "mainwindow/dialogs.h"

namespace {

QString ConfigPath() { return QString::fromStdString(ConfigDir) + QStringLiteral("Config.xml"); }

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
        Dialogs().Message(this, TDlgType::Information, "Ombrix",
                          "Config file not found, loading and saving\ndefault configuration.",
                          TDlgButtons::Ok);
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
        Dialogs().Message(this, TDlgType::Information, "Ombrix", "Error reading config file",
                          TDlgButtons::Ok);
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

    const QString version = ConfigVersionOf(cfg);
    if (version != ConfigFileVersion())
        LogMessage(QStringLiteral("WARNING: unsupported config file version %1\nTrying to read it anyway.")
                       .arg(version));

    TConfigValues values = ConfigInForce();
    ReadConfigValues(cfg, values);
    PutConfigInForce(values);
    LBRXNUM->setText(QStringLiteral("RX#"));
    {
        // Reading the file selects no receiver: the selector's change handler must not run.
        const QSignalBlocker block(SPRXNUM);
        SPRXNUM->setRange(1, std::max(CommParms.NumRX, int32_t{1}));
        SPRXNUM->setValue(CurrentRXNumber);
    }
    ConvertConfigValues();
    configInForce = true;
}

// The values read and the menu entries that show them: the colour applied,
// an unknown kHz per turn back to 1 kHz.
void TDE3701::ConvertConfigValues()
{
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
}

// What the file holds of the settings in force. The geometry is the live
// window's (or the one it is about to be shown with), as FormShow applies it
// at the next start, kept on the screen.
TConfigValues TDE3701::ConfigInForce() const
{
    TConfigValues v;
    static_cast<TCommParms &>(v) = CommParms;
    v.CurrentRXNumber = CurrentRXNumber;
    v.ShowMeter = MSmeter->isChecked();
    v.MeterMode = RXState.MeterMode;
    v.ShowHamlibCmds = MSHOWHAMLIB->isChecked();
    v.ShowRXCmds = MSHOWC->isChecked();
    v.EnableAllCmds = MENALL->isChecked();
    v.ContinuousBITE = MCONTBITE->isChecked();
    v.LCDColor = LCDColor;
    v.HzPerTurn = HzPerTurn;
    v.UseProgramChannels = MUSEPROGCH->isChecked();
    v.FontMagnification = FontMagnification;
    v.MagnifyAllFonts = MMAGALLF->isChecked();
    v.LockRXInRemote = MLOCKRX->isChecked();
    v.RFAmplifier = RXState.RFAmp;
    v.RestoreStateAfterScan = MRESTSTATE->isChecked();
    const QSize screen = ScreenSize(this);
    const TWindowRect live = plannedGeometrySave ? ShownGeometry() : TWindowRect{x(), y(), width(), height()};
    v.MainWindowWidth = std::min(live.Width, screen.width());
    v.MainWindowHeight = std::min(live.Height, screen.height());
    v.MainWindowLeft = std::max(live.Left, 0);
    v.MainWindowTop = std::max(live.Top, 0);
    v.TCPServerHost = TCPServerHost;
    v.TCPServerPort = TCPServerPort;
    return v;
}

// The geometry goes to the variables FormShow applies; the server takes its
// address at its next start, a running one is not restarted.
void TDE3701::PutConfigInForce(const TConfigValues &v)
{
    CommParms = v;
    CurrentRXNumber = v.CurrentRXNumber;
    RXAddress = CommParms.RXAddr[static_cast<std::size_t>(CurrentRXNumber)];
    MSmeter->setChecked(v.ShowMeter);
    RXState.MeterMode = v.MeterMode;
    MSHOWHAMLIB->setChecked(v.ShowHamlibCmds);
    MSHOWC->setChecked(v.ShowRXCmds);
    MENALL->setChecked(v.EnableAllCmds);
    MCONTBITE->setChecked(v.ContinuousBITE);
    LCDColor = v.LCDColor;
    HzPerTurn = v.HzPerTurn;
    MUSEPROGCH->setChecked(v.UseProgramChannels);
    FontMagnification = v.FontMagnification;
    MMAGALLF->setChecked(v.MagnifyAllFonts);
    MLOCKRX->setChecked(v.LockRXInRemote);
    RXState.RFAmp = v.RFAmplifier;
    MRESTSTATE->setChecked(v.RestoreStateAfterScan);
    MainWindowWidth = v.MainWindowWidth;
    MainWindowHeight = v.MainWindowHeight;
    MainWindowLeft = v.MainWindowLeft;
    MainWindowTop = v.MainWindowTop;
    TCPServerHost = v.TCPServerHost;
    TCPServerPort = v.TCPServerPort;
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
    if (CommParms.NumRX == 0) {
        LogMessage("NumRX = 0 ???");
        CommParms.NumRX = 1;
    }
    TXMLConfig cfg;
    WriteConfigValues(cfg, ConfigInForce());
    QString error;
    if (!cfg.SaveToFile(ConfigPath(), &error))
        LogMessage(QStringLiteral("Unable to save config file %1: %2").arg(ConfigPath(), error));
    SetMainFormCaption();
}

void TDE3701::SetDefaultConfig()
{
    TConfigValues values = ConfigInForce();
    const QSize screen = ScreenSize(this);
    SetConfigDefaults(values, screen.width(), screen.height());
    PutConfigInForce(values);
    MRFAMPOFF->setChecked(true);
    LCDFontColor = DisplayFormat::LCDYellow;   // the name and its value stay a pair
    MYellow->setChecked(true);
    MBlack->setChecked(false);
    MBlue->setChecked(false);
    MMAG100->setChecked(true);
    // HzPerTurn is kept (1000 at a first start); its entry shows it.
    CheckIfFound({MTIMED, M0P5KHZT, M1KHZT, M10KHZT, M100KHZT}, HzPerTurn);
}
