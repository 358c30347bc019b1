// The program as main() runs it: start-up, the application's event loop, the
// user switching the receiver on (the simulator), and an exit answered "Yes".
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/programmain.h"
#include "core/program/globals.h"
#include "core/program/xmlconfig.h"
#include "core/receiver/statefiles.h"
#include "receiver/de3701.h"
#include "tests/support/scoped_override.h"
#include "tools/sim/de3701sim.h"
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
        seen.driven = true;
        seen.mainShown = PanelState == Panel::Off;
        seen.otherWindows = FTCP && FCHSCAN && FFRSCAN && !FTCP->isVisible();
        DE3701->SHSWMouseUp();
        seen.poweredOn = PanelState == Panel::Normal;
        RXState.FreqHz = TunedHz;
        seen.tuned = DE3701->SetRXFreq();
        DE3701->close();   // as the window manager closes it
    });
    user->start();
    QTimer::singleShot(120000, QCoreApplication::instance(), [] { QCoreApplication::exit(99); });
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

    // The link to the simulator, and a key no save writes: gone when the exit has saved.
    const QString config = home.path() + "/.Ombrix/Config.xml";
    ASSERT_TRUE(QDir().mkpath(home.path() + "/.Ombrix"));
    {
        QFile f(config);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QString(R"(<?xml version="1.0" encoding="UTF-8"?>
<OmbrixConfig ConfigVersion="1">
  <CommsSetup SerialPortName="%1" SerialPortSpeed="9600" SerialPortParity="1" SerialPortProtocol="0"
              WaitCTSinRTSProtocol="False" NumLCCChars="0" NumAddrChars="0" CRCEnabled="False" NumRX="1"
              RX1Address="1" CurrentRXNumber="1"/>
  <ProgramConfig ShowMeter="False" LockRXInRemote="False" TCPServerPort="0" NotWrittenBack="1"/>
</OmbrixConfig>
)")
                    .arg(QString::fromStdString(sim.SlavePath()))
                    .toUtf8());
    }

    TExitDialogs dialogs;
    const TDialogsGuard guard(&dialogs);
    qAddPreRoutine(DriveTheRun);
    char name[] = "ombrix";
    char *argv[] = {name, nullptr};
    const int code = ProgramMain(1, argv);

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

}   // namespace
