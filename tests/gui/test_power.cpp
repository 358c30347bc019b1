// The power switch: power-on and power-off against the receiver simulator on
// a pseudo-terminal, the failure paths (on a scripted fake port with a fake
// clock, so time-outs cost nothing), the receiver switch, and the level meter.
#include <QAction>
#include <QFile>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <utility>

#include "core/program/activities.h"
#include "core/rigctl/serverconfig.h"
#include "tests/support/event_probe.h"
#include "tests/support/fakeport.h"
#include "tests/support/mainwindow_fixture.h"
#include "tests/support/modal_box.h"
#include "tests/support/rigclient.h"
#include "tests/support/scoped_override.h"
#include "tests/support/sim_link.h"
#include "tools/sim/receiversimulator.h"

namespace {

const QStringList FailureLines = {"Command failed.", "Reply not received.", "ParseStatus failed."};

std::vector<std::string> PowerOnCommands(const std::vector<TSimFilter> &filters, bool lock)
{
    std::vector<std::string> c = {"", lock ? "REM2" : "REM1", "QSN", "QID", "QSW", "QLINK", "QBWL"};
    for (const TSimFilter &f : filters)
        c.push_back("QBCON" + std::to_string(f.type) + "," + std::to_string(f.number));
    for (const char *q : {"QRFAMP", "QG", "QCORL", "QALL", "QSQU", "QCHAN", "QRFAMP"})
        c.push_back(q);
    return c;
}

// True when `wanted` occurs in `lines` in this order (other lines may come between).
bool InOrder(const QStringList &lines, const QStringList &wanted)
{
    qsizetype at = 0;
    for (const QString &w : wanted) {
        at = lines.indexOf(w, at);
        if (at < 0)
            return false;
        ++at;
    }
    return true;
}

class PowerFixture : public MainWindowFixture {
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        ShowNewWindow();
        if (HasFatalFailure())
            return;
        // Yes is the seam's default: a test that goes wrong must not retry for ever.
        dialogs.onShow = [this](const TScriptedDialogs::TShown &) {
            if (dialogs.shown.size() > 5 && dialogs.answers.isEmpty())
                dialogs.answers = {TDlgResult::Closed};
        };
    }

    void TearDown() override
    {
        paneHooks.clear();
        MainWindowFixture::TearDown();
        ResetServerConfig();
    }

    // Link settings and menu switches as the next power-on reads them from Config.xml.
    void Configure(const std::string &port, int addrChars, bool crc, bool lock, bool smeter)
    {
        UseSimulatorLink(port, {.numAddrChars = addrChars, .address = 5, .crc = crc});
        CommParms.Parity = 1;
        CommParms.Protocol = 0;
        window->MLOCKRX->setChecked(lock);
        window->MSmeter->setChecked(smeter);
        window->MCONTBITE->setChecked(false);
        TCPServerPort = 0;   // any free port: tests may run side by side
        window->SaveConfig();
    }

    // Runs `hook` whenever a line is logged; the power sequences log between exchanges.
    void OnLogLine(std::function<void(const QString &)> hook)
    {
        paneHooks.push_back(std::move(hook));
        if (paneHooks.size() == 1)
            QObject::connect(window->MSG->document(), &QTextDocument::contentsChanged, window.get(), [this] {
                // A line arrives as a new empty block and then its text.
                const QTextDocument *doc = window->MSG->document();
                const int count = doc->blockCount();
                const QString last = doc->lastBlock().text();
                if (count < firedCount)
                    firedCount = 0;   // the pane was cleared
                if (last.isEmpty() || (count == firedCount && last == firedText))
                    return;
                firedCount = count;
                firedText = last;
                for (auto &h : paneHooks)
                    h(last);
            });
    }

    void Click() { QTest::mouseClick(window->SHSW, Qt::LeftButton); }

    bool LeverOn() const { return window->SHSW->y() == window->SHSWB2->y(); }
    // At the bottom of the slot, as at start.
    bool LeverOff() const
    {
        return window->SHSW->y() == window->SHSWB2->y() + window->SHSWB2->height() - window->SHSW->height();
    }
    bool Exists(const char *file) const { return QFile::exists(HomePath(QString(".Ombrix/") + file)); }

    std::vector<std::function<void(const QString &)>> paneHooks;
    int firedCount = 0;
    QString firedText;
};

// ---------------------------------------------------------------- panel timers

class PanelTimersTest : public PowerFixture {
protected:
    int LitSegments() const
    {
        int n = 0;
        for (int i = 1; i <= 12; ++i) {
            const bool shown = !window->SHBars[static_cast<std::size_t>(i)]->isHidden();
            if (shown) {
                EXPECT_EQ(i, n + 1) << "lit segments are the leftmost ones";
                ++n;
            }
        }
        return n;
    }
};

TEST_F(PanelTimersTest, BarGraphFollowsTheSelectedLevel)
{
    struct Case {
        bool rf;
        int32_t level;
        int segments;
    } cases[] = {
        {true, 0, 12},   {true, 97, 12},   {true, 98, 11},   {true, 109, 11},  {true, 110, 10},
        {true, 156, 6},  {true, 225, 1},   {true, 226, 0},   {true, 255, 0},   {true, -1, 0},
        {false, -1, 12}, {false, 0, 0},    {false, 67, 0},   {false, 68, 1},   {false, 96, 4},
        {false, 121, 6}, {false, 240, 11}, {false, 241, 12}, {false, 255, 12},
    };
    for (const Case &c : cases) {
        RXState.MeterMode = c.rf;
        (c.rf ? RXState.RFLevel : RXState.AFLevel) = c.level;
        (c.rf ? RXState.AFLevel : RXState.RFLevel) = 128;   // the other level does not count
        window->TSMDISPTimer();
        EXPECT_EQ(LitSegments(), c.segments) << (c.rf ? "RF " : "AF ") << c.level;
    }
    // A change of meter redraws from the level already read; nothing is sent.
    RXState.RFLevel = 98;
    RXState.AFLevel = 68;
    RXState.MeterMode = true;
    window->TSMDISPTimer();
    EXPECT_EQ(LitSegments(), 11);
    RXState.MeterMode = false;
    BusyFlag = true;   // not tested by the bar graph
    window->TSMDISPTimer();
    EXPECT_EQ(LitSegments(), 1);
    BusyFlag = false;
    EXPECT_EQ(window->Port(), nullptr);
}

TEST_F(PanelTimersTest, DisplayRefreshOnlyWhenAsked)
{
    PanelState = Panel::Normal;
    RXState.FreqHz = 14200000;
    window->PutRXString("old");
    DisplayDirty = false;
    window->TUPDDISPTimer();
    EXPECT_EQ(window->GetRxstring(), "old");

    DisplayDirty = true;
    BusyFlag = true;   // the refresh does not wait for an exchange
    window->TUPDDISPTimer();
    EXPECT_FALSE(DisplayDirty);
    EXPECT_EQ(window->GetRxstring(), "14200.000");
    BusyFlag = false;

    // The level poll stays quiet with the power off.
    LevelReadEnabled = true;
    PanelState = Panel::Off;
    window->TSmeterTimer();
    EXPECT_EQ(window->Port(), nullptr);
    EXPECT_TRUE(window->MessageLines().isEmpty());
}

// ---------------------------------------------------------------- simulator

class PowerSimTest : public PowerFixture {
protected:
    void StartSim(TSimConfig config = {}, const std::function<void(TSimState &)> &edit = {})
    {
        config.address = 5;
        sim = std::make_unique<TReceiverSimulator>(config);
        if (edit) {
            TSimState s = sim->State();
            edit(s);
            sim->SetState(s);
        }
        ASSERT_TRUE(sim->Start());
    }
    void TearDown() override
    {
        window.reset();   // the window closes its port before the simulator goes
        sim.reset();
        PowerFixture::TearDown();
    }

    void ExpectSwitchedOn()
    {
        EXPECT_EQ(PanelState, Panel::Normal);
        EXPECT_FALSE(BusyFlag);
        EXPECT_GT(SerHandle, 0);
        EXPECT_TRUE(LeverOn());
        EXPECT_FALSE(window->LBMASTER->isHidden());
        EXPECT_TRUE(window->TUPDDISP->isActive());
        EXPECT_TRUE(window->BUSB->isEnabled());
        EXPECT_TRUE(window->CBXMODE->isEnabled());
        EXPECT_TRUE(window->MSmeter->isEnabled());
        EXPECT_TRUE(window->DE3701Server->isListening());
        for (QFrame *p : {window->PLEFT, window->PCENTER, window->PRIGHT})
            EXPECT_EQ(p->palette().color(QPalette::Window), ColorFromBGR(PanelLitColor));
        EXPECT_EQ(window->MessageLines().last(), "Ready!");
    }
    // Two receivers on the line, one address character, the second at address 7;
    // switched on at the first.
    void SwitchOnTheFirstOfTwoReceivers()
    {
        TSimConfig config;
        config.numAddrChars = 1;
        StartSim(config);
        Configure(sim->SlavePath(), 1, false, false, false);
        CommParms.NumRX = 2;
        CommParms.RXAddr[2] = 7;
        window->SaveConfig();
        Click();
        ExpectSwitchedOn();
    }
    // The click that waited is taken: switched off, and no other switch to come.
    void ExpectWaitingClickSwitchedOff()
    {
        ASSERT_TRUE(QTest::qWaitFor([&] { return PanelState == Panel::Off; }, 10000));
        EXPECT_TRUE(LeverOff());
        EXPECT_FALSE(PowerClickWaiting()) << "a second switch to come";
    }

    std::unique_ptr<TReceiverSimulator> sim;
};

TEST_F(PowerSimTest, PowerOnRunsEveryStepInOrder)
{
    struct Case {
        int addrChars;
        bool crc;
        bool lock;
    } cases[] = {{0, false, false}, {0, false, true}, {2, true, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "address chars " << c.addrChars << " crc " << c.crc << " lock " << c.lock);
        TSimConfig config;
        config.numAddrChars = c.addrChars;
        config.crc = c.crc;
        StartSim(config);
        Configure(sim->SlavePath(), c.addrChars, c.crc, c.lock, false);
        window->LogMessage("left over from before");

        Click();

        EXPECT_EQ(sim->Commands(), PowerOnCommands(sim->State().filters, c.lock));
        const QStringList log = window->MessageLines();
        EXPECT_FALSE(log.contains("left over from before"));
        EXPECT_TRUE(
            InOrder(log, {"Serial port opened.", "Receiver reply received.", "Reading RX serial number.",
                          "Reading equipment ID.", "Reading firmware version.", "Reading serial parameters.",
                          "Reading bandwidths list.", "BW list read: found 6 bandwidths.",
                          "Reading RF amplifier status.", "Reading IF gain setting.",
                          "Reading COR/Squelch level.", "Reading RX status.", "Ready!"}))
            << log.join(" | ").toStdString();
        for (const QString &f : FailureLines)
            EXPECT_FALSE(log.contains(f)) << f.toStdString();
        ExpectSwitchedOn();
        EXPECT_EQ(sim->State().remote, c.lock ? 2 : 1);

        // The frames carry the address and, when asked, the CRC (none on the empty wake-up).
        const std::string addr = c.addrChars == 2 ? "05" : "";
        for (const std::string &frame : sim->Frames()) {
            ASSERT_EQ(frame.substr(0, addr.size()), addr) << frame;
            const std::string body = frame.substr(addr.size());
            if (c.crc && !body.empty()) {
                ASSERT_GT(body.size(), 3u);
                EXPECT_EQ(body.substr(body.size() - 3),
                          TDE3701::CalcCRC(addr + body.substr(0, body.size() - 3)))
                    << frame;
            }
        }

        // What was read.
        EXPECT_EQ(RXState.FreqHz, 7000000);
        EXPECT_EQ(window->GetRxstring(), "7000.000");
        EXPECT_EQ(RXSerial, "123456");
        EXPECT_EQ(BWCount, 6);
        EXPECT_EQ(BWList1Count, 2);
        EXPECT_EQ(BWList2Count, 1);
        EXPECT_EQ(BWList3Count, 3);
        EXPECT_EQ(BWTable[0], (TBandwidth{1, 1, 1, 300, 2700, 2400, 1500}));
        EXPECT_EQ(BWTable[2], (TBandwidth{2, 1, 3, -2700, -300, 2400, -1500}));
        EXPECT_EQ(BWTable[6].BWType, -1);
        EXPECT_EQ(BWList3[2], BWTable[5]);
        EXPECT_EQ(SavedRXState.FreqHz, RXState.FreqHz);

        // S-meter off: no level reading, both levels "none".
        EXPECT_FALSE(window->TSmeter->isActive());
        EXPECT_FALSE(window->TSMDISP->isActive());
        EXPECT_FALSE(window->TBITE->isActive());
        EXPECT_FALSE(LevelReadEnabled);
        EXPECT_EQ(RXState.RFLevel, 255);
        EXPECT_EQ(RXState.AFLevel, 255);

        window->SHSWMouseUp();
        ASSERT_EQ(PanelState, Panel::Off);
        window->MSGDblClick();
        sim.reset();
    }
}

TEST_F(PowerSimTest, FilterTablesOfEverySize)
{
    struct Case {
        const char *name;
        std::vector<int> types;
        int list1, list2, list3;
    } cases[] = {
        {"48 filters", std::vector<int>(48, 0), 16, 16, 16},
        {"17 of type 1", std::vector<int>(17, 1), 16, 0, 0},
        {"one of each", {3, 2, 1}, 1, 1, 1},
    };
    cases[0].types.clear();
    for (int i = 0; i < 48; ++i)
        cases[0].types.push_back(1 + i / 16);

    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<TSimFilter> filters;
        std::map<int, int> numbers;
        for (int type : c.types) {
            const int n = ++numbers[type];
            filters.push_back({type, n, n, -0.1 * n, 0.1 * n + 1.0, 0.05 * n});
        }
        StartSim({}, [&](TSimState &s) { s.filters = filters; });
        Configure(sim->SlavePath(), 0, false, true, false);
        Click();

        EXPECT_EQ(sim->Commands(), PowerOnCommands(filters, true));
        const auto count = static_cast<int>(filters.size());
        EXPECT_TRUE(
            window->MessageLines().contains(QString("BW list read: found %1 bandwidths.").arg(count)));
        EXPECT_EQ(BWCount, count);
        EXPECT_EQ(BWList1Count, c.list1);
        EXPECT_EQ(BWList2Count, c.list2);
        EXPECT_EQ(BWList3Count, c.list3);
        ExpectSwitchedOn();
        if (c.types.size() == 17) {
            // The 17th has its details in the table but is in no list.
            EXPECT_EQ(BWTable[16].BWNumber, 17);
            EXPECT_EQ(BWTable[16].FHigh, 2700);
            EXPECT_EQ(BWTable[16].FLow, -1700);
            for (int i = 0; i < BWList1Count; ++i)
                EXPECT_EQ(BWList1[static_cast<std::size_t>(i)].BWNumber, i + 1);
        }
        window->SHSWMouseUp();
        window->MSGDblClick();
        sim.reset();
        BWTable = {};
    }
}

TEST_F(PowerSimTest, SquelchLevelIsReadByPositionBeforeTheStatus)
{
    StartSim({}, [](TSimState &s) { s.corLevel = 128; });
    Configure(sim->SlavePath(), 0, false, true, false);
    RXState.CORLevel = 7;
    int32_t levelBeforeStatus = -1;
    OnLogLine([&](const QString &line) {
        if (line == "Reading RX status.")
            levelBeforeStatus = RXState.CORLevel;
    });
    Click();
    EXPECT_EQ(levelBeforeStatus, 128);
    ExpectSwitchedOn();
}

TEST_F(PowerSimTest, LevelMeterPollsAndDrawsWhenEnabled)
{
    StartSim({}, [](TSimState &s) {
        s.afLevel = 100;   // 4 segments
        s.rfLevel = 98;    // 11 segments
    });
    Configure(sim->SlavePath(), 0, false, true, true);
    Click();
    ExpectSwitchedOn();
    EXPECT_TRUE(window->TSmeter->isActive());
    EXPECT_TRUE(window->TSMDISP->isActive());
    EXPECT_TRUE(LevelReadEnabled);

    // The bar graph shows `segments` lit, the rest dark.
    const auto shows = [&](int segments) {
        for (int i = 1; i <= 12; ++i)
            if (window->SHBars[static_cast<std::size_t>(i)]->isHidden() != (i > segments))
                return false;
        return true;
    };
    // However slowly a busy machine turns the event loop: polls come, one
    // after the other, and the graph is drawn from the level they read.
    RXState.MeterMode = false;
    sim->ClearLog();
    EXPECT_TRUE(QTest::qWaitFor([&] { return sim->Commands().size() >= 2 && shows(4); }, 20000));
    const auto polls = sim->Commands();
    ASSERT_GE(polls.size(), 2u);
    for (const std::string &c : polls)
        EXPECT_EQ(c, "QAFL");
    EXPECT_EQ(RXState.AFLevel, 100) << window->MessageLines().join(" | ").toStdString();

    // The other meter is drawn at the next tick from the level read then.
    RXState.MeterMode = true;
    EXPECT_TRUE(QTest::qWaitFor([&] { return RXState.RFLevel == 98 && shows(11); }, 20000));

    // A poll tick during another exchange does nothing.
    sim->ClearLog();
    BusyFlag = true;
    window->TSmeterTimer();
    BusyFlag = false;
    LevelReadEnabled = false;
    window->TSmeterTimer();
    EXPECT_TRUE(sim->Commands().empty());
}

TEST_F(PowerSimTest, PowerOffHandsTheReceiverBackAndSaves)
{
    StartSim();
    Configure(sim->SlavePath(), 0, false, true, true);
    Click();
    ExpectSwitchedOn();
    ASSERT_FALSE(Exists("Laststate.dat"));
    QFile::remove(HomePath(".Ombrix/Config.xml"));
    QFile::remove(HomePath(".Ombrix/RXChan.dat"));
    RXState.FreqHz = 12345678;
    window->CBXMODE->setCurrentIndex(2);
    FreqWheelBusy = FreqClickBusy = ChanWheelBusy = ChanClickBusy = KnobBusy = true;
    sim->ClearLog();

    Click();

    EXPECT_EQ(sim->Commands(), (std::vector<std::string>{"REM1", "REM0"}));
    EXPECT_EQ(sim->State().remote, 0);
    EXPECT_EQ(PanelState, Panel::Off);
    EXPECT_EQ(SerHandle, 0);
    EXPECT_EQ(window->Port(), nullptr);
    EXPECT_FALSE(BusyFlag);
    EXPECT_TRUE(LeverOff());
    EXPECT_TRUE(Exists("Config.xml"));
    EXPECT_TRUE(Exists("RXChan.dat"));
    ASSERT_TRUE(Exists("Laststate.dat"));
    QFile last(HomePath(".Ombrix/Laststate.dat"));
    ASSERT_TRUE(last.open(QIODevice::ReadOnly));
    EXPECT_EQ(last.size(), 124);
    const QByteArray image = last.readAll();
    EXPECT_EQ(TRXState::FromImage(
                  std::span<const uint8_t, 124>(reinterpret_cast<const uint8_t *>(image.data()), 124))
                  .FreqHz,
              12345678);

    EXPECT_FALSE(window->TSmeter->isActive());
    EXPECT_FALSE(window->TSMDISP->isActive());
    EXPECT_FALSE(window->TBITE->isActive());
    EXPECT_TRUE(window->TUPDDISP->isActive());   // keeps running
    EXPECT_FALSE(window->MSmeter->isEnabled());
    EXPECT_FALSE(window->MBSCANW->isEnabled());
    EXPECT_EQ(window->CBXMODE->currentIndex(), -1);
    EXPECT_EQ(window->CBXBW->currentIndex(), -1);
    EXPECT_EQ(window->CBXAGC->currentIndex(), -1);
    EXPECT_TRUE(window->LBMASTER->isHidden());
    EXPECT_TRUE(window->RXFreq1M->isHidden());
    EXPECT_TRUE(window->SHBars[1]->isHidden());
    EXPECT_FALSE(window->SHSW->isHidden());
    EXPECT_EQ(window->GetRxstring(), "");
    EXPECT_FALSE(window->BUSB->isEnabled());
    EXPECT_TRUE(window->BREM->isEnabled());
    EXPECT_FALSE(window->DE3701Server->isListening());
    EXPECT_EQ(ClientCount, 0);
    EXPECT_FALSE(FreqWheelBusy || FreqClickBusy || ChanWheelBusy || ChanClickBusy);
    EXPECT_TRUE(KnobBusy);
    KnobBusy = false;
    // Still lit; the state and the filters stay as they were.
    EXPECT_EQ(window->PRIGHT->palette().color(QPalette::Window), ColorFromBGR(PanelLitColor));
    EXPECT_EQ(RXState.FreqHz, 12345678);
    EXPECT_EQ(BWList3Count, 3);

    // The next click powers on again.
    sim->ClearLog();
    Click();
    EXPECT_EQ(sim->Commands(), PowerOnCommands(sim->State().filters, true));
}

// A click while a handler's exchange is flagged busy waits for its end and
// is then taken without another click.
TEST_F(PowerSimTest, ClickWhileBusyIsTakenWhenTheExchangeEnds)
{
    StartSim();
    Configure(sim->SlavePath(), 0, false, false, false);
    Click();
    ASSERT_EQ(PanelState, Panel::Normal);
    sim->ClearLog();
    int retries = 0;
    QObject::connect(Activities().Timer(), &QTimer::timeout, window.get(), [&] { ++retries; });
    BusyFlag = true;
    Click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return retries >= 3; }, 10000));
    EXPECT_EQ(PanelState, Panel::Normal);
    EXPECT_TRUE(LeverOn());
    EXPECT_TRUE(sim->Commands().empty());
    EXPECT_TRUE(PowerClickWaiting());
    BusyFlag = false;
    ExpectWaitingClickSwitchedOff();
    EXPECT_EQ(sim->Commands(), (std::vector<std::string>{"REM1", "REM0"}));
}

TEST_F(PowerSimTest, ClicksInsideARunningSequenceAreTakenAfterIt)
{
    StartSim();
    Configure(sim->SlavePath(), 0, false, false, false);
    int clicks = 0;
    OnLogLine([&](const QString &line) {
        // Between exchanges BusyFlag is clear; a click then must not power off half-way.
        if (line == "Reading COR/Squelch level." || line == "Reading RX status.") {
            ++clicks;
            window->SHSWMouseUp();
        }
    });
    Click();
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(sim->Commands(), PowerOnCommands(sim->State().filters, false));
    ExpectSwitchedOn();
    // The lever showed "on" at both clicks: one switch, to off.
    sim->ClearLog();
    ExpectWaitingClickSwitchedOff();
    EXPECT_EQ(sim->Commands(), (std::vector<std::string>{"REM1", "REM0"}));
}

// A click on the switch while an exchange runs (it processes events when it
// logs) is not lost: the exchange ends undisturbed, then the click is taken,
// once however often the user clicked meanwhile.
TEST_F(PowerSimTest, ClickDuringAnExchangeIsTakenWhenItEnds)
{
    StartSim();
    Configure(sim->SlavePath(), 0, false, false, false);
    struct Case {
        const char *name;
        bool logLink;       // the link logs its frames: every one runs events
        int lostMessages;   // a lossy line: each retry is logged and runs events
        int clicks;
        bool byClient;   // the exchange is a rig-control client's "F"
    };
    const Case cases[] = {
        {"logged exchange", true, 0, 1, false},
        {"retries on a lossy line", false, 2, 1, false},
        {"two clicks", true, 0, 2, false},
        {"rig-control command", true, 0, 1, true},
    };
    int clicksLeft = 0, clicked = 0;
    OnLogLine([&](const QString &) {
        if (clicksLeft > 0 && ReceiverOperationRunning()) {
            --clicksLeft;
            ++clicked;
            // The release arrives among the events the exchange runs.
            QCoreApplication::postEvent(
                window->SHSW, new QMouseEvent(QEvent::MouseButtonRelease, QPointF(3, 3), QPointF(3, 3),
                                              Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
        }
    });
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Click();
        ASSERT_EQ(PanelState, Panel::Normal);
        window->MSHOWC->setChecked(c.logLink);
        sim->ClearLog();
        sim->SetFault(TSimFault::Silence, c.lostMessages);
        clicked = 0;
        clicksLeft = c.clicks;
        std::string exchange;
        TRigTestClient client;
        if (c.byClient) {
            exchange = "F7100000";
            ASSERT_TRUE(client.Connect(window->DE3701Server->serverPort()));
            client.Send("F 7100000\n");
            EXPECT_EQ(client.Line(), "RPRT 0");   // answered before the power-off
        } else {
            exchange = "QALL";
            EXPECT_TRUE(window->Exchange(exchange, "", {.Parse = true}));
            EXPECT_EQ(PanelState, Panel::Normal) << "switched inside the exchange";
        }
        EXPECT_EQ(clicked, c.clicks);
        ExpectWaitingClickSwitchedOff();
        if (HasFatalFailure())
            return;
        std::vector<std::string> commands = sim->Commands();
        ASSERT_FALSE(commands.empty());
        EXPECT_EQ(commands.front(), exchange);
        const std::size_t sent = std::erase(commands, exchange);
        EXPECT_EQ(sent > 1, c.lostMessages > 0) << "sent again only on the lossy line";
        EXPECT_EQ(commands, (std::vector<std::string>{"REM1", "REM0"}));
        window->MSHOWC->setChecked(false);
    }
}

TEST_F(PowerSimTest, ReceiverSelectorSwitchesToTheOtherAddress)
{
    SwitchOnTheFirstOfTwoReceivers();
    ASSERT_EQ(window->SPRXNUM->maximum(), 2);
    ASSERT_EQ(window->SPRXNUM->value(), 1);

    // The simulator answers at the new address once the port is opened again.
    OnLogLine([&](const QString &line) {
        if (line == "Serial port opened.") {
            TSimConfig c = sim->Config();
            c.address = 7;
            sim->SetConfig(c);
        }
    });
    // The program's own changes never switch.
    sim->ClearLog();
    window->SPRXNUM->setValue(2);
    window->SPRXNUM->setValue(1);
    EXPECT_TRUE(sim->Commands().empty());

    QTest::keyClick(window->SPRXNUM, Qt::Key_Up);

    std::vector<std::string> frames = sim->Frames();
    ASSERT_GE(frames.size(), 6u);
    EXPECT_EQ(std::vector<std::string>(frames.begin(), frames.begin() + 4),
              (std::vector<std::string>{"5REM1", "5", "5REM0", "5"}));
    EXPECT_EQ(frames[4], "7");   // the wake-up at the new address
    std::vector<std::string> expected = {"REM1", "REM0"};
    for (const std::string &c : PowerOnCommands(sim->State().filters, false))
        expected.push_back(c);
    EXPECT_EQ(sim->Commands(), expected);
    EXPECT_EQ(CurrentRXNumber, 2);
    EXPECT_EQ(RXAddress, 7);
    EXPECT_EQ(window->SPRXNUM->value(), 2);
    ExpectSwitchedOn();

    QFile cfg(HomePath(".Ombrix/Config.xml"));
    ASSERT_TRUE(cfg.open(QIODevice::ReadOnly));
    const QString xml = QString::fromUtf8(cfg.readAll());
    EXPECT_TRUE(xml.contains(QRegularExpression("CurrentRXNumber[^0-9]*2\\b"))) << xml.toStdString();
}

TEST_F(PowerSimTest, SelectorTurnedDuringAnExchangeDoesNotSwitchInsideIt)
{
    SwitchOnTheFirstOfTwoReceivers();

    // The frame log pumps events inside the exchange; the user turns the selector then.
    window->MSHOWC->setChecked(true);
    int turns = 0;
    OnLogLine([&](const QString &line) {
        if (turns == 0 && line.startsWith("Sent: ")) {
            ++turns;
            QTest::keyClick(window->SPRXNUM, Qt::Key_Up);
        }
    });
    sim->ClearLog();
    window->GetStatus();
    EXPECT_EQ(turns, 1);
    EXPECT_EQ(sim->Commands(), (std::vector<std::string>{"QALL", "QSQU", "QCHAN", "QRFAMP"}));
    EXPECT_EQ(CurrentRXNumber, 1);
    EXPECT_EQ(RXAddress, 5);
    EXPECT_EQ(window->SPRXNUM->value(), 1) << "the selector shows the receiver in use";
    EXPECT_EQ(PanelState, Panel::Normal);
    EXPECT_GT(SerHandle, 0);
}

TEST_F(PowerSimTest, SelectorWithOneReceiverStaysAtOne)
{
    StartSim();
    Configure(sim->SlavePath(), 0, false, false, false);
    Click();
    ExpectSwitchedOn();
    sim->ClearLog();
    window->SPRXNUM->setRange(1, 3);
    QTest::keyClick(window->SPRXNUM, Qt::Key_Up);
    EXPECT_EQ(window->SPRXNUM->value(), 1);
    EXPECT_TRUE(sim->Commands().empty());
    EXPECT_EQ(PanelState, Panel::Normal);
}

TEST_F(PowerSimTest, AddressEntrySwitchesWithTheNewAddress)
{
    TSimConfig config;
    config.numAddrChars = 2;
    StartSim(config);
    Configure(sim->SlavePath(), 2, false, false, false);
    Click();
    ExpectSwitchedOn();
    OnLogLine([&](const QString &line) {
        if (line == "Serial port opened.") {
            TSimConfig c = sim->Config();
            c.address = 42;
            sim->SetConfig(c);
        }
    });
    sim->ClearLog();
    PanelState = Panel::AddrEntry;
    BusyFlag = true;   // whatever was pending
    window->PutAddrString("42");
    window->BENTERClick();
    EXPECT_EQ(sim->Frames()[0], "05REM1");
    EXPECT_EQ(sim->Frames()[4], "42");
    EXPECT_EQ(CommParms.RXAddr[1], 42);
    EXPECT_EQ(RXAddress, 42);
    ExpectSwitchedOn();
}

TEST_F(PowerSimTest, PortThatWillNotOpen)
{
    Configure("/nonexistent/ttyQ9", 0, false, false, false);
    struct Case {
        TDlgResult answer;
        bool exits;
    } cases[] = {{TDlgResult::No, true}, {TDlgResult::Closed, false}};
    for (const Case &c : cases) {
        ResetProcessExit();
        dialogs.shown.clear();
        dialogs.answers = {c.answer};
        Click();
        ASSERT_EQ(dialogs.shown.size(), 1);
        EXPECT_EQ(dialogs.shown[0].title, "Error");
        EXPECT_EQ(
            dialogs.shown[0].text,
            "Unable to open serial port \"/nonexistent/ttyQ9\".\nCheck name and user privileges.\nRetry?");
        EXPECT_EQ(ProcessExitRequested(), c.exits);
        EXPECT_FALSE(BusyFlag);
        EXPECT_EQ(SerHandle, 0);
        // Lever up and Panel::Normal: the next click switches off without the port.
        EXPECT_EQ(PanelState, Panel::Normal);
        EXPECT_TRUE(LeverOn());
        Click();
        EXPECT_EQ(PanelState, Panel::Off);
        EXPECT_TRUE(LeverOff());
        EXPECT_FALSE(Exists("Laststate.dat"));
    }
    ResetProcessExit();
}

// ---------------------------------------------------------------- exit during the power sequences

// The receiver falls silent while on; the user switches off (power-off on the
// silent line) and clicks again while that runs (power-on waits in the queue,
// then runs and fails at the wake-up), and "Really exit?" is answered Yes at
// one of these points.
enum class TExitAt {
    PowerOff,           // inside the power-off, with the power-on click queued
    ClickQueued,        // asked after the power-off, before the queued click is taken
    BeforeThePort,      // in the power-on, before it opens the port
    PortOpened,         // as the port has just opened
    WakeUp,             // in the wake-up of the first attempt
    WakeUpFailureBox,   // inside the wake-up failure question, which is then answered Yes
    PortFailureBox,     // inside the port failure question, which is then answered Yes
    LaterSteps,         // the receiver answered the wake-up; in the filter list read
};

struct TExitCase {
    const char *name;
    TExitAt at;
    int releaseFrames;   // "REM1" frames the exit sends: six attempts on the silent line, none to a closed port
    bool savedAfter;     // the power-off under way still saves its files after the exit's own saves
};

const TExitCase ExitCases[] = {
    {"InThePowerOff", TExitAt::PowerOff, 6, true},
    {"WhileTheClickWaits", TExitAt::ClickQueued, 0, false},
    {"BeforeThePortOpens", TExitAt::BeforeThePort, 0, false},
    {"AsThePortOpens", TExitAt::PortOpened, 6, false},
    {"InTheWakeUp", TExitAt::WakeUp, 6, false},
    {"InTheWakeUpFailureBox", TExitAt::WakeUpFailureBox, 0, false},
    {"InThePortFailureBox", TExitAt::PortFailureBox, 0, false},
    {"InTheLaterSteps", TExitAt::LaterSteps, 1, false},
};

void PrintTo(const TExitCase &c, std::ostream *os) { *os << c.name; }

class PowerExitTest : public PowerSimTest, public ::testing::WithParamInterface<TExitCase> {};

std::string ExitCaseName(const ::testing::TestParamInfo<TExitCase> &i) { return i.param.name; }

// Once the exit is confirmed nothing more is tried: no attempt, no question,
// no port opened, no queued switch taken; the receiver gets what an exit
// gives it, the front-panel release on a port still open and nothing on a
// closed one, and the sequence returns.
TEST_P(PowerExitTest, NothingIsTriedOnceTheExitIsConfirmed)
{
    const TExitAt at = GetParam().at;
    StartSim();
    Configure(sim->SlavePath(), 0, false, false, false);
    Click();
    ExpectSwitchedOn();
    if (HasFatalFailure())
        return;
    sim->SetFault(TSimFault::Silence);

    struct ExitMoment {
        qsizetype boxes;
        qsizetype lines;
        uint64_t sent;
        unsigned openings;
        bool clickWaitsAfter = false;
    };
    std::optional<ExitMoment> atExit;
    const auto exit = [&] {
        if (atExit)
            return;
        atExit = ExitMoment{dialogs.shown.size(), window->MessageLines().size(), window->CommandsSent(),
                            window->PortOpening()};
        window->close();   // as the window manager closes it; the scripted box answers Yes
        atExit->clickWaitsAfter = PowerClickWaiting();
        QFile::remove(HomePath(".Ombrix/Laststate.dat"));   // saved by the exit before it asked
    };
    int queueTries = 0;
    QObject::connect(Activities().Timer(), &QTimer::timeout, window.get(), [&] { ++queueTries; });
    // Every other question is answered Yes, as the user did; a run gone wrong
    // must not retry for ever.
    dialogs.onShow = [&](const TScriptedDialogs::TShown &box) {
        if (dialogs.shown.size() > 8) {
            dialogs.answers = {TDlgResult::Closed};
            return;
        }
        if (box.text == "Really exit?" && at == TExitAt::ClickQueued) {
            // The box's own event loop runs while the user reads it: the
            // queue tries the waiting click meanwhile.
            const int from = queueTries;
            EXPECT_TRUE(
                QTest::qWaitFor([&] { return queueTries >= from + 3 || !PowerClickWaiting(); }, 30000));
        }
        if ((at == TExitAt::WakeUpFailureBox && box.text == "Failed to initialize communications.\nRetry?") ||
            (at == TExitAt::PortFailureBox && box.text.startsWith("Unable to open serial port")))
            exit();
    };

    // A log line marks the point; the act comes in the event pump after it.
    std::function<void()> atPump;
    bool clicked = false;
    OnLogLine([&](const QString &line) {
        if (atPump)
            return;
        const bool inPowerOff =
            Activities().Running(TActivity::PowerSequence) && PanelState != Panel::Off && LeverOff();
        if (inPowerOff) {
            if (!clicked) {
                // The lever is down: this click asks for power-on, which waits.
                atPump = [&] {
                    clicked = true;
                    // The power-off saves the port name, the power-on reads it.
                    if (at == TExitAt::PortFailureBox)
                        CommParms.PortName = "/nonexistent/ttyQ9";
                    window->SHSWMouseUp();
                };
            } else if (at == TExitAt::PowerOff) {
                atPump = exit;
            }
            return;
        }
        if (!clicked || !LeverOn())
            return;
        if (line == "Serial port opened." && at == TExitAt::LaterSteps)
            sim->SetFault(TSimFault::None);
        if ((at == TExitAt::BeforeThePort &&
             line == "No channels file found; consider updating channels list.") ||
            (at == TExitAt::PortOpened && line == "Serial port opened.") ||
            (at == TExitAt::LaterSteps && line == "Reading bandwidths list."))
            atPump = exit;
    });
    const TEventProbe probe([&] {
        if (atPump)
            std::exchange(atPump, nullptr)();
        if (at == TExitAt::WakeUp && clicked && Activities().Running(TActivity::WakeUp))
            exit();
    });

    window->SHSWMouseUp();   // the switch: power-off on the silent line
    ASSERT_TRUE(clicked);
    ASSERT_EQ(PanelState, Panel::Off);
    if (at == TExitAt::BeforeThePort) {
        ASSERT_TRUE(QFile::remove(HomePath(".Ombrix/RXChan.dat")));
    }
    if (at == TExitAt::ClickQueued) {
        ASSERT_TRUE(PowerClickWaiting());
        exit();
    }
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return atExit && !Activities().Running(TActivity::PowerSequence) && !PowerClickWaiting(); },
        60000));

    EXPECT_TRUE(ProcessExitRequested());
    QStringList asked;
    for (qsizetype i = atExit->boxes; i < dialogs.shown.size(); ++i)
        asked << dialogs.shown[i].text;
    EXPECT_EQ(asked, QStringList{"Really exit?"}) << "asked after the exit";
    EXPECT_FALSE(atExit->clickWaitsAfter) << "the waiting click outlived the exit";
    EXPECT_EQ(Exists("Laststate.dat"), GetParam().savedAfter) << "the last state saved after the exit";
    EXPECT_EQ(window->PortOpening(), atExit->openings) << "the port opened again after the exit";
    EXPECT_EQ(window->Port(), nullptr);
    EXPECT_EQ(SerHandle, 0);
    const int releaseFrames = GetParam().releaseFrames;
    EXPECT_EQ(window->CommandsSent() - atExit->sent, releaseFrames > 0 ? 1u : 0u);
    const auto trailingReleases = [&] {
        const std::vector<std::string> c = sim->Commands();
        const auto last =
            std::find_if(c.rbegin(), c.rend(), [](const std::string &s) { return s != "REM1"; });
        return static_cast<int>(last - c.rbegin());
    };
    (void)QTest::qWaitFor([&] { return trailingReleases() >= releaseFrames; }, 10000);
    EXPECT_EQ(trailingReleases(), releaseFrames) << "what the receiver got last";
    // After the exit the pane shows at most the failures of a release or a
    // local-control command on the silent line: no step of the power-on.
    const QStringList pane = window->MessageLines();
    ASSERT_GE(pane.size(), atExit->lines) << "the pane was cleared for another attempt";
    for (qsizetype i = atExit->lines; i < pane.size(); ++i)
        EXPECT_TRUE(pane[i].startsWith("Command not acknowledged") || pane[i] == "Command failed.")
            << pane[i].toStdString();
    EXPECT_FALSE(BusyFlag);
    EXPECT_TRUE(window->LBMASTER->isHidden()) << "the panel was lit after the exit";
    EXPECT_FALSE(window->DE3701Server->isListening());
}

INSTANTIATE_TEST_SUITE_P(ExitPoints, PowerExitTest, ::testing::ValuesIn(ExitCases), ExitCaseName);

// The switch to another receiver is a power-off and a power-on in one: an
// exit confirmed in its power-off leaves out the power-on.
TEST_F(PowerSimTest, ExitInTheReceiverSwitchLeavesOutItsPowerOn)
{
    SwitchOnTheFirstOfTwoReceivers();
    if (HasFatalFailure())
        return;
    sim->SetFault(TSimFault::Silence);
    sim->ClearLog();
    unsigned openings = 0;
    const TEventProbe probe([&] {
        if (openings == 0 && Activities().Running(TActivity::PowerSequence)) {
            openings = window->PortOpening();
            window->close();   // the scripted box answers Yes
        }
    });
    QTest::keyClick(window->SPRXNUM, Qt::Key_Up);

    ASSERT_NE(openings, 0u) << "no exit in the power-off";
    EXPECT_TRUE(ProcessExitRequested());
    EXPECT_TRUE(LeverOff()) << "its power-on began";
    EXPECT_EQ(window->PortOpening(), openings) << "the port opened again for the power-on";
    EXPECT_EQ(window->Port(), nullptr);
    for (const TScriptedDialogs::TShown &box : dialogs.shown)
        EXPECT_EQ(box.text, "Really exit?");
    for (const std::string &frame : sim->Frames())
        EXPECT_FALSE(frame.starts_with('7')) << "sent to the other receiver: " << frame;
    EXPECT_FALSE(Activities().Running(TActivity::PowerSequence));
    EXPECT_FALSE(window->DE3701Server->isListening());
}

// ---------------------------------------------------------------- fake port

// A receiver behind the fake port: acknowledges each command frame and
// answers the poll after it from a table; without addressing and CRC.
class TScriptedReceiver {
public:
    std::map<std::string, std::string> replies;
    std::vector<std::string> commands;
    bool silent = false;

    std::string operator()(const std::string &written)
    {
        const std::string body = written.size() >= 2 ? written.substr(1, written.size() - 2) : std::string();
        const bool poll = awaitingPoll;
        awaitingPoll = !awaitingPoll;
        if (silent)
            return {};
        if (poll)
            return "\n" + pending + "\r";
        commands.push_back(body);
        const auto it = replies.find(body);
        pending = it == replies.end() ? std::string() : it->second;
        return "\n\r";
    }

private:
    bool awaitingPoll = false;
    std::string pending;
};

class PowerFakeTest : public PowerFixture {
protected:
    void SetUp() override
    {
        PowerFixture::SetUp();
        FakeLine = std::make_shared<TFakeLine>();
        receiver = std::make_shared<TScriptedReceiver>();
        receiver->replies = {
            {"QSN", "SN\"777\";"},
            {"QBWL", "BWL1,01,2,01,3,01,;"},
            {"QBCON1,1", "BCON1,01,1,0.300K,2.700K,1.500K;"},
            {"QBCON2,1", "BCON2,01,2,-2.700K,-0.300K,-1.500K;"},
            {"QBCON3,1", "BCON3,01,3,-3.000K,3.000K,0.000K;"},
            {"QCORL", "CORL128;"},
            {"QALL", "F5000000;M3;"},
        };
        FakeLine->respond = [r = receiver](const std::string &w) { return (*r)(w); };
        portGuard = std::make_unique<TPortFactoryGuard>(&MakeFakePort);
        Configure("/dev/fake0", 0, false, true, false);
    }
    void TearDown() override
    {
        window.reset();
        portGuard.reset();
        FakeLine.reset();
        PowerFixture::TearDown();
    }

    TFakeClock clock;
    std::unique_ptr<TPortFactoryGuard> portGuard;
    TClockGuard clockGuard{&clock};
    std::shared_ptr<TScriptedReceiver> receiver;
};

TEST_F(PowerFakeTest, WakeUpFailureRetriesOnYesWithAClearedPane)
{
    receiver->silent = true;
    QStringList paneAtQuestion;
    dialogs.answers = {TDlgResult::Yes};
    dialogs.onShow = [&](const TScriptedDialogs::TShown &) {
        paneAtQuestion = window->MessageLines();
        receiver->silent = false;   // the receiver comes up meanwhile
    };
    Click();

    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_EQ(dialogs.shown[0].title, "Error");
    EXPECT_EQ(dialogs.shown[0].text, "Failed to initialize communications.\nRetry?");
    // The port was flushed and closed before the question.
    EXPECT_TRUE(paneAtQuestion.contains("Command failed."));
    // The retry starts with a cleared pane and completes.
    const QStringList log = window->MessageLines();
    EXPECT_FALSE(log.contains("Command failed.")) << log.join(" | ").toStdString();
    EXPECT_EQ(log.count("Serial port opened."), 1);
    EXPECT_EQ(log.last(), "Ready!");
    EXPECT_EQ(PanelState, Panel::Normal);
    EXPECT_FALSE(BusyFlag);
    EXPECT_EQ(FakeLine->Count(TFakeLine::TKind::Open), 2);
    // The first power-on of the run never loaded the last state: not written.
    EXPECT_FALSE(Exists("Laststate.dat"));
    EXPECT_EQ(RXState.FreqHz, 5000000);
}

TEST_F(PowerFakeTest, ExitDuringTheWakeUpAsksNoRetry)
{
    receiver->silent = true;
    dialogs.answers = {TDlgResult::Yes};   // "Really exit?"
    bool asked = false;
    OnLogLine([&](const QString &line) {
        if (line == "Command failed." && !asked) {
            asked = true;
            window->MExitClick();
        }
    });
    Click();

    ASSERT_TRUE(asked);
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_EQ(dialogs.shown[0].text, "Really exit?");
    EXPECT_TRUE(ProcessExitRequested());
    EXPECT_EQ(FakeLine->Count(TFakeLine::TKind::Open), 1) << "no retry opened the port again";
    EXPECT_EQ(SerHandle, 0);
}

TEST_F(PowerFakeTest, RetryAfterAnEarlierLoadSavesTheLastState)
{
    Click();
    ASSERT_EQ(PanelState, Panel::Normal);
    Click();
    ASSERT_EQ(PanelState, Panel::Off);
    ASSERT_TRUE(QFile::remove(HomePath(".Ombrix/Laststate.dat")));

    receiver->silent = true;
    bool writtenBeforeRetry = false;
    dialogs.answers = {TDlgResult::Yes};
    dialogs.onShow = [&](const TScriptedDialogs::TShown &) { receiver->silent = false; };
    OnLogLine([&](const QString &line) {
        if (line == "Serial port opened." && !dialogs.shown.isEmpty())
            writtenBeforeRetry = Exists("Laststate.dat");
    });
    Click();
    EXPECT_TRUE(writtenBeforeRetry);
    EXPECT_EQ(PanelState, Panel::Normal);
}

TEST_F(PowerFakeTest, PortOpenFailureRetriesOnYes)
{
    FakeLine->openOk = false;
    dialogs.answers = {TDlgResult::Yes};
    dialogs.onShow = [&](const TScriptedDialogs::TShown &) { FakeLine->openOk = true; };
    Click();
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_EQ(dialogs.shown[0].text,
              "Unable to open serial port \"/dev/fake0\".\nCheck name and user privileges.\nRetry?");
    EXPECT_EQ(FakeLine->Count(TFakeLine::TKind::Open), 2);
    EXPECT_EQ(window->MessageLines().last(), "Ready!");
    EXPECT_EQ(PanelState, Panel::Normal);
    EXPECT_EQ(SerHandle, 7);
}

TEST_F(PowerFakeTest, WakeUpFailureAnswers)
{
    receiver->silent = true;
    dialogs.answers = {TDlgResult::No};
    Click();
    EXPECT_TRUE(ProcessExitRequested());
    ResetProcessExit();
    PanelState = Panel::Off;

    // Closed without an answer: lever up, port closed; the next click switches
    // off without a byte on the line.
    dialogs.shown.clear();
    dialogs.answers = {TDlgResult::Closed};
    Click();
    EXPECT_FALSE(ProcessExitRequested());
    EXPECT_EQ(dialogs.shown.size(), 1);
    EXPECT_EQ(PanelState, Panel::Normal);
    EXPECT_EQ(SerHandle, 0);
    EXPECT_TRUE(LeverOn());
    EXPECT_FALSE(BusyFlag);
    FakeLine->events.clear();
    Click();
    EXPECT_TRUE(FakeLine->events.empty());
    EXPECT_EQ(PanelState, Panel::Off);
    EXPECT_TRUE(LeverOff());
    EXPECT_TRUE(Exists("Config.xml"));
    EXPECT_FALSE(Exists("Laststate.dat"));
}

TEST_F(PowerFakeTest, PowerOffDropsTheLinesAndCloses)
{
    Click();
    ASSERT_EQ(PanelState, Panel::Normal);
    FakeLine->events.clear();
    Click();
    using K = TFakeLine::TKind;
    std::vector<K> tail;
    for (const auto &e : FakeLine->events)
        if (e.kind == K::FlushInput || e.kind == K::FlushOutput || e.kind == K::RTS || e.kind == K::DTR ||
            e.kind == K::Close)
            tail.push_back(e.kind);
    ASSERT_GE(tail.size(), 5u);
    EXPECT_EQ(std::vector<K>(tail.end() - 5, tail.end()),
              (std::vector<K>{K::FlushInput, K::FlushOutput, K::RTS, K::DTR, K::Close}));
    EXPECT_FALSE(FakeLine->rts);
    EXPECT_FALSE(FakeLine->dtr);
    EXPECT_EQ(receiver->commands.back(), "REM0");
}

TEST_F(PowerFakeTest, SquelchLevelReply)
{
    struct Case {
        const char *reply;
        int32_t level;
        bool complaint;
    } cases[] = {{"CORL128;", 128, false}, {"SQU1;", 77, false}, {"CORLx9z;", 77, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.reply);
        receiver->replies["QCORL"] = c.reply;
        RXState.CORLevel = 77;
        Click();
        EXPECT_EQ(RXState.CORLevel, c.level);
        EXPECT_EQ(window->MessageLines().contains("ParseStatus failed."), c.complaint);
        EXPECT_EQ(window->MessageLines().last(), "Ready!");
        EXPECT_EQ(PanelState, Panel::Normal);
        Click();
        QFile::remove(HomePath(".Ombrix/Laststate.dat"));
    }
}

TEST_F(PowerFakeTest, UnreadableFiltersAreSkipped)
{
    receiver->replies["QBCON1,1"] = "BCON1,01,1,abcK,2.700K,1.500K;";
    receiver->replies["QBCON2,1"] = "";   // no details: nothing said
    Click();
    EXPECT_EQ(BWCount, 3);
    EXPECT_EQ(BWList1Count, 0);
    EXPECT_EQ(BWList2Count, 0);
    EXPECT_EQ(BWList3Count, 1);
    EXPECT_EQ(BWTable[0], (TBandwidth{1, 1, 0, 0, 0, 0, 0}));
    EXPECT_EQ(window->MessageLines().count("ParseStatus failed."), 1);
    EXPECT_TRUE(window->MessageLines().contains("BW list read: found 3 bandwidths."));
    EXPECT_FALSE(BusyFlag);
    EXPECT_EQ(PanelState, Panel::Normal);
    EXPECT_TRUE(window->BUSB->isEnabled());
    EXPECT_EQ(window->MessageLines().last(), "Ready!");
}

TEST_F(PowerFakeTest, FailedFilterListAsksEveryEntryAsZero)
{
    receiver->replies["QBWL"] = "ERR1,\"QBWL\",\"busy\";";
    Click();
    int zeroQueries = 0;
    for (const std::string &c : receiver->commands)
        zeroQueries += c == "QBCON0,0";
    EXPECT_EQ(zeroQueries, 48);
    EXPECT_EQ(BWCount, 48);
    EXPECT_EQ(BWList1Count + BWList2Count + BWList3Count, 0);
    EXPECT_TRUE(window->MessageLines().contains("ParseStatus failed."));
    EXPECT_EQ(PanelState, Panel::Normal);
}

}   // namespace

// ---------------------------------------------------------------- failure boxes as the user meets them

TEST_F(PowerFakeTest, FailureBoxesDismissedWithoutAnAnswerLeaveTheProgramRunning)
{
    const TDialogsGuard realBoxes(nullptr);
    const auto escape = [](QMessageBox *box) { QTest::keyClick(box, Qt::Key_Escape); };
    const auto closeWindow = [](QMessageBox *box) { box->close(); };
    struct Case {
        const char *what;
        bool portOpens;
        std::function<void(QMessageBox *)> dismiss;
    } cases[] = {
        {"port box, Escape", false, escape},
        {"port box, window closed", false, closeWindow},
        {"wake-up box, Escape", true, escape},
        {"wake-up box, window closed", true, closeWindow},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ResetProcessExit();
        FakeLine->openOk = c.portOpens;
        receiver->silent = true;
        QString asked;
        WhenABoxShows([&](QMessageBox *box) {
            asked = box->text();
            c.dismiss(box);
        });
        Click();
        EXPECT_TRUE(asked.endsWith("Retry?")) << asked.toStdString();
        EXPECT_FALSE(ProcessExitRequested());
        EXPECT_EQ(PanelState, Panel::Normal);
        EXPECT_TRUE(LeverOn());
        EXPECT_FALSE(BusyFlag);
        EXPECT_EQ(SerHandle, 0);
        Click();   // the next click powers off
        EXPECT_EQ(PanelState, Panel::Off);
        EXPECT_FALSE(ProcessExitRequested());
    }
}

TEST_F(PowerFakeTest, YesAgainAndAgainRetriesWithoutNesting)
{
    FakeLine->openOk = false;
    constexpr int questions = 300;
    std::vector<std::uintptr_t> frames;
    QStringList paneAtFirst;
    dialogs.onShow = [&](const TScriptedDialogs::TShown &) {
        // The same depth of the stack at every question: no retry inside another.
        frames.push_back(reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0)));
        if (frames.size() == 1)
            paneAtFirst = window->MessageLines();
        EXPECT_EQ(window->MessageLines(), paneAtFirst) << "each retry starts with a cleared pane";
        if (frames.size() == questions)
            FakeLine->openOk = true;
        dialogs.answers = {TDlgResult::Yes};
    };
    Click();
    ASSERT_EQ(frames.size(), static_cast<std::size_t>(questions));
    EXPECT_EQ(frames.front(), frames.back());
    EXPECT_EQ(FakeLine->Count(TFakeLine::TKind::Open), questions + 1);
    EXPECT_EQ(PanelState, Panel::Normal);
    EXPECT_EQ(window->MessageLines().last(), "Ready!");
    EXPECT_FALSE(ProcessExitRequested());
}

TEST_F(PowerSimTest, ClickDuringTheFirstShowingDoesNotLeaveABlankPanel)
{
    StartSim();
    Configure(sim->SlavePath(), 0, false, false, false);
    // A new window whose first showing is still to come, with a click on the
    // switch waiting in the event queue.
    window.reset();
    CreateWindow();
    QCoreApplication::postEvent(window->SHSW,
                                new QMouseEvent(QEvent::MouseButtonRelease, QPointF(3, 3), QPointF(3, 3),
                                                Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
    window->show();
    QTest::qWait(50);
    if (PanelState != Panel::Off)
        FAIL() << "the click ran inside the first showing";
    Click();
    ExpectSwitchedOn();
    for (TLabel *digit : window->RXFreqLabels)
        EXPECT_FALSE(digit->isHidden()) << digit->objectName().toStdString();
    EXPECT_FALSE(window->LBDISPLINE1->isHidden());
    EXPECT_FALSE(window->LBDISPLINE2->isHidden());
}

// ---------------------------------------------------------------- the panel as it looks

TEST_F(PowerSimTest, LeverOffIsTheBottomOfTheSlotAtStartAfterPowerOffAndAfterResizes)
{
    StartSim();
    Configure(sim->SlavePath(), 0, false, false, false);
    EXPECT_TRUE(LeverOff()) << "at start";
    const QSize sizes[] = {{1234, 411}, {811, 271}, {1500, 600}};
    for (const QSize &s : sizes) {
        window->resize(s);
        QTest::qWait(20);
        EXPECT_TRUE(LeverOff()) << "switched off, " << s.width() << "x" << s.height();
    }
    Click();
    ExpectSwitchedOn();
    window->resize(1077, 360);
    QTest::qWait(20);
    EXPECT_TRUE(LeverOn());
    Click();
    EXPECT_TRUE(LeverOff()) << "after power-off";
    for (const QSize &s : sizes) {
        window->resize(s);
        QTest::qWait(20);
        EXPECT_TRUE(LeverOff()) << "after power-off, " << s.width() << "x" << s.height();
    }
}

TEST_F(PowerSimTest, TopBarAndKnobLabelsStayWhiteInEveryDisplayColour)
{
    StartSim();
    Configure(sim->SlavePath(), 0, false, false, false);
    const struct {
        void (TDE3701::*choose)();
        QColor display;
    } colours[] = {{&TDE3701::MBlackClick, QColor(0, 0, 0)},
                   {&TDE3701::MBlueClick, QColor(0, 0, 255)},
                   {&TDE3701::MYellowClick, QColor(255, 253, 0)}};
    for (const auto &c : colours) {
        (window.get()->*c.choose)();
        Click();
        ExpectSwitchedOn();
        for (QWidget *white : std::initializer_list<QWidget *>{window->LBHFREC, window->LBRAXXXX,
                                                               window->LBBITE, window->LBIFGSQ})
            EXPECT_EQ(white->palette().color(QPalette::WindowText), QColor(Qt::white))
                << white->objectName().toStdString() << " with " << c.display.name().toStdString();
        EXPECT_EQ(window->RXFreq1K->palette().color(QPalette::WindowText), c.display);
        EXPECT_EQ(window->LBDISPLINE1->palette().color(QPalette::WindowText), c.display);
        Click();
    }
}
