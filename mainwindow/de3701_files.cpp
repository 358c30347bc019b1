// The last-state, channel, AUX and preset files, the Channels menu, and the
// restoring of a whole stored state on the receiver.
#include <QAction>
#include <QFileInfo>
#include <QMenu>
#include <QTimer>

#include "core/receiver/commands.h"
#include "core/receiver/paramformat.h"
#include "core/receiver/statefiles.h"
#include "mainwindow/de3701.h"
#include "mainwindow/dialogs.h"

namespace {

// Reads and writes the receiver's state files and rebuilds the Channels menu from the files in the
// channels directory. Each load reads into a local TRXState and copies it into RXState only on
// success, so a failed read leaves the current state as it was. RestoreState then sends RXState to
// the receiver one setting at a time and refreshes the controls. The last-state and channel files
// are saved on exit only when their Loaded flags were set here, and the AUX file is a single state
// kept in the config directory.
const char *const LastStateFile = "Laststate.dat";
const char *const ChannelsFile = "RXChan.dat";
const char *const AUXFile = "AUXconf.dat";

// Joins by plain concatenation and adds no separator between dir and name.
QString InDir(const std::string &dir, const QString &name) { return QString::fromStdString(dir) + name; }
QString InConfigDir(const char *name) { return InDir(ConfigDir, QString::fromLatin1(name)); }

// These are only marked for translation here; each use passes them through tr().
const char *const OpenTitle = QT_TRANSLATE_NOOP("TDE3701", "Read state file");
const char *const OpenFilter = QT_TRANSLATE_NOOP("TDE3701", "State files (*.dat);;All files (*.*)");
const char *const SaveTitle = QT_TRANSLATE_NOOP("TDE3701", "Save state file");
const char *const SaveFilter = QT_TRANSLATE_NOOP("TDE3701", "State files (*.dat)");

}   // namespace

void TDE3701::LoadLastState()
{
    // Set before the read, so the exit save writes the last state even when the file was missing
    // or unreadable.
    LastStateLoaded = true;
    TRXState loaded;
    const TReadResult r = ReadStateFile(InConfigDir(LastStateFile), loaded);
    // A missing file ends silently; only other failures are logged.
    if (r == TReadResult::Missing)
        return;
    if (r != TReadResult::Ok) {
        LogMessage(tr("Can't read last state file."));
        return;
    }
    LogMessage(tr("Loading last state file."));
    // Replaced only after a good read; on any failure RXState keeps its current values.
    RXState = loaded;
}

void TDE3701::SaveLastState()
{
    if (!WriteStateFile(InConfigDir(LastStateFile), RXState))
        LogMessage(tr("Can't write state file."));
}

void TDE3701::ReadChanFile()
{
    // Set whatever the read gives, so the exit save writes the table back in any case.
    ChanFileLoaded = true;
    // A missing, short or unreadable file leaves the table as it was.
    if (ReadChannelsFile(InConfigDir(ChannelsFile), RXChannels) != TReadResult::Ok)
        LogMessage(tr("No channels file found; consider updating channels list."));
}

void TDE3701::SaveChanFile()
{
    if (!WriteChannelsFile(InConfigDir(ChannelsFile), RXChannels))
        LogMessage(tr("Can't write channels file."));
}

void TDE3701::RestoreState()
{
    SpinEditUpdateOnly(SPFREQ, RXState.FreqHz);
    // Sent directly, so the saved state stays as it was; a failed setting is
    // logged and the next goes on, unless the device has gone meanwhile.
    const auto send = [this](const char *cmd, const std::string &param) {
        // Checked before each command: if the port closes during an earlier exchange, the rest of
        // the sends are skipped, but the control updates below still run.
        if (SerHandle > 0)
            Exchange(cmd, param);
    };
    send(CMD_F, DecimalParam(RXState.FreqHz));
    // A stored mode outside AUX..ISBLower is replaced by CW, and that replacement stays in
    // RXState.
    if (RXState.Mode < RxMode::AUX || RXState.Mode > RxMode::ISBLower)
        RXState.Mode = RxMode::CW;
    send(CMD_M, DecimalParam(RXState.Mode));
    SetBWCombo();
    // The BFO offset is sent only in CW mode.
    if (RXState.Mode == RxMode::CW)
        send(CMD_BFO, DecimalParam(RXState.BFOHz));
    send(CMD_B, FilterParam(RXState.BWType, RXState.BWNumber));
    send(CMD_AGC, AGCStateParam(RXState.AGCMode, RXState.AGCTime));
    // The S-meter timer follows the menu check and is started only when idle, because
    // QTimer::start restarts a running timer.
    if (MSmeter->isChecked()) {
        if (!TSmeter->isActive())
            TSmeter->start();
    } else {
        TSmeter->stop();
    }
    // The lock label shows exactly when tuning is disabled, and the frequency spin edit is enabled
    // only when tuning is.
    LBLOCK->setVisible(!RXState.TuneEnabled);
    SPFREQ->setEnabled(RXState.TuneEnabled);
    if (RXState.SquelchOn) {
        // Squelch with AGC other than Auto only produces a note; the squelch command is sent
        // anyway.
        if (RXState.AGCMode != AgcMode::Auto) {
            LogMessage(tr("NOTE: MAN AGC or squelch not active."));
            DoMessages();
        }
        send(CMD_SQU, FlagParam(true));
    } else {
        send(CMD_SQU, FlagParam(false));
    }
    // Cleared before the status poll and the control refresh; LoadChannel clears it again
    // afterwards.
    BusyFlag = false;
    if (SerHandle > 0) {
        // A fresh status reply is parsed before the refresh; a parse failure is logged and the
        // refresh still runs.
        GetStatus();
        if (!ParseStatus())
            LogMessage(ParseFailedText());
    }
    UpdateDisplay();
    SetActiveButtons();
    UpdateSpinAndCombos();
}

void TDE3701::LoadChannelsDir()
{
    // The entry that started a load may still be on the stack: delete later.
    for (QAction *a : MChannels->actions()) {
        MChannels->removeAction(a);
        a->deleteLater();
    }
    // Each name becomes one menu entry, in the order PresetNamesInDir returns them.
    const QStringList names = PresetNamesInDir(QString::fromStdString(ChannelsDir));
    if (names.isEmpty()) {
        // A placeholder entry with no triggered connection, so the menu is never empty.
        QAction *none = new QAction(tr("No channels defined"), MChannels);
        none->setObjectName("MNoChannels");
        MChannels->addAction(none);
        return;
    }
    for (const QString &name : names) {
        QAction *a = new QAction(name, MChannels);
        a->setData(name);   // the file name, whatever the menu makes of "&" in the caption
        MChannels->addAction(a);
        // Captures the action so that LoadChannel can read its data; the action's parent is the
        // menu, and the next rebuild removes it.
        connect(a, &QAction::triggered, this, [this, a] { LoadChannel(a); });
    }
}

void TDE3701::LoadChannel(QAction *sender)
{
    BusyFlag = true;
    // Prefers the stored file name and falls back to the caption; with no sender the name is empty
    // and the load fails below.
    const QString name = !sender                    ? QString()
                         : sender->data().isValid() ? sender->data().toString()
                                                    : sender->text();
    // For example, the name "40m" gives ChannelsDir + "40m.dat".
    const QString path = InDir(ChannelsDir, name + ".dat");
    LogMessage(tr("Loading channel..."));
    TRXState loaded;
    // An empty name is rejected before any read is tried.
    if (name.isEmpty() || ReadStateFile(path, loaded) != TReadResult::Ok) {
        LogMessage(tr("Can't open channel file."));
        BusyFlag = false;
        return;
    }
    RXState = loaded;
    RestoreState();
    UpdateDisplay();
    BusyFlag = false;
    LogMessage(tr("Done."));
}

void TDE3701::MLSTATEClick()
{
    const QString path =
        Dialogs().OpenFileName(this, tr(OpenTitle), QString::fromStdString(StatesDir), tr(OpenFilter));
    if (path.isEmpty())
        return;
    LogMessage(tr("Loading state..."));
    TRXState loaded;
    if (ReadStateFile(path, loaded) != TReadResult::Ok) {
        LogMessage(tr("Can't open file."));
        return;
    }
    RXState = loaded;
    RestoreState();
    UpdateSpinAndCombos();
    LogMessage(tr("Done."));
}

void TDE3701::MSSTATEClick(QAction *sender)
{
    // Only MSCHANN saves into the channels directory and rebuilds the Channels menu; any other
    // sender, null included, saves into StatesDir.
    const bool channel = sender && sender == MSCHANN;
    const QString dir = QString::fromStdString(channel ? ChannelsDir : StatesDir);
    // The proposed file name comes from the current frequency and mode.
    QString path = Dialogs().SaveFileName(this, tr(SaveTitle), dir,
                                          DefaultStateFileName(RXState.FreqHz, RXState.Mode), tr(SaveFilter));
    if (path.isEmpty())
        return;
    // Only a name with no suffix gets .dat: "test" becomes "test.dat", while "test.txt" is kept as
    // it is.
    if (QFileInfo(path).suffix().isEmpty()) {
        // The default extension; the dialog's overwrite question was about the bare name.
        path += ".dat";
        if (QFileInfo::exists(path) &&
            Dialogs().Message(
                this, TDlgType::Confirmation, tr(SaveTitle),
                tr("%1 already exists.\nDo you want to replace it?").arg(QFileInfo(path).fileName()),
                TDlgButtons::YesNo) != TDlgResult::Yes) {
            // Declining the overwrite still rebuilds the channels menu before returning.
            if (channel)
                LoadChannelsDir();
            return;
        }
    }
    // A failed write is logged, and the menu is rebuilt anyway.
    if (!WriteStateFile(path, RXState))
        LogMessage(tr("Can't write state file."));
    if (channel)
        LoadChannelsDir();
}

void TDE3701::MSAVEAUXClick()
{
    // The AUX file holds a copy of the current RXState.
    if (!WriteStateFile(InConfigDir(AUXFile), RXState))
        LogMessage(tr("Can't write AUX file."));
}

void TDE3701::MRSTATEClick()
{
    // Re-sends the current RXState without reading any file, then enables every control.
    RestoreState();
    EnableAllControls();
    UpdateDisplay();
    UpdateSpinAndCombos();
    SetActiveButtons();
    DoMessages();
}

void TDE3701::BAUXClick()
{
    TRXState loaded;
    // Any read failure, not only a missing file, gives the same message.
    if (ReadStateFile(InConfigDir(AUXFile), loaded) != TReadResult::Ok) {
        LogMessage(tr("No AUX file saved."));
        BusyFlag = false;
        return;
    }
    RXState = loaded;
    RestoreState();
    UpdateDisplay();
    UpdateSpinAndCombos();
    LogMessage(tr("AUX mode file loaded."));
}

void TDE3701::WireFiles()
{
    connect(MLSTATE, &QAction::triggered, this, &TDE3701::MLSTATEClick);
    // Both save entries share one handler; the lambdas pass the action so MSSTATEClick can tell
    // them apart.
    connect(MSSTATE, &QAction::triggered, this, [this] { MSSTATEClick(MSSTATE); });
    connect(MSCHANN, &QAction::triggered, this, [this] { MSSTATEClick(MSCHANN); });
    connect(MSAVEAUX, &QAction::triggered, this, &TDE3701::MSAVEAUXClick);
    connect(MRSTATE, &QAction::triggered, this, &TDE3701::MRSTATEClick);
    connect(BAUX, &TJButton::clicked, this, &TDE3701::BAUXClick);
}
