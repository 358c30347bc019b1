// The about box, the licence and manual windows with their texts read at
// creation, the manual's language, the font magnification, and the
// receiver-address dialog that nothing shows.
#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <chrono>
#include <condition_variable>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "app/programmain.h"
#include "core/program/language.h"
#include "core/program/xmlconfig.h"
#include "tests/support/mainwindow_fixture.h"
#include "tests/support/scoped_override.h"
#include "windows/uabout.h"
#include "windows/ugnu.h"
#include "windows/uman.h"
#include "windows/urxaddr.h"
#include "windows/windowplace.h"

namespace {

// Opens a pipe's other end after a long while, so that a reader stuck in
// open() comes free and the test fails instead of hanging.
class TPipeRescue {
public:
    explicit TPipeRescue(const QString &path) : fifo(QFile::encodeName(path))
    {
        rescuer = std::thread([this] {
            std::unique_lock lock(mutex);
            // The predicate form returns true as soon as Stop has set done, and the thread then
            // leaves without touching the path; it returns false only after the full 20 seconds
            // with done still false.
            if (cv.wait_for(lock, std::chrono::seconds(20), [this] { return done; }))
                return;
            // Set before the open, so Stop reports the rescue even when the open below fails.
            rescued = true;
            // With O_NONBLOCK a FIFO's write end opens only if a reader is waiting, and that open
            // is what frees a reader blocked in open(); when no reader waits the call fails, hence
            // the fd check. On a link to a device the open succeeds and is closed at once.
            const int fd = ::open(fifo.constData(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0)
                ::close(fd);
        });
    }
    // Joining here as well keeps a still-joinable std::thread from being destroyed, which would
    // end the whole program.
    ~TPipeRescue() { Stop(); }
    // True when the reader had to be freed.
    bool Stop()
    {
        {
            // done is written under the mutex, so the thread cannot test its predicate between
            // this write and the notify and then sleep for the full timeout.
            const std::lock_guard lock(mutex);
            done = true;
        }
        cv.notify_all();
        if (rescuer.joinable())
            rescuer.join();
        // Read after join, so the thread no longer writes it.
        return rescued;
    }

private:
    QByteArray fifo;
    std::mutex mutex;
    std::condition_variable cv;
    bool done = false;
    bool rescued = false;
    std::thread rescuer;
};

// Each test gets its own temporary install folder holding an English manual and a licence. The
// locale variables and ProgramArguments are cleared so that the host cannot choose the manual's
// language, and TearDown puts them back.
class HelpWindowsTest : public MainWindowFixture {
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        // Every later path is built on doc, so the test stops here if the folder could not be
        // made.
        ASSERT_TRUE(doc.isValid());
        // A null QByteArray from qgetenv marks a variable that was unset, which TearDown restores
        // as unset rather than as empty.
        for (const char *v : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
            savedEnv.emplace_back(v, qgetenv(v));
            qunsetenv(v);
        }
        savedArgs = ProgramArguments;
        ProgramArguments.clear();
        // A start-up that lacks either of these files ends with an error (see the pipe test), so
        // both must exist before Start.
        Write("Manual-en.txt", "The English manual.\n");
        Write("GPLv3/gpl-3.0.txt", "GNU GENERAL PUBLIC LICENSE\nVersion 3\n");
    }
    void TearDown() override
    {
        ProgramArguments = savedArgs;
        for (const auto &[name, value] : savedEnv)
            if (value.isNull())
                qunsetenv(name);
            else
                qputenv(name, value);
        MainWindowFixture::TearDown();
    }
    // Parent folders are made first, so nested names such as "GPLv3/gpl-3.0.txt" work. An ASSERT
    // failure here leaves only this helper; the calling test carries on.
    void Write(const QString &rel, const QByteArray &text)
    {
        const QString path = doc.path() + "/" + rel;
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    void Start()
    {
        // The folder is given with a trailing '/', in the same form the pipe test passes to
        // InitVersionAndFolders.
        CreateWindow(doc.path().toStdString() + "/");
        ASSERT_FALSE(window->FormCreateAborted());
    }
    // The manual a window created now would show.
    QString Manual()
    {
        // A new TFMAN is built on every call, so each call reads the current language options,
        // environment and files.
        TFMAN man;
        return man.MANMEMO->toPlainText();
    }

    QTemporaryDir doc;
    std::vector<std::pair<const char *, QByteArray>> savedEnv;
    std::vector<std::string> savedArgs;
};

TEST_F(HelpWindowsTest, AboutBoxShowsNamePurposeAndVersion)
{
    Start();
    TFAbout about;
    EXPECT_EQ(about.windowTitle(), "About Ombrix");
    EXPECT_EQ(about.Label1->text(), "Ombrix");
    EXPECT_EQ(about.Label2->text(), "A program to control\nthe DE3701 receiver");
    // The label begins with AboutText and a line break; the next check pins that first line to its
    // exact text.
    EXPECT_TRUE(about.LVersion->text().startsWith(QString::fromStdString(AboutText) + "\n"));
    EXPECT_TRUE(about.LVersion->text().startsWith("v0.30 build 13\n"));
    EXPECT_EQ(about.size(), QSize(321, 280));
    about.show();
    // Button1 hides the box.
    about.Button1->click();
    EXPECT_FALSE(about.isVisible());
}

TEST_F(HelpWindowsTest, ManualFollowsTheLanguageOptionsWithTheEnglishFallback)
{
    Start();
    EXPECT_EQ(Manual(), "The English manual.\n");   // no language anywhere

    // The two-word form "--lang de" asks for German, but Manual-de.txt is not written until after
    // the next check.
    ProgramArguments = {"--lang", "de"};
    EXPECT_EQ(Manual(), "The English manual.\n");   // no German manual yet
    Write("Manual-de.txt", "Das deutsche Handbuch.\n");
    EXPECT_EQ(Manual(), "Das deutsche Handbuch.\n");
    {
        TFMAN man;
        // ManualFile holds the path that was chosen, not only the text that was read.
        EXPECT_EQ(man.ManualFile, doc.path() + "/Manual-de.txt");
    }

    // In the cases below, a lone "--lang" yields an empty code and the English manual even when
    // LANG is German, and a code such as "fr" that has no manual falls back to English rather than
    // to LANG. Three arguments are not read as options, so LANG decides. With no arguments LANG
    // decides as well.
    const struct {
        std::vector<std::string> args;
        const char *lang;
        const char *shown;
    } cases[] = {
        {{"--lang=de"}, "", "Das deutsche Handbuch.\n"},
        {{"-l", "de"}, "", "Das deutsche Handbuch.\n"},
        {{"--lang"}, "de_DE.UTF-8", "The English manual.\n"},   // an empty code, not the environment's
        {{}, "de_DE.UTF-8", "Das deutsche Handbuch.\n"},
        {{"-l", "de", "x"}, "de_DE.UTF-8", "Das deutsche Handbuch.\n"},   // three: the environment
        {{"-l", "de", "x"}, "fr_FR.UTF-8", "The English manual.\n"},
        {{"-l", "fr"}, "de_DE.UTF-8", "The English manual.\n"},
    };
    for (const auto &c : cases) {
        ProgramArguments = c.args;
        // LANG is set anew for every case, including an empty value for the first, so no case
        // inherits a value from the one before it.
        qputenv("LANG", c.lang);
        EXPECT_EQ(Manual(), c.shown) << c.lang << " / " << c.args.size() << " arguments";
    }
}

// A pipe or a device in place of the licence or the manual is taken as a
// missing file: the start-up says so and ends, and a window made on one
// anyway shows nothing rather than waiting for a writer or reading for ever.
TEST_F(HelpWindowsTest, LicenceOrManualThatIsAPipeOrADeviceCountsAsMissing)
{
    enum TKind { Pipe, DeviceLink };
    struct Case {
        const char *file;
        TKind kind;
    };
    const Case cases[] = {{"GPLv3/gpl-3.0.txt", Pipe},
                          {"Manual-en.txt", Pipe},
                          {"GPLv3/gpl-3.0.txt", DeviceLink},
                          {"Manual-en.txt", DeviceLink}};
    // The four cases run in turn on one fixture, so each case ends by putting the regular file
    // back for the next one.
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.file) + (c.kind == Pipe ? " pipe" : " /dev/zero"));
        const QString path = doc.path() + "/" + c.file;
        // The file's current text is kept so that it can be rewritten once this case is done.
        const QByteArray kept = [&] {
            QFile f(path);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }();
        // Removed first because mkfifo and QFile::link both fail on a path that already exists.
        ASSERT_TRUE(QFile::remove(path));
        // A FIFO blocks a plain open until a writer appears; /dev/zero never reaches end of file.
        // Each shape tests a different way a read could fail to end.
        if (c.kind == Pipe)
            ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        else
            ASSERT_TRUE(QFile::link("/dev/zero", path));

        // Clears the exit request that the previous case's start-up left behind, so
        // ProcessExitRequested reflects this start-up only.
        ResetProcessExit();
        dialogs.shown.clear();
        {
            // Armed before the start-up runs, so if the start-up blocks in open() on the FIFO it
            // is freed after 20 seconds and the check below fails, instead of the test hanging.
            TPipeRescue rescue(path);
            const TProgramVersion version{0, 3, 0, 13};
            InitVersionAndFolders(&version, home.path().toStdString(), doc.path().toStdString() + "/");
            TProgramWindows w;
            CreateWindows(w);
            // Stop returns true only when the 20-second rescue had to fire.
            EXPECT_FALSE(rescue.Stop()) << "start-up waited for a writer";
            EXPECT_TRUE(w.Windows.empty());
            EXPECT_TRUE(ProcessExitRequested());
            // Exactly one dialog is shown: the start-up reports the problem once and creates no
            // windows.
            ASSERT_EQ(dialogs.shown.size(), 1);
            EXPECT_EQ(dialogs.shown[0].title, "Error");
            EXPECT_EQ(dialogs.shown[0].text,
                      "Manual and/or license files not found.\nCheck your installation.");
        }
        ResetProcessExit();
        {
            // Put there after the start-up's check.
            TPipeRescue rescue(path);
            // The windows are built straight on the pipe or device, skipping the start-up check,
            // and each must still finish its constructor without any writer.
            TFGNU gnu;
            TFMAN man;
            EXPECT_FALSE(rescue.Stop()) << "a window waited for a writer";
            // In each case only one of the two files is a pipe or a device, so only the matching
            // window is checked.
            const QString shown =
                QString(c.file).startsWith("GPLv3") ? gnu.GNUmemo->toPlainText() : man.MANMEMO->toPlainText();
            EXPECT_EQ(shown, QString());
        }
        // The pipe or link is removed before Write, because QFile would otherwise write through
        // the link or into the FIFO.
        ASSERT_TRUE(QFile::remove(path));
        Write(c.file, kept);
    }
}

TEST_F(HelpWindowsTest, LicenceAndManualScaleWithTheFontMagnificationCentred)
{
    Start();
    TFGNU gnu;
    TFMAN man;
    EXPECT_EQ(gnu.GNUmemo->toPlainText(), "GNU GENERAL PUBLIC LICENSE\nVersion 3\n");
    EXPECT_TRUE(gnu.GNUmemo->isReadOnly());
    EXPECT_TRUE(man.MANMEMO->isReadOnly());
    // A screen wide enough for both windows at 150 %.
    const QRect area(0, 0, 1920, 1080);
    // The override lasts until wide goes out of scope, so the centring below is worked out against
    // a fixed 1920 by 1080 area whatever screen the test runs on.
    TScopedOverride<QRect, &SetScreenAreaOverride> wide(area);
    const QSize screen = area.size();

    FontMagnification = 150;
    gnu.show();
    // 150 % of the design size 620x250 is 930x375.
    EXPECT_EQ(gnu.size(), QSize(930, 375));
    // The design font height of -13 at 150 % is -19.5, which comes out as -19.
    EXPECT_EQ(FontHeight(gnu.GNUmemo), -19);
    // Centred with integer division: x = (1920 - 930) / 2 = 495 and y = (1080 - 375) / 2 = 352.
    EXPECT_EQ(gnu.pos(), QPoint((screen.width() - 930) / 2, (screen.height() - 375) / 2));
    man.show();
    // 668x277 at 150 % is 1002x415.5, which comes out as 415.
    EXPECT_EQ(man.size(), QSize(1002, 415));
    EXPECT_EQ(FontHeight(man.MANMEMO), -19);

    // Each showing starts from the design values.
    FontMagnification = 100;
    // Closing and showing again at 100 % gives the design values back, so magnifications are not
    // compounded across showings.
    gnu.Button1->click();
    EXPECT_FALSE(gnu.isVisible());
    gnu.show();
    EXPECT_EQ(gnu.size(), QSize(620, 250));
    EXPECT_EQ(FontHeight(gnu.GNUmemo), -13);
    man.Button1->click();
    man.show();
    EXPECT_EQ(man.size(), QSize(668, 277));
}

TEST_F(HelpWindowsTest, ReceiverAddressDialogSetsTheAddressAndSaves)
{
    Start();
    TFADDR addr;
    EXPECT_EQ(addr.windowTitle(), "Enter receiver address");
    EXPECT_EQ(addr.SPRXADD->minimum(), 1);
    EXPECT_EQ(addr.SPRXADD->maximum(), 255);
    // The menu item exists but is not visible, so the dialog is built here directly.
    EXPECT_FALSE(window->MRXADD->isVisible());   // nothing shows the dialog
    // Config.xml is deleted first, so the check at the end proves that OK writes it anew.
    ASSERT_TRUE(QFile::remove(HomePath(".Ombrix/Config.xml")));
    addr.SPRXADD->setValue(7);
    addr.BOK->click();
    EXPECT_EQ(RXAddress, 7);
    EXPECT_EQ(window->MRXADD->text(), "Receiver address (7)");
    EXPECT_TRUE(QFile::exists(HomePath(".Ombrix/Config.xml")));   // written again
}

}   // namespace
