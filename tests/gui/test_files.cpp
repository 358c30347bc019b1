/*
 * Tests how the main window saves and loads receiver state. They cover the last state file, the
 * channel table, preset files listed in the Channels menu, named state files and the AUX state,
 * including what reaches the simulated receiver and the message pane. The files hold TRXState
 * images of 124 bytes, and the channel table holds 100 of them. Short, padded and damaged files
 * are made by cutting or editing these images. TRecordingDialogs stands in for the dialogs: it
 * records each file chooser's arguments and returns scripted answers. Guards that fill the disk or
 * fail the flush check that a failed save logs a message and keeps the previous file.
 */
#include <QAction>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QTimer>
#include <functional>

#include "core/program/fileio.h"
#include "core/receiver/statefiles.h"
#include "tests/support/receiver_fixture.h"
#include "tests/support/scoped_override.h"
#include "tests/support/write_failure.h"

namespace {

using TCommands = std::vector<std::string>;

// The file choosers' arguments, with the scripted answers of the base class.
class TRecordingDialogs : public TScriptedDialogs {
public:
    // fileName stays empty for open choosers, which suggest no name.
    struct Chooser {
        QString title, dir, fileName, filter;
    };
    QList<Chooser> choosers;

    // Records the arguments, then lets the base class take the answer from its script. With no
    // file answer scripted, the choice counts as cancelled, as the cancelled loads and saves below
    // rely on.
    QString OpenFileName(QWidget *p, const QString &title, const QString &dir, const QString &filter) override
    {
        choosers.append({title, dir, QString(), filter});
        return TScriptedDialogs::OpenFileName(p, title, dir, filter);
    }
    QString SaveFileName(QWidget *p, const QString &title, const QString &dir, const QString &fileName,
                         const QString &filter) override
    {
        choosers.append({title, dir, fileName, filter});
        return TScriptedDialogs::SaveFileName(p, title, dir, fileName, filter);
    }
};

// Adds the recording dialogs to the receiver fixture, along with helpers that build, read and
// write state images and find Channels menu entries.
class StateFilesTest : public ReceiverFixture {
protected:
    void SetUp() override
    {
        ReceiverFixture::SetUp();
        // The guard installs the recorder for the test. Holding it in a unique_ptr lets TearDown
        // release it at a chosen point.
        guard = std::make_unique<TDialogsGuard>(&recorder);
    }
    void TearDown() override
    {
        // Teardown order: the window first, then the guard, then the base fixture.
        window.reset();
        guard.reset();   // before the fixture's own dialogs go back
        ReceiverFixture::TearDown();
    }

    // Paths are joined by plain concatenation, so ConfigDir and ChannelsDir must end with a
    // separator.
    QString Config(const QString &name) const { return QString::fromStdString(ConfigDir) + name; }
    QString Preset(const QString &name) const { return QString::fromStdString(ChannelsDir) + name; }

    static void WriteBytes(const QString &path, const QByteArray &bytes)
    {
        QFile f(path);
        // A fatal assertion here returns only from this helper. The calling test carries on and
        // fails on its own later checks.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
        ASSERT_EQ(f.write(bytes), bytes.size());
    }
    static QByteArray ReadBytes(const QString &path)
    {
        QFile f(path);
        // A missing or unreadable file reads as empty, so comparisons against expected contents
        // fail rather than throw.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    static QByteArray Image(const TRXState &s)
    {
        // The on-disk form of one record, 124 bytes. The file sizes and offsets used below rely on
        // that size.
        const auto img = s.ToImage();
        return QByteArray(reinterpret_cast<const char *>(img.data()), int(img.size()));
    }

    QStringList ChannelCaptions() const
    {
        QStringList captions;
        // Captions come in menu order, so list comparisons also check the sorting.
        for (const QAction *a : window->MChannels->actions())
            captions << a->text();
        return captions;
    }
    QAction *ChannelEntry(const QString &caption) const
    {
        for (QAction *a : window->MChannels->actions())
            if (a->text() == caption)
                return a;
        // Returns nullptr when the caption is absent. Callers that trigger the entry directly
        // assume it exists.
        return nullptr;
    }

    // A CW state on 7.012345 MHz with a BFO offset, filter 3,02, AGC LONG, squelch off.
    static TRXState CwState()
    {
        // These fields go out as F7012345, M5, BFO-500, B3,02, AGC0,02 and SQU0, the command list
        // several tests expect.
        TRXState s;
        s.FreqHz = 7012345;
        s.Mode = 5;
        s.BFOHz = -500;
        s.BWType = 3;
        s.BWNumber = 2;
        s.AGCMode = 0;
        s.AGCTime = 2;
        s.TuneEnabled = true;
        s.Reserved2 = 4711;   // nothing the receiver reports
        return s;
    }

    // A window without a receiver, its message pane empty.
    void CreateQuietWindow()
    {
        CreateWindow();
        window->MSGDblClick();
        recorder.shown.clear();   // the boxes of window creation
    }

    // Declared before guard, so the guard is destroyed first even without TearDown's reset.
    TRecordingDialogs recorder;
    std::unique_ptr<TDialogsGuard> guard;
};

}   // namespace

// ---- Last state and channel table

TEST_F(StateFilesTest, LastStateMissingShortOrWhole)
{
    CreateQuietWindow();
    // A distinct state set beforehand shows that a missing file leaves RXState untouched and still
    // marks the last state as loaded, without any message.
    TRXState before;
    before.FreqHz = 123;
    RXState = before;

    window->LoadLastState();   // no file yet
    EXPECT_TRUE(window->MessageLines().isEmpty());
    EXPECT_EQ(RXState, before);
    EXPECT_TRUE(window->LastStateLoaded);

    // 100 bytes is shorter than one record, so the load is refused with a message and RXState is
    // kept.
    WriteBytes(Config("Laststate.dat"), Image(CwState()).left(100));
    window->LoadLastState();
    EXPECT_EQ(window->MessageLines(), QStringList{"Can't read last state file."});
    EXPECT_EQ(RXState, before);

    // The whole 124-byte record loads and replaces RXState field for field.
    WriteBytes(Config("Laststate.dat"), Image(CwState()));
    window->LoadLastState();
    EXPECT_EQ(window->MessageLines().last(), "Loading last state file.");
    EXPECT_EQ(RXState, CwState());
}

TEST_F(StateFilesTest, MissingLastStateAtPowerOnGivesNoMessage)
{
    CreateQuietWindow();
    sim = std::make_unique<TReceiverSimulator>();
    TSimState s = TestState();
    sim->SetState(s);
    ASSERT_TRUE(sim->Start());
    UseSimulatorLink(sim->SlavePath());
    window->SaveConfig();                                  // power-on reads the link settings from the file
    recorder.answers = {TDlgResult::No, TDlgResult::No};   // no retry if power-on fails
    // The power switch turns the receiver on. With no last state file, neither the read-failure
    // message nor the loading message appears.
    window->SHSWMouseUp();
    ASSERT_EQ(PanelState, Panel::Normal) << window->MessageLines().join("\n").toStdString();
    EXPECT_TRUE(window->LastStateLoaded);
    EXPECT_FALSE(window->MessageLines().contains("Can't read last state file."));
    EXPECT_FALSE(window->MessageLines().contains("Loading last state file."));
    // Power-on does not create the file.
    EXPECT_FALSE(QFile::exists(Config("Laststate.dat")));
    window->SHSWMouseUp();   // power-off writes it
    // The file written at power-off is one 124-byte record.
    EXPECT_EQ(ReadBytes(Config("Laststate.dat")).size(), 124);
}

TEST_F(StateFilesTest, ChannelFileOfTheWrongSizeLeavesTheTableAlone)
{
    CreateQuietWindow();
    TRXChannels table;
    table[3].FreqHz = 3000000;
    RXChannels = table;

    window->ReadChanFile();   // missing
    // A missing table gives a hint and still counts as loaded.
    EXPECT_EQ(window->MessageLines(),
              QStringList{"No channels file found; consider updating channels list."});
    EXPECT_TRUE(window->ChanFileLoaded);

    TRXChannels stored;
    stored[0].FreqHz = 1000000;
    stored[99].FreqHz = 29999999;
    ASSERT_TRUE(WriteChannelsFile(Config("RXChan.dat"), stored));
    const QByteArray whole = ReadBytes(Config("RXChan.dat"));
    // 12400 bytes hold 100 records. Cutting 124 leaves 99, which is refused, so the earlier table
    // stays whole.
    WriteBytes(Config("RXChan.dat"), whole.left(12400 - 124));
    window->ReadChanFile();
    EXPECT_EQ(RXChannels, table) << "never half a table";
    // The refusal adds one message to the hint already there.
    EXPECT_EQ(window->MessageLines().size(), 2);

    WriteBytes(Config("RXChan.dat"), whole);
    window->ReadChanFile();
    EXPECT_EQ(RXChannels, stored);
    // The full file loads without adding a message, so the count stays at 2.
    EXPECT_EQ(window->MessageLines().size(), 2);

    RXChannels[5].FreqHz = 555;
    // A changed channel survives a save and a read through the file helpers.
    window->SaveChanFile();
    TRXChannels back;
    ASSERT_EQ(ReadChannelsFile(Config("RXChan.dat"), back), TReadResult::Ok);
    EXPECT_EQ(back, RXChannels);
}

TEST_F(StateFilesTest, FailedWritesLogAndKeepThePreviousFiles)
{
    CreateQuietWindow();
    const QByteArray oldState = Image(CwState());
    TRXChannels oldTable;
    oldTable[1].FreqHz = 1;
    ASSERT_TRUE(WriteChannelsFile(Config("RXChan.dat"), oldTable));
    const QByteArray oldChannels = ReadBytes(Config("RXChan.dat"));
    WriteBytes(Config("Laststate.dat"), oldState);
    WriteBytes(Config("AUXconf.dat"), oldState);
    RXState = TRXState{};
    RXState.FreqHz = 999;
    RXChannels[1].FreqHz = 2;
    {
        // Writes fail while the guard is alive. The block ends it before the files are checked.
        TFullDiskGuard full(64);
        ASSERT_TRUE(full.Active());
        window->SaveLastState();
        window->SaveChanFile();
        window->MSAVEAUXClick();
    }
    // Each save logs its own message, in call order.
    EXPECT_EQ(window->MessageLines(), QStringList({"Can't write state file.", "Can't write channels file.",
                                                   "Can't write AUX file."}));
    // Each file still holds the bytes it had before the failed save.
    EXPECT_EQ(ReadBytes(Config("Laststate.dat")), oldState);
    EXPECT_EQ(ReadBytes(Config("RXChan.dat")), oldChannels);
    EXPECT_EQ(ReadBytes(Config("AUXconf.dat")), oldState);

    // A folder that cannot exist: its parent is a regular file.
    WriteBytes(Config("plain"), "x");
    // The answer points inside "plain", which is a regular file, so the folder can't be made and
    // the save reports failure.
    recorder.fileAnswers = {Config("plain/7000000-CW.dat")};
    window->MSSTATEClick(window->MSSTATE);
    EXPECT_EQ(window->MessageLines().last(), "Can't write state file.");
}

// ---- Channels menu

TEST_F(StateFilesTest, ChannelsMenuListsDatFilesSortedIgnoringCase)
{
    CreateQuietWindow();
    // With an empty Channels folder the menu holds a placeholder entry that does nothing.
    EXPECT_EQ(ChannelCaptions(), QStringList{"No channels defined"});
    ChannelEntry("No channels defined")->trigger();   // does nothing
    EXPECT_TRUE(window->MessageLines().isEmpty());

    for (const char *name : {"b.dat", "A.dat", "c.DAT"})
        WriteBytes(Preset(name), Image(CwState()));
    // Only names ending in lower-case ".dat" become entries, shown without the extension, so
    // "c.DAT" is left out.
    window->LoadChannelsDir();
    EXPECT_EQ(ChannelCaptions(), QStringList({"A", "b"}));
}

TEST_F(StateFilesTest, PresetLoadsItsFirstRecordAndRestoresIt)
{
    StartReceiver();
    TRXState preset = CwState();
    // 200 bytes: one record followed by 76 filler bytes. Only the first record is used.
    WriteBytes(Preset("Night.dat"), Image(preset) + QByteArray(76, '\x5A'));
    window->LoadChannelsDir();
    ASSERT_NE(ChannelEntry("Night"), nullptr);
    ChannelEntry("Night")->trigger();

    EXPECT_EQ(Sent(), WithStatus({"F7012345", "M5", "BFO-500", "B3,02", "AGC0,02", "SQU0"}));
    EXPECT_EQ(RXState.FreqHz, 7012345);
    EXPECT_EQ(RXState.Mode, 5);
    EXPECT_EQ(RXState.Reserved2, 4711) << "fields the receiver does not report come from the preset";
    EXPECT_EQ(window->MessageLines().first(), "Loading channel...");
    EXPECT_EQ(window->MessageLines().last(), "Done.");
    // The busy flag is clear again once loading finishes.
    EXPECT_FALSE(BusyFlag);
}

TEST_F(StateFilesTest, DeletedPresetSendsNothingAndKeysStillWork)
{
    StartReceiver();
    WriteBytes(Preset("Gone.dat"), Image(CwState()));
    window->LoadChannelsDir();
    // The menu was built while the file existed, so the entry is still there when triggered after
    // the removal.
    ASSERT_TRUE(QFile::remove(Preset("Gone.dat")));
    const TRXState before = RXState;
    ChannelEntry("Gone")->trigger();
    EXPECT_EQ(window->MessageLines(), QStringList({"Loading channel...", "Can't open channel file."}));
    // Nothing is sent and the state is kept.
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(RXState, before);
    EXPECT_FALSE(BusyFlag);

    // Keys still reach the receiver afterwards: USB sends M1.
    window->BUSB->Click();
    EXPECT_EQ(Sent(), WithStatus({"M1"}));
}

// ---- Restoring a state

TEST_F(StateFilesTest, RestoreStateSendsTheWholeCwState)
{
    StartReceiver();
    RXState = CwState();
    // Sends the current RXState as it stands.
    window->MRSTATEClick();
    EXPECT_EQ(Sent(), WithStatus({"F7012345", "M5", "BFO-500", "B3,02", "AGC0,02", "SQU0"}));
    // The frequency spinner follows the restored frequency, and the simulator holds the same
    // frequency, mode and BFO.
    EXPECT_EQ(window->SPFREQ->value(), 7012345);
    EXPECT_FALSE(BusyFlag);
    const TSimState receiver = sim->State();
    EXPECT_EQ(receiver.freqHz, 7012345);
    EXPECT_EQ(receiver.mode, 5);
    EXPECT_EQ(receiver.bfoHz, -500);
    // With the S-meter switch off, restoring does not start the level poll.
    EXPECT_FALSE(window->TSmeter->isActive());

    // The level poll follows the S-meter switch.
    window->MSmeter->setChecked(true);
    window->RestoreState();
    EXPECT_TRUE(window->TSmeter->isActive());
    window->TSmeter->stop();
}

TEST_F(StateFilesTest, RestoreStateRepairsTheModeAndNotesSquelchInManualAgc)
{
    StartReceiver();
    TRXState s = CwState();
    // Mode 12 is out of range; manual AGC follows with squelch on.
    s.Mode = 12;
    s.BFOHz = 800;
    s.SquelchOn = true;
    s.AGCMode = 1;
    s.AGCTime = 0;
    s.BWType = 3;
    s.BWNumber = 1;
    s.TuneEnabled = false;
    WriteBytes(QString::fromStdString(StatesDir) + "odd.dat", Image(s));
    recorder.fileAnswers = {QString::fromStdString(StatesDir) + "odd.dat"};
    window->MLSTATEClick();

    // Mode 12 is not sent: M5 goes out and RXState.Mode ends at 5. The other fields are sent as
    // stored, with filter B3,01 and AGC1,00.
    EXPECT_EQ(Sent(), WithStatus({"F7012345", "M5", "BFO800", "B3,01", "AGC1,00", "SQU1"}));
    EXPECT_EQ(RXState.Mode, 5);
    EXPECT_TRUE(window->MessageLines().contains("NOTE: MAN AGC or squelch not active."));
    EXPECT_FALSE(window->SPFREQ->isEnabled()) << "tuning locked in the stored state";
    EXPECT_EQ(window->MessageLines().last(), "Done.");

    // One open chooser, titled "Read state file", starting in StatesDir.
    ASSERT_EQ(recorder.choosers.size(), 1);
    EXPECT_EQ(recorder.choosers[0].title, "Read state file");
    EXPECT_EQ(recorder.choosers[0].dir.toStdString(), StatesDir);
}

TEST_F(StateFilesTest, LoadStateCancelledOrUnreadable)
{
    StartReceiver();
    const TRXState before = RXState;
    window->MLSTATEClick();   // cancelled
    EXPECT_TRUE(Sent().empty());
    EXPECT_TRUE(window->MessageLines().isEmpty());

    // 123 bytes is one short of a record, so the file is refused and nothing is sent.
    WriteBytes(QString::fromStdString(StatesDir) + "short.dat", Image(CwState()).left(123));
    recorder.fileAnswers = {QString::fromStdString(StatesDir) + "short.dat"};
    window->MLSTATEClick();
    EXPECT_EQ(window->MessageLines(), QStringList({"Loading state...", "Can't open file."}));
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(RXState, before);
}

// ---- Saving states, presets and the AUX state

TEST_F(StateFilesTest, SaveStateOffersFrequencyAndModeAsTheName)
{
    StartReceiver();
    RXState.FreqHz = 7000000;
    RXState.Mode = 2;
    const QString target = QString::fromStdString(StatesDir) + "mine";   // the extension comes by default
    recorder.fileAnswers = {target};
    // The chooser suggests "7000000-LSB.dat", built from the frequency and the name of mode 2.
    window->MSSTATE->trigger();

    ASSERT_EQ(recorder.choosers.size(), 1);
    EXPECT_EQ(recorder.choosers[0].title, "Save state file");
    EXPECT_EQ(recorder.choosers[0].dir.toStdString(), StatesDir);
    EXPECT_EQ(recorder.choosers[0].fileName, "7000000-LSB.dat");
    EXPECT_TRUE(recorder.choosers[0].filter.contains("*.dat"));
    TRXState back;
    // The file lands at the answer plus ".dat" and reads back as RXState. Saving sends nothing.
    ASSERT_EQ(ReadStateFile(target + ".dat", back), TReadResult::Ok);
    EXPECT_EQ(back, RXState);
    EXPECT_TRUE(Sent().empty());
}

TEST_F(StateFilesTest, AddedExtensionAsksBeforeReplacingAFile)
{
    CreateQuietWindow();
    const QString bare = QString::fromStdString(StatesDir) + "night";
    const QByteArray old = Image(CwState());
    WriteBytes(bare + ".dat", old);
    RXState.FreqHz = 1000;

    recorder.fileAnswers = {bare};
    // The answer has no extension. Since "night.dat" exists, a confirmation is shown, and No keeps
    // the old bytes.
    recorder.answers = {TDlgResult::No};
    window->MSSTATE->trigger();
    ASSERT_EQ(recorder.shown.size(), 1);
    EXPECT_EQ(recorder.shown[0].type, TDlgType::Confirmation);
    EXPECT_EQ(recorder.shown[0].text, "night.dat already exists.\nDo you want to replace it?");
    EXPECT_EQ(ReadBytes(bare + ".dat"), old);

    recorder.fileAnswers = {bare};
    // Yes replaces the file with the image of the current RXState.
    recorder.answers = {TDlgResult::Yes};
    window->MSSTATE->trigger();
    EXPECT_EQ(ReadBytes(bare + ".dat"), Image(RXState));
}

TEST_F(StateFilesTest, SaveChannelRebuildsTheMenuFromTheChannelsFolder)
{
    StartReceiver();
    RXState.FreqHz = 500000;
    RXState.Mode = 3;
    // Mode 3 gives the suggested name "500000-AM.dat" in ChannelsDir. After the save the menu
    // lists the new preset.
    recorder.fileAnswers = {Preset("500000-AM.dat")};
    window->MSCHANN->trigger();
    ASSERT_EQ(recorder.choosers.size(), 1);
    EXPECT_EQ(recorder.choosers[0].fileName, "500000-AM.dat");
    EXPECT_EQ(recorder.choosers[0].dir.toStdString(), ChannelsDir);
    EXPECT_EQ(ChannelCaptions(), QStringList{"500000-AM"});

    // Saved elsewhere: the menu is rebuilt, and the new file is not in it.
    RXState.Mode = 0;
    // Mode 0 gives an empty mode name, "500000-.dat". Saved to StatesDir, the file does not show
    // in the rebuilt menu.
    recorder.fileAnswers = {QString::fromStdString(StatesDir) + "elsewhere.dat"};
    window->MSCHANN->trigger();
    EXPECT_EQ(recorder.choosers[1].fileName, "500000-.dat");
    EXPECT_EQ(ChannelCaptions(), QStringList{"500000-AM"});

    // Cancelled: nothing written.
    window->MSSTATE->trigger();
    // No file answer is scripted, so StatesDir still holds only elsewhere.dat.
    EXPECT_EQ(QDir(QString::fromStdString(StatesDir)).entryList(QDir::Files), QStringList{"elsewhere.dat"});
}

TEST_F(StateFilesTest, AuxKeyLoadsTheSavedAuxState)
{
    StartReceiver();
    // Without AUXconf.dat the key logs a message, sends nothing and leaves the busy flag clear.
    window->BAUX->Click();
    EXPECT_EQ(window->MessageLines(), QStringList{"No AUX file saved."});
    EXPECT_TRUE(Sent().empty());
    EXPECT_FALSE(BusyFlag);

    RXState = CwState();
    window->MSAVEAUX->trigger();
    EXPECT_EQ(window->MessageLines().size(), 1) << "success is not reported";
    // RXState is cleared so the values sent next must come from the AUX file.
    RXState = TRXState{};
    window->BAUX->Click();
    EXPECT_EQ(Sent(), WithStatus({"F7012345", "M5", "BFO-500", "B3,02", "AGC0,02", "SQU0"}));
    EXPECT_EQ(window->MessageLines().last(), "AUX mode file loaded.");
    EXPECT_EQ(RXState.Reserved2, 4711);
}

// ---- Damaged records

TEST_F(StateFilesTest, RecordsWithFieldsOutOfRangeAreRefusedAndNothingIsSent)
{
    StartReceiver();
    // Each damaged image is CwState with one or two fields replaced by the given edit.
    const auto damage = [](void (*edit)(TRXState &)) {
        TRXState s = CwState();
        edit(s);
        return Image(s);
    };
    // What a damaged file had put on the wire: F -282068152 from a tuning step,
    // F 1575538462, BFO -680367979, B 1040267737,2030847995, AGC -307428513,-1038832855.
    const QByteArray badStep = damage([](TRXState &s) { s.TuneStep = -282068152; });
    const QByteArray badFreq = damage([](TRXState &s) { s.FreqHz = 1575538462; });
    const QByteArray badBfo = damage([](TRXState &s) { s.BFOHz = -680367979; });
    const QByteArray badFilter = damage([](TRXState &s) {
        s.BWType = 1040267737;
        s.BWNumber = 2030847995;
    });
    const QByteArray badAgc = damage([](TRXState &s) {
        s.AGCMode = -307428513;
        s.AGCTime = -1038832855;
    });

    // The last state: refused, so "+" steps by the step in force.
    RXState.TuneEnabled = true;
    // A 100 Hz step is in force before the damaged last state is read.
    RXState.TuneStep = 100;
    const TRXState before = RXState;
    WriteBytes(Config("Laststate.dat"), badStep);
    window->LoadLastState();
    EXPECT_EQ(window->MessageLines(), QStringList{"Can't read last state file."});
    EXPECT_EQ(RXState, before);
    QChar plus('+');
    window->FormKeyPress(plus);
    // The damaged state was refused, so '+' tunes up by the step in force: the frequency sent is
    // before.FreqHz plus 100.
    EXPECT_EQ(Sent(), TCommands{"F" + std::to_string(before.FreqHz + 100)});
    // Clears the simulator's log and keeps the state, so each case below starts from the same
    // point.
    sim->ClearLog();
    const TRXState current = RXState;

    struct Case {
        const char *what;
        std::function<void()> load;
        QStringList log;
    };
    // Each case writes a damaged file, loads it through a different path and lists the messages
    // expected.
    const Case cases[] = {
        {"preset, frequency",
         [&] {
             WriteBytes(Preset("Bad.dat"), badFreq);
             window->LoadChannelsDir();
             ChannelEntry("Bad")->trigger();
         },
         {"Loading channel...", "Can't open channel file."}},
        {"state file, BFO",
         [&] {
             WriteBytes(QString::fromStdString(StatesDir) + "bad.dat", badBfo);
             recorder.fileAnswers = {QString::fromStdString(StatesDir) + "bad.dat"};
             window->MLSTATEClick();
         },
         {"Loading state...", "Can't open file."}},
        {"AUX file, filter",
         [&] {
             WriteBytes(Config("AUXconf.dat"), badFilter);
             window->BAUX->Click();
         },
         {"No AUX file saved."}},
    };
    // SCOPED_TRACE tags any failure with the case name. The pane is cleared first so the log is
    // compared whole.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        window->MSGDblClick();
        c.load();
        EXPECT_EQ(window->MessageLines(), c.log);
        // After each refused load nothing is sent, RXState stays as it was and the busy flag is
        // clear.
        EXPECT_TRUE(Sent().empty());
        EXPECT_EQ(RXState, current);
        EXPECT_FALSE(BusyFlag);
    }

    // The channel table: one damaged channel, and the table in use stays.
    TRXChannels stored;
    stored[0].FreqHz = 1000000;
    ASSERT_TRUE(WriteChannelsFile(Config("RXChan.dat"), stored));
    QByteArray table = ReadBytes(Config("RXChan.dat"));
    // Record 42 starts at 124 × 42 = 5208 bytes. Replacing its 124 bytes with badAgc damages one
    // channel only.
    table.replace(124 * 42, 124, badAgc);
    WriteBytes(Config("RXChan.dat"), table);
    TRXChannels inUse;
    inUse[7].FreqHz = 7000000;
    RXChannels = inUse;
    window->MSGDblClick();
    window->ReadChanFile();
    // The whole table is refused with the same message as a missing file, and the table in use
    // stays.
    EXPECT_EQ(window->MessageLines(),
              QStringList{"No channels file found; consider updating channels list."});
    EXPECT_EQ(RXChannels, inUse);
    EXPECT_TRUE(Sent().empty());
}

TEST_F(StateFilesTest, SavesFailingAtTheFlushToDiskAreReportedAndKeepTheOldFiles)
{
    CreateQuietWindow();
    const QByteArray oldState = Image(CwState());
    WriteBytes(Config("Laststate.dat"), oldState);
    WriteBytes(Config("AUXconf.dat"), oldState);
    const QByteArray oldConfig = ReadBytes(Config("Config.xml"));
    RXState = TRXState{};
    {
        // Every flush to disk fails with EIO while the guard lives, so the saves fail after their
        // data was written.
        const TSyncGuard failing([](int) {
            errno = EIO;
            return -1;
        });
        window->SaveLastState();
        window->SaveChanFile();
        window->MSAVEAUXClick();
        window->SaveConfig();
    }
    const QStringList log = window->MessageLines();
    // Four messages, one per save. The config message continues after its fixed start.
    ASSERT_EQ(log.size(), 4) << log.join("|").toStdString();
    EXPECT_EQ(log.mid(0, 3), QStringList({"Can't write state file.", "Can't write channels file.",
                                          "Can't write AUX file."}));
    EXPECT_TRUE(log[3].startsWith("Unable to save config file ")) << log[3].toStdString();
    EXPECT_EQ(ReadBytes(Config("Laststate.dat")), oldState);
    EXPECT_EQ(ReadBytes(Config("AUXconf.dat")), oldState);
    // No channel file existed before, and the failed save does not leave one.
    EXPECT_FALSE(QFile::exists(Config("RXChan.dat")));
    EXPECT_EQ(ReadBytes(Config("Config.xml")), oldConfig);
    // The listing includes hidden files, so a temporary file left by a failed save would show up
    // here.
    EXPECT_EQ(QDir(QString::fromStdString(ConfigDir)).entryList(QDir::Files | QDir::Hidden),
              QStringList({"AUXconf.dat", "Config.xml", "Laststate.dat"}))
        << "no temporary file left";
}
