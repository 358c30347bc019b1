/*
 * Tests program start-up. Creating the windows should give the main window first and then the
 * others in a fixed order. A documentation folder that is not there should leave only the main
 * window and ask for exit with code 0. The built program, run as a child process, should read its
 * manual and licence texts and keep running. TOpenWatch uses inotify to report files opened in
 * watched folders, so the last test can see the child read its copied documentation.
 */
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>
#include <sys/inotify.h>

#include "app/programmain.h"
#include "core/program/uniquefd.h"
#include "tests/support/mainwindow_fixture.h"

namespace {
class ProgramMainTest : public MainWindowFixture {};

// The files opened in some folders, as the kernel reports them.
class TOpenWatch {
public:
    // The descriptor is non-blocking, so Collect's read fails instead of waiting once no events
    // are queued. A folder is counted only if the descriptor is valid and its watch was added.
    explicit TOpenWatch(const QStringList &dirs) : fd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        for (const QString &dir : dirs)
            watching +=
                fd.Valid() && inotify_add_watch(fd.Get(), QFile::encodeName(dir).constData(), IN_OPEN) >= 0;
    }
    // True only if every requested folder got its watch, e.g. Valid(2) for the two documentation
    // folders.
    bool Valid(int dirs) const { return watching == dirs; }
    // Adds the names opened since the last call.
    void Collect(QStringList &names)
    {
        // The alignment makes the cast below valid for the first record in the buffer.
        alignas(inotify_event) char buf[4096];
        // Reads until the queue is drained, so one call gathers every open since the previous one.
        for (ssize_t n; (n = ::read(fd.Get(), buf, sizeof buf)) > 0;) {
            for (const char *p = buf; p < buf + n;) {
                const auto *e = reinterpret_cast<const inotify_event *>(p);
                // inotify fills in a name only for entries inside a watched folder; opens of the
                // folder itself have len 0.
                if (e->len)
                    names << QFile::decodeName(e->name);
                // Each record is its header followed by len bytes of padded name, so the next one
                // starts sizeof(inotify_event) + len bytes on.
                p += sizeof(inotify_event) + e->len;
            }
        }
    }

private:
    TUniqueFd fd;
    int watching = 0;
};
}   // namespace

TEST_F(ProgramMainTest, CreatesEveryWindowInStartUpOrderMainWindowFirst)
{
    const TProgramVersion version{0, 3, 0, 13};
    InitVersionAndFolders(&version, home.path().toStdString(), OMBRIX_TEST_DOC_DIR);
    TProgramWindows w;
    CreateWindows(w);
    ASSERT_TRUE(w.Main);
    EXPECT_EQ(w.Main->objectName(), "DE3701");
    EXPECT_EQ(DE3701, w.Main.get());
    QStringList names;
    for (const auto &win : w.Windows)
        names << win->objectName() + ":" + win->metaObject()->className();
    EXPECT_EQ(names, (QStringList{"FAbout:TFAbout", "FSerParms:TFSerParms", "FGNU:TFGNU", "FMAN:TFMAN",
                                  "FADDR:TFADDR", "UMGR:TUMGR", "FNEWN:TFNEWN", "FEntTestNo:TFEntTestNo",
                                  "FCOPY:TFCOPY", "FTCP:TFTCP", "FSCAN:TFSCAN", "FRXINFO:TFRXINFO",
                                  "FCHSCAN:TFCHSCAN", "FFRSCAN:TFFRSCAN"}));
}

TEST_F(ProgramMainTest, DocumentationErrorStopsAfterTheMainWindow)
{
    const TProgramVersion version{0, 3, 0, 13};
    // A documentation folder under home that the test never creates.
    InitVersionAndFolders(&version, home.path().toStdString(), home.path().toStdString() + "/nodoc/");
    TProgramWindows w;
    CreateWindows(w);
    EXPECT_TRUE(w.Windows.empty());
    EXPECT_TRUE(ProcessExitRequested());
    EXPECT_EQ(ProcessExitCode(), 0);
}

TEST_F(ProgramMainTest, BuiltProgramComesUpAndStaysUp)
{
    // A copy of the build's documentation, so that only this program's reads of it are seen.
    const QString doc = HomePath("doc/");
    ASSERT_TRUE(QDir().mkpath(doc + "GPLv3"));
    for (const char *file : {"Manual-en.txt", "GPLv3/gpl-3.0.txt"})
        ASSERT_TRUE(QFile::copy(QString(OMBRIX_TEST_DOC_DIR) + file, doc + file)) << file;
    ASSERT_TRUE(QDir().mkpath(HomePath(".Ombrix")));
    QFile config(HomePath(".Ombrix/Config.xml"));
    ASSERT_TRUE(config.open(QIODevice::WriteOnly));
    config.write(R"(<?xml version="1.0" encoding="UTF-8"?>
<OmbrixConfig ConfigVersion="1">
  <CommsSetup SerialPortName="/dev/null" NumRX="1" CurrentRXNumber="1"/>
  <ProgramConfig ShowMeter="False"/>
</OmbrixConfig>
)");
    config.close();

    // Set up before the start, so no open by the child goes unseen.
    TOpenWatch watch({doc, doc + "GPLv3"});
    ASSERT_TRUE(watch.Valid(2));
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", home.path());
    // Lets the GUI start without a display.
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("OMBRIX_DOC_DIR", doc);
    program.setProcessEnvironment(env);
    program.setProcessChannelMode(QProcess::MergedChannels);
    program.start(OMBRIX_PROGRAM_PATH, QStringList{});
    ASSERT_TRUE(program.waitForStarted(30000)) << program.errorString().toStdString();

    // Past the documentation check the licence and manual windows are created and read their texts.
    QStringList opened;
    const auto up = [&] {
        watch.Collect(opened);
        return opened.contains("Manual-en.txt") && opened.contains("gpl-3.0.txt");
    };
    // The wait ends early if the child exits, and up() is checked again afterwards. A child that
    // exits without opening both files fails, and opens queued just before the wait ended still
    // count.
    const bool cameUp =
        QTest::qWaitFor([&] { return up() || program.state() == QProcess::NotRunning; }, 60000) && up();
    EXPECT_TRUE(cameUp) << "opened: " << opened.join(", ").toStdString()
                        << "; output: " << program.readAll().toStdString();
    // And it stays up, waiting for the user.
    EXPECT_FALSE(program.waitForFinished(3000))
        << "ended with " << program.exitCode() << ": " << program.readAll().toStdString();
    EXPECT_EQ(program.state(), QProcess::Running);

    // Asks the child to end first, and kills it only if it is still running after 20 s.
    program.terminate();
    if (!program.waitForFinished(20000)) {
        program.kill();
        program.waitForFinished(10000);
    }
    EXPECT_EQ(program.state(), QProcess::NotRunning);
}
