// The rig-control server against a real client: Hamlib's generic network
// client "rigctl -m 2", with the program switched on and the receiver
// simulator behind it.
#include <QAction>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>

#include "core/program/activities.h"
#include "core/rigctl/serverconfig.h"
#include "core/rigctl/uparse.h"
#include "tests/support/receiver_fixture.h"
#include "tests/support/rigclient.h"
#include "tools/sim/receiversimulator.h"

namespace {

struct TRigctlRun {
    int exitCode = -1;
    bool finished = false;
    QString out, err;
    QStringList Lines() const { return out.split('\n', Qt::SkipEmptyParts); }
};

class RigctlInteropTest : public ReceiverFixture {
protected:
    void SetUp() override
    {
        // The base first: its tear-down, which runs after a skip too, puts HOME back.
        ReceiverFixture::SetUp();
        rigctl = QStandardPaths::findExecutable("rigctl");
        if (rigctl.isEmpty())
            GTEST_SKIP() << "rigctl (Debian's libhamlib-utils) is not installed";
        ResetServerConfig();
        ResetRemoteParser();
        CreateWindow();
        ASSERT_FALSE(window->FormCreateAborted());
        window->show();
    }
    void TearDown() override
    {
        if (window && PanelState != Panel::Off)
            window->PowerOff();
        ReceiverFixture::TearDown();   // the window closes its port before the simulator goes
        ResetServerConfig();
    }

    // Switches the program on with the simulator as its receiver.
    void PowerOnWithSim(bool smeter)
    {
        TSimState s = TestState();
        s.rfLevel = 120;   // 100 dBuV
        sim = std::make_unique<TReceiverSimulator>(TSimConfig{});
        sim->SetState(s);
        ASSERT_TRUE(sim->Start());
        UseSimulatorLink(sim->SlavePath());
        CommParms.Parity = 1;
        window->MLOCKRX->setChecked(false);
        window->MSmeter->setChecked(smeter);
        window->MCONTBITE->setChecked(false);
        port = FreeLoopbackPort();
        ASSERT_NE(port, 0);
        TCPServerPort = port;
        window->SaveConfig();   // power-on reads the configuration again
        window->PowerOn();
        ASSERT_EQ(PanelState, Panel::Normal) << window->MessageLines().join(" | ").toStdString();
        ASSERT_TRUE(window->DE3701Server->isListening());
        ASSERT_EQ(TCPServerPort, port);
        sim->ClearLog();
    }

    // Runs rigctl against the program, the event loop turning meanwhile.
    TRigctlRun Rigctl(const QStringList &command, const QByteArray &input = {})
    {
        QProcess p;
        p.start(rigctl, QStringList{"-m", "2", "-r", QString("127.0.0.1:%1").arg(port)} + command);
        TRigctlRun run;
        if (!p.waitForStarted(5000))
            return run;
        if (!input.isEmpty())
            p.write(input);
        p.closeWriteChannel();
        run.finished = QTest::qWaitFor([&] { return p.state() == QProcess::NotRunning; }, 60000);
        if (!run.finished) {
            p.kill();
            p.waitForFinished(2000);
        }
        run.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        run.out = QString::fromUtf8(p.readAllStandardOutput());
        run.err = QString::fromUtf8(p.readAllStandardError());
        return run;
    }

    // The program is back at rest once the client has gone.
    void ExpectSettled()
    {
        EXPECT_TRUE(QTest::qWaitFor([] { return ClientCount == 0; }, 3000));
        EXPECT_TRUE(window->Lbnetw->isHidden());
        EXPECT_FALSE(BusyFlag);
    }

    QString rigctl;
    uint16_t port = 0;
};

TEST_F(RigctlInteropTest, OneShotFrequency)
{
    PowerOnWithSim(false);
    TRigctlRun r = Rigctl({"f"});
    ASSERT_TRUE(r.finished);
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.Lines(), QStringList{"7000000"});

    r = Rigctl({"F", "7100000"});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(sim->State().freqHz, 7100000);
    EXPECT_EQ(SettingCommands(*sim), std::vector<std::string>{"F7100000"});

    r = Rigctl({"f"});
    EXPECT_EQ(r.Lines(), QStringList{"7100000"});
    ExpectSettled();
}

TEST_F(RigctlInteropTest, OneShotModeAndPassband)
{
    PowerOnWithSim(false);
    TRigctlRun r = Rigctl({"m"});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.Lines(), (QStringList{"AM", "3000"}));

    r = Rigctl({"M", "LSB", "3000"});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(SettingCommands(*sim), (std::vector<std::string>{"M2", "B2,02"}));
    EXPECT_EQ(sim->State().mode, 2);
    EXPECT_EQ(sim->State().bwNumber, 2);

    window->GetStatus();   // the width shows from the next status read
    r = Rigctl({"m"});
    EXPECT_EQ(r.Lines(), (QStringList{"LSB", "3000"}));

    // No such passband: the first filter of the list.
    sim->ClearLog();
    r = Rigctl({"M", "USB", "2400"});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(SettingCommands(*sim), (std::vector<std::string>{"M1", "B1,01"}));
    ExpectSettled();
}

TEST_F(RigctlInteropTest, ModeWithPassbandMinusOneLeavesTheFilterAlone)
{
    PowerOnWithSim(false);
    window->MSHOWHAMLIB->setChecked(true);
    TRigctlRun r = Rigctl({"M", "USB", "3000"});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(SettingCommands(*sim), (std::vector<std::string>{"M1", "B1,02"}));

    // The client sends -1 itself when the mode changes; the receiver is sent the mode alone.
    sim->ClearLog();
    r = Rigctl({"M", "LSB", "-1"});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_FALSE(window->MessageLines().filter("Recv: set_mode LSB -1").isEmpty());
    EXPECT_EQ(SettingCommands(*sim), std::vector<std::string>{"M2"});
    EXPECT_EQ(sim->State().mode, 2);
    ExpectSettled();
}

TEST_F(RigctlInteropTest, TuningStepQueryDoesNotKeepTheClientWaiting)
{
    PowerOnWithSim(false);
    window->MSHOWHAMLIB->setChecked(true);
    // A long client time-out: without an answer it would be waited out and reported.
    const TRigctlRun r = Rigctl({"-C", "timeout=8000", "-C", "retry=0", "n"});
    ASSERT_TRUE(r.finished);
    const std::string said = (r.out + r.err).toStdString();
    EXPECT_FALSE((r.out + r.err).contains("timed out", Qt::CaseInsensitive)) << said;
    EXPECT_TRUE((r.out + r.err).contains("Feature not available")) << said;
    EXPECT_FALSE(window->MessageLines().filter("Recv: get_ts").isEmpty());
    ExpectSettled();
}

TEST_F(RigctlInteropTest, OneShotAgcAndStrength)
{
    PowerOnWithSim(true);
    ASSERT_TRUE(QTest::qWaitFor([] { return RXState.RFLevel != 255; }, 5000)) << "no level poll";
    TRigctlRun r = Rigctl({"l", "AGC"});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.Lines(), QStringList{"3"});   // LONG

    r = Rigctl({"L", "AGC", "5"});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(SettingCommands(*sim), std::vector<std::string>{"AGC0,1"});
    EXPECT_EQ(sim->State().agcTime, 1);

    r = Rigctl({"l", "AGC"});
    EXPECT_EQ(r.Lines(), QStringList{"5"});

    r = Rigctl({"l", "STRENGTH"});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.Lines(), QStringList{"60"});   // code 120 is 100 dBuV
    ExpectSettled();
}

TEST_F(RigctlInteropTest, InteractiveSessionStaysInStep)
{
    PowerOnWithSim(false);
    window->MSHOWHAMLIB->setChecked(true);   // logging pumps events between answer lines
    const TRigctlRun r = Rigctl({}, "F 14200000\n"
                                    "f\n"
                                    "M USB 3600\n"
                                    "l AGC\n"
                                    "L AGC 0\n"
                                    "l AGC\n"
                                    "M LSB 2400\n"
                                    "l STRENGTH\n"
                                    "F 3500000\n"
                                    "f\n"
                                    "m\n");
    ASSERT_TRUE(r.finished);
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QString out = r.out;
    // Every answer in its place: the client asks for the lock mode before each
    // mode change and reads only its value, so a status line it did not
    // discard would show up as the answer to a later query.
    QStringList answers;
    for (QString line : out.split('\n')) {
        while (line.startsWith("Rig command:"))
            line = line.mid(int(qstrlen("Rig command:"))).trimmed();
        if (!line.isEmpty())
            answers << line;
    }
    EXPECT_EQ(answers,
              (QStringList{"Frequency: 14200000", "Level Value: 3", "Level Value: 0", "Level Value: -40",
                           "Frequency: 3500000", "Mode: LSB", "Passband: 2400"}));
    EXPECT_TRUE(out.contains("Frequency: 14200000")) << out.toStdString();
    EXPECT_TRUE(out.contains("Level Value: 3\n")) << out.toStdString();
    EXPECT_TRUE(out.contains("Level Value: 0\n")) << out.toStdString();
    EXPECT_TRUE(out.contains("Level Value: -40\n")) << out.toStdString();   // no S-meter: no reading
    EXPECT_TRUE(out.contains("Frequency: 3500000")) << out.toStdString();
    EXPECT_TRUE(out.contains("Mode: LSB")) << out.toStdString();
    EXPECT_FALSE(out.contains("error", Qt::CaseInsensitive)) << out.toStdString();
    EXPECT_FALSE(r.err.contains("error", Qt::CaseInsensitive)) << r.err.toStdString();

    EXPECT_EQ(SettingCommands(*sim),
              (std::vector<std::string>{"F14200000", "M1", "B1,01", "AGC1,0", "M2", "B2,01", "F3500000"}));
    EXPECT_EQ(sim->State().freqHz, 3500000);
    EXPECT_EQ(sim->State().mode, 2);
    EXPECT_EQ(sim->State().agcMode, 1);
    const QStringList log = window->MessageLines();
    for (const char *seen : {"Recv: chk_vfo", "Recv: dump_state", "Recv: get_lock_mode", "Recv: quit"})
        EXPECT_FALSE(log.filter(seen).isEmpty()) << seen;
    ExpectSettled();
}

TEST_F(RigctlInteropTest, ClientGivingUpWhileItsModeChangeRunsLeavesTheProgramWell)
{
    PowerOnWithSim(false);
    // A slow line: the mode change with its status read carries about 200
    // characters, 5 s at the least, well past the client's patience of
    // 2.5 s; its opening exchanges, answered at once (a third of a second
    // with every line logged under the sanitizers), have those seconds
    // each, however busy the machine.
    TSimConfig slow = sim->Config();
    slow.charDelayUs = 25000;
    sim->SetConfig(slow);
    CommParms.Speed = 300;   // the program allows a long reply the time of a slow line
    for (const bool logged : {false, true}) {
        SCOPED_TRACE(logged ? "commands logged" : "not logged");
        window->MSHOWHAMLIB->setChecked(logged);
        window->MSHOWC->setChecked(logged);
        sim->ClearLog();
        const TRigctlRun r = Rigctl({"-C", "timeout=2500", "-C", "retry=0", "M", "LSB", "0"});
        ASSERT_TRUE(r.finished);
        EXPECT_TRUE(r.out.contains("timed out", Qt::CaseInsensitive))
            << "the client was to give up at the mode change; it said: " << r.out.toStdString() << " | "
            << r.err.toStdString();
        // Carried out to its end: the filter sent and the command over. The
        // next round's client would otherwise meet this one's status read.
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                const std::vector<std::string> s = SettingCommands(*sim);
                return std::find(s.begin(), s.end(), "B2,01") != s.end() &&
                       !Activities().Running(TActivity::RigCommand);
            },
            30000))
            << "the mode change is carried out to its end";
        ExpectSettled();
    }
    slow.charDelayUs = 0;
    sim->SetConfig(slow);
    CommParms.Speed = 9600;
    const TRigctlRun after = Rigctl({"m"});
    EXPECT_EQ(after.exitCode, 0) << after.err.toStdString();
    EXPECT_EQ(after.Lines().value(0), "LSB");
}

}   // namespace
