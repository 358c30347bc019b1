// The program as main() runs it: start-up, the application's event loop, the
// user switching the receiver on (the simulator), and an exit answered "Yes".
#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/programmain.h"
#include "core/program/activities.h"
#include "core/program/globals.h"
#include "core/program/xmlconfig.h"
#include "core/receiver/statefiles.h"
#include "mainwindow/de3701.h"
#include "tests/support/scoped_override.h"
#include "tools/sim/receiversimulator.h"
#include "windows/uchscan.h"
#include "windows/ufrscan.h"
#include "windows/utcp.h"

namespace {

// "Really exit?" is answered Yes; any other question No, which ends a run that went wrong.
class TExitDialogs : public IDialogs {
public:
    QStringList asked;
    TDlgResult Message(QWidget *, TDlgType, const QString &, const QString &text,
                       TDlgButtons buttons) override
    {
        asked << text;
        if (buttons != TDlgButtons::YesNo)
            return TDlgResult::Ok;
        return text == "Really exit?" ? TDlgResult::Yes : TDlgResult::No;
    }
    QString OpenFileName(QWidget *, const QString &, const QString &, const QString &) override { return {}; }
    QString SaveFileName(QWidget *, const QString &, const QString &, const QString &,
                         const QString &) override
    {
        return {};
    }
};

constexpr int32_t TunedHz = 14076000;

// What the run saw from inside its event loop.
struct TRunSeen {
    bool driven = false;   // the user's steps ran inside the application's own loop
    bool mainShown = false, otherWindows = false, poweredOn = false, tuned = false;
} seen;

// The user's steps of the test that runs; they start once the application's
// event loop turns with the main window shown.
std::function<void()> userSteps;

// Runs when the application object is made: acts as the user once its event
// loop turns, and ends a run that hangs.
void DriveTheRun()
{
    auto *user = new QTimer(QCoreApplication::instance());
    user->setInterval(20);
    QObject::connect(user, &QTimer::timeout, [user] {
        // Not from an event pump of the start-up itself.
        if (QThread::currentThread()->loopLevel() != 1 || !DE3701 || !DE3701->isVisible())
            return;
        user->stop();
        if (userSteps)
            userSteps();
    });
    user->start();
    QTimer::singleShot(120000, QCoreApplication::instance(), [] { QCoreApplication::exit(99); });
}

int RunProgram(std::function<void()> steps)
{
    userSteps = std::move(steps);
    static const bool driven = (qAddPreRoutine(DriveTheRun), true);
    (void)driven;
    char name[] = "ombrix";
    char *argv[] = {name, nullptr};
    return ProgramMain(1, argv);
}

// The link to the simulator, and a key no save writes: gone when the exit has saved.
bool WriteConfig(const QString &config, const std::string &port)
{
    if (!QDir().mkpath(QFileInfo(config).path()))
        return false;
    QFile f(config);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    f.write(QString(R"(<?xml version="1.0" encoding="UTF-8"?>
<OmbrixConfig ConfigVersion="1">
  <CommsSetup SerialPortName="%1" SerialPortSpeed="9600" SerialPortParity="1" SerialPortProtocol="0"
              WaitCTSinRTSProtocol="False" NumLCCChars="0" NumAddrChars="0" CRCEnabled="False" NumRX="1"
              RX1Address="1" CurrentRXNumber="1"/>
  <ProgramConfig ShowMeter="False" LockRXInRemote="False" TCPServerPort="0" NotWrittenBack="1"/>
</OmbrixConfig>
)")
                .arg(QString::fromStdString(port))
                .toUtf8());
    return true;
}

TEST(ProgramRun, StartsRunsItsEventLoopAndExitsWithTheSaves)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    qputenv("HOME", home.path().toUtf8());
    qputenv("OMBRIX_DOC_DIR", OMBRIX_TEST_DOC_DIR);

    TReceiverSimulator sim{TSimConfig{}};
    TSimState state;
    state.freqHz = 7000000;
    sim.SetState(state);
    ASSERT_TRUE(sim.Start());

    const QString config = home.path() + "/.Ombrix/Config.xml";
    ASSERT_TRUE(WriteConfig(config, sim.SlavePath()));

    TExitDialogs dialogs;
    const TDialogsGuard guard(&dialogs);
    const int code = RunProgram([] {
        seen.driven = true;
        seen.mainShown = PanelState == Panel::Off;
        seen.otherWindows = FTCP && FCHSCAN && FFRSCAN && !FTCP->isVisible();
        DE3701->SHSWMouseUp();
        seen.poweredOn = PanelState == Panel::Normal;
        RXState.FreqHz = TunedHz;
        seen.tuned = DE3701->SetRXFreq();
        DE3701->close();   // as the window manager closes it
    });

    EXPECT_EQ(code, 0);
    EXPECT_TRUE(seen.driven) << "the event loop never ran with the main window shown";
    EXPECT_TRUE(seen.mainShown);
    EXPECT_TRUE(seen.otherWindows);
    EXPECT_TRUE(seen.poweredOn);
    EXPECT_TRUE(seen.tuned);
    EXPECT_EQ(dialogs.asked.join(" | ").toStdString(), "Really exit?");

    // The exit's saves: the configuration rebuilt, the state and channels as loaded at power-on.
    TXMLConfig saved;
    ASSERT_TRUE(saved.LoadFromFile(config));
    EXPECT_EQ(saved.GetValue("ProgramConfig", "NotWrittenBack", "gone").toStdString(), "gone");
    EXPECT_EQ(saved.GetValue("CommsSetup", "SerialPortName", "").toStdString(), sim.SlavePath());
    TRXState last;
    ASSERT_EQ(ReadStateFile(home.path() + "/.Ombrix/Laststate.dat", last), TReadResult::Ok);
    EXPECT_EQ(last.FreqHz, TunedHz);
    EXPECT_TRUE(QFile::exists(home.path() + "/.Ombrix/RXChan.dat"));

    // Ending with the port still open hands the receiver's front panel back.
    const std::vector<std::string> commands = sim.Commands();
    EXPECT_NE(std::find(commands.begin(), commands.end(), "F" + std::to_string(TunedHz)), commands.end());
    EXPECT_EQ(commands.empty() ? std::string() : commands.back(), "REM1");
    sim.Stop();
}

// The user answers the real boxes: "Really exit?" Yes once the queue has
// tried the waiting click a few times (the box's own event loop runs
// meanwhile) or a wake-up runs inside it; a retry question Yes, as the user
// did, and No after a few so that a run gone wrong ends.
void AnswerTheBoxes(QStringList &asked)
{
    auto *user = new QTimer(QCoreApplication::instance());
    user->setInterval(10);
    auto queueTries = std::make_shared<int>(0);
    QObject::connect(Activities().Timer(), &QTimer::timeout, user, [queueTries] { ++*queueTries; });
    QObject::connect(
        user, &QTimer::timeout,
        [&asked, queueTries, current = QPointer<QMessageBox>(), triesAtBox = 0, retries = 0]() mutable {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box || !box->isVisible())
                return;
            if (box != current) {
                current = box;
                asked << box->text();
                triesAtBox = *queueTries;
            }
            QMessageBox::StandardButton answer = QMessageBox::Ok;
            if (box->text() == "Really exit?") {
                if (*queueTries < triesAtBox + 3 && !Activities().Running(TActivity::WakeUp))
                    return;
                answer = QMessageBox::Yes;
            } else if (box->text().endsWith("Retry?")) {
                answer = ++retries <= 3 ? QMessageBox::Yes : QMessageBox::No;
            }
            if (QAbstractButton *button = box->button(answer))
                button->click();
        });
    user->start();
}

// What the user of that run saw.
struct TExitRunSeen {
    bool poweredOn = false;
    bool clickWaited = false;   // the second click waited for the power-off to end
    std::size_t commandsBeforeOff = 0;
    QStringList asked;
} exitRun;

// The receiver falls silent while on; the user clicks the power switch
// (power-off on the silent line), clicks again while that runs (power-on
// waits in the queue), and closes the window before the waiting power-on has
// begun. Once "Really exit?" is answered Yes the program ends: the waiting
// power-on never starts, nothing is asked and nothing more is sent.
TEST(ProgramRun, ExitConfirmedWhileAPowerOnWaitsEndsTheProgram)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    qputenv("HOME", home.path().toUtf8());
    qputenv("OMBRIX_DOC_DIR", OMBRIX_TEST_DOC_DIR);
    TReceiverSimulator sim{TSimConfig{}};
    ASSERT_TRUE(sim.Start());
    ASSERT_TRUE(WriteConfig(home.path() + "/.Ombrix/Config.xml", sim.SlavePath()));

    const int code = RunProgram([&sim] {
        DE3701->SHSWMouseUp();
        exitRun.poweredOn = PanelState == Panel::Normal;
        sim.SetFault(TSimFault::Silence);
        exitRun.commandsBeforeOff = sim.Commands().size();
        bool clicked = false;
        const QMetaObject::Connection pane =
            QObject::connect(DE3701->MSG->document(), &QTextDocument::contentsChanged, [&clicked] {
                // The lever is down once the power-off has handed the receiver back.
                const bool leverDown = DE3701->SHSW->y() != DE3701->SHSWB2->y();
                if (!clicked && Activities().Running(TActivity::PowerSequence) && PanelState != Panel::Off &&
                    leverDown) {
                    clicked = true;
                    DE3701->SHSWMouseUp();
                }
            });
        DE3701->SHSWMouseUp();
        QObject::disconnect(pane);
        exitRun.clickWaited = clicked && Activities().Waiting(TEntry::PowerSwitchOn);
        AnswerTheBoxes(exitRun.asked);
        DE3701->close();   // as the window manager closes it
    });

    EXPECT_EQ(code, 0);
    EXPECT_TRUE(exitRun.poweredOn);
    EXPECT_TRUE(exitRun.clickWaited);
    EXPECT_EQ(exitRun.asked.join(" | ").toStdString(), "Really exit?");
    // The power-off's front-panel release and local control, six attempts
    // each on the silent line; no wake-up after them, and nothing from the
    // exit to the closed port.
    const std::vector<std::string> commands = sim.Commands();
    ASSERT_GE(commands.size(), exitRun.commandsBeforeOff);
    const std::vector<std::string> afterOff(commands.begin() + std::ptrdiff_t(exitRun.commandsBeforeOff),
                                            commands.end());
    std::vector<std::string> powerOff(6, "REM1");
    powerOff.insert(powerOff.end(), 6, "REM0");
    EXPECT_EQ(afterOff, powerOff);
    sim.Stop();
}

}   // namespace
