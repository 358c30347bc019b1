// The server-address dialog restarting the rig-control server and saving its
// address, and the receiver-information window.
#include <QAction>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTcpServer>
#include <QTest>
#include <tuple>

#include "core/program/xmlconfig.h"
#include "core/rigctl/serverconfig.h"
#include "tests/support/mainwindow_fixture.h"
#include "tests/support/rigclient.h"
#include "tests/support/sim_link.h"
#include "tools/sim/receiversimulator.h"
#include "windows/urxinfo.h"
#include "windows/utcp.h"

namespace {

// Starts each test with a shown main window, a server-address dialog, and a free loopback port
// stored as the server port and saved, so the config file has a known baseline; the receiver stays
// off until SwitchedOn.
class TcpDialogTest : public MainWindowFixture {
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        ShowNewWindow();
        // A fatal failure in ShowNewWindow leaves no usable window, so the rest of SetUp is
        // skipped.
        if (HasFatalFailure())
            return;
        dialog = std::make_unique<TFTCP>();
        oldPort = FreeLoopbackPort();
        // A zero port means no free port was found.
        ASSERT_NE(oldPort, 0);
        TCPServerPort = oldPort;
        window->SaveConfig();
        dialogs.shown.clear();
        RXState.FreqHz = 7000000;
    }
    void TearDown() override
    {
        // The window can be null when SetUp returned early.
        if (window)
            window->StopServer();
        PanelState = Panel::Off;
        dialog.reset();
        window.reset();
        sim.reset();
        MainWindowFixture::TearDown();
        ResetServerConfig();
    }
    // The receiver on and the server listening, as after power-on.
    void SwitchedOn()
    {
        PanelState = Panel::Normal;
        window->StartServer();
        ASSERT_TRUE(window->DE3701Server->isListening());
    }
    void Apply(const QString &text)
    {
        // The dialog is reached through the menu entry, which fills the edit; the test's text then
        // replaces it before OK is clicked.
        window->MTCPClick();   // the menu entry fills the edit and shows the dialog
        ASSERT_TRUE(dialog->isVisible());
        dialog->EDADDPORT->setText(text);
        dialog->BOK->click();
    }
    QByteArray ConfigBytes() const
    {
        QFile f(HomePath(".Ombrix/Config.xml"));
        // An empty array stands for a missing or unreadable file, so before-and-after comparisons
        // still work.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    TXMLConfig Config() const
    {
        TXMLConfig c;
        EXPECT_TRUE(c.LoadFromFile(HomePath(".Ombrix/Config.xml")));
        return c;
    }
    // True when a test client cannot connect to the port within the 1000 timeout passed to
    // Connect.
    static bool Refused(uint16_t port)
    {
        TRigTestClient probe;
        return !probe.Connect(port, 1000);
    }

    std::unique_ptr<TFTCP> dialog;
    std::unique_ptr<TReceiverSimulator> sim;
    uint16_t oldPort = 0;
};

TEST_F(TcpDialogTest, MenuEntryShowsTheCurrentAddress)
{
    window->MTCPClick();
    EXPECT_EQ(dialog->EDADDPORT->text(), "127.0.0.1:" + QString::number(oldPort));
    EXPECT_EQ(dialog->windowTitle(), "Enter address:port");
}

TEST_F(TcpDialogTest, NewPortWhileOnRestartsTheServerThereAndDropsTheClients)
{
    SwitchedOn();
    TRigTestClient before;
    ASSERT_TRUE(before.Connect(oldPort));
    // Waits until the server has registered the client, so the restart has a connection to drop.
    ASSERT_TRUE(QTest::qWaitFor([] { return ClientCount == 1; }, 5000));
    const uint16_t newPort = FreeLoopbackPort();
    ASSERT_NE(newPort, 0);

    Apply("127.0.0.1:" + QString::number(newPort));

    EXPECT_FALSE(dialog->isVisible());
    EXPECT_TRUE(dialogs.shown.isEmpty());
    EXPECT_TRUE(before.WaitClosed());   // connected clients are dropped
    EXPECT_EQ(ClientCount, 0);
    TRigTestClient after;
    ASSERT_TRUE(after.Connect(newPort));
    // "f" asks for the frequency; the new server answers with the 7000000 set in SetUp.
    EXPECT_EQ(after.Ask("f"), "7000000");
    EXPECT_TRUE(Refused(oldPort));
    const TXMLConfig c = Config();
    EXPECT_EQ(c.GetValue("ProgramConfig", "TCPServerHost", ""), "127.0.0.1");
    EXPECT_EQ(c.GetValue("ProgramConfig", "TCPServerPort", 0), newPort);
}

TEST_F(TcpDialogTest, NewPortWhileOffWaitsForTheNextPowerOn)
{
    // A simulator behind the serial link lets the later power-on succeed; the settings are saved
    // because power-on reads the file.
    sim = std::make_unique<TReceiverSimulator>(TSimConfig{});
    ASSERT_TRUE(sim->Start());
    UseSimulatorLink(sim->SlavePath());
    CommParms.Protocol = 0;
    window->MSmeter->setChecked(false);
    window->SaveConfig();
    const uint16_t newPort = FreeLoopbackPort();

    Apply("127.0.0.1:" + QString::number(newPort));
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_FALSE(window->DE3701Server->isListening());
    EXPECT_EQ(Config().GetValue("ProgramConfig", "TCPServerPort", 0), newPort);

    window->SHSWMouseUp();   // power-on reads the file and listens there
    ASSERT_EQ(PanelState, Panel::Normal) << window->MessageLines().join(" | ").toStdString();
    TRigTestClient c;
    ASSERT_TRUE(c.Connect(newPort));
    EXPECT_EQ(c.Ask("f"), std::to_string(RXState.FreqHz));
    EXPECT_TRUE(Refused(oldPort));
    window->SHSWMouseUp();
}

TEST_F(TcpDialogTest, MissingColonBadPortOrHostChangesNothing)
{
    SwitchedOn();
    const QByteArray file = ConfigBytes();
    QList<QColor> colourDuringBox;
    // Runs while a message box is shown, capturing the edit's text colour at that moment: red
    // during the box, black again after it.
    dialogs.onShow = [&](const TScriptedDialogs::TShown &) {
        colourDuringBox << dialog->EDADDPORT->palette().color(QPalette::Text);
    };

    Apply("localhost");
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_EQ(dialogs.shown[0].text, "Invalid syntax, use address:port");
    EXPECT_EQ(colourDuringBox.value(0), QColor(Qt::red));
    EXPECT_EQ(dialog->EDADDPORT->palette().color(QPalette::Text), QColor(Qt::black));
    // Without a colon the edit is emptied, while the refused entries below are kept for
    // correcting.
    EXPECT_TRUE(dialog->EDADDPORT->text().isEmpty());
    EXPECT_TRUE(dialog->isVisible());

    const QString wholeNumber = "Invalid port: use address:port with a whole number as the port";
    const QString portRange = "Invalid port: use address:port with a port from 1 to 65535";
    const QString badHost =
        "Invalid address: use an IP address such as 127.0.0.1, or localhost, before the colon";
    // Ports that are not a plain number, including empty and an extra colon, get the whole-number
    // message; numbers outside 1 to 65535, including 0, -1 and one too large for 32 bits, get the
    // range message. Hosts that are empty, have an octet over 255, are names other than localhost,
    // or are not ASCII get the address message.
    const std::pair<QString, QString> refused[] = {
        {"10.0.0.1:abc", wholeNumber},
        {"10.0.0.1:", wholeNumber},
        {"10.0.0.1:45:38", wholeNumber},
        {"10.0.0.1:99999999999", portRange},
        {"127.0.0.1:99999", portRange},
        {"127.0.0.1:65536", portRange},
        {"127.0.0.1:0", portRange},
        {"127.0.0.1:-1", portRange},
        {":4538", badHost},
        {"256.1.1.1:4538", badHost},
        {"rig.example:4538", badHost},
        {QString::fromUtf8("höst:4538"), badHost},
    };
    for (const auto &[bad, message] : refused) {
        dialogs.shown.clear();
        colourDuringBox.clear();
        Apply(bad);
        ASSERT_EQ(dialogs.shown.size(), 1) << bad.toStdString();
        EXPECT_EQ(dialogs.shown[0].text, message) << bad.toStdString();
        EXPECT_EQ(colourDuringBox.value(0), QColor(Qt::red)) << bad.toStdString();
        EXPECT_EQ(dialog->EDADDPORT->text(), bad);   // kept, to be corrected
        EXPECT_TRUE(dialog->isVisible());
    }
    // After every refusal the globals, the file's bytes and the listening port are all as before.
    EXPECT_EQ(TCPServerHost, "127.0.0.1");
    EXPECT_EQ(TCPServerPort, oldPort);
    EXPECT_EQ(ConfigBytes(), file);
    EXPECT_TRUE(window->DE3701Server->isListening());
    EXPECT_EQ(window->DE3701Server->serverPort(), oldPort);
}

TEST_F(TcpDialogTest, RefusedAddressWhileOffLeavesTheNextPowerOnAsItWas)
{
    const QByteArray file = ConfigBytes();
    // Validation is the same while the receiver is off, and nothing is saved or started.
    for (const QString bad : {"127.0.0.1:99999", ":4538", "256.1.1.1:4538"}) {
        dialogs.shown.clear();
        Apply(bad);
        EXPECT_EQ(dialogs.shown.size(), 1) << bad.toStdString();
        EXPECT_TRUE(dialog->isVisible());
    }
    EXPECT_EQ(TCPServerHost, "127.0.0.1");
    EXPECT_EQ(TCPServerPort, oldPort);
    EXPECT_EQ(ConfigBytes(), file);
    EXPECT_FALSE(window->DE3701Server->isListening());

    // localhost and a port at either end of the range are taken.
    for (const auto &[text, host, port] :
         {std::tuple{"localhost:65535", "localhost", 65535}, std::tuple{"0.0.0.0:1", "0.0.0.0", 1}}) {
        dialogs.shown.clear();
        Apply(text);
        EXPECT_TRUE(dialogs.shown.isEmpty()) << text;
        EXPECT_FALSE(dialog->isVisible()) << text;
        EXPECT_EQ(TCPServerHost, host);
        EXPECT_EQ(TCPServerPort, port);
        EXPECT_EQ(Config().GetValue("ProgramConfig", "TCPServerPort", -1), port) << text;
        EXPECT_EQ(Config().GetValue("ProgramConfig", "TCPServerHost", "x"), host) << text;
    }
}

TEST_F(TcpDialogTest, FailedRestartIsLoggedAndTheReceiverStaysOn)
{
    SwitchedOn();
    QTcpServer squatter;
    // Holds a port so that the server's restart on it cannot listen.
    ASSERT_TRUE(squatter.listen(QHostAddress::LocalHost, 0));
    window->MSGDblClick();

    Apply("127.0.0.1:" + QString::number(squatter.serverPort()));
    EXPECT_TRUE(window->MessageLines().contains("DE3701server socket: listen() failed."));
    EXPECT_EQ(PanelState, Panel::Normal);
    EXPECT_FALSE(dialog->isVisible());
    // The new port is saved even though listening on it failed.
    EXPECT_EQ(Config().GetValue("ProgramConfig", "TCPServerPort", 0), squatter.serverPort());
}

TEST_F(TcpDialogTest, ReceiverInfoWindowKeepsItsTextWhenClosed)
{
    TFRXINFO info;
    EXPECT_EQ(info.windowTitle(), "Receiver Informations");
    EXPECT_EQ(info.size(), QSize(584, 450));
    EXPECT_EQ(info.MEMRXINFO->font().families().value(0), "Noto Mono");
    EXPECT_EQ(FontHeight(info.MEMRXINFO), -16);
    EXPECT_EQ(info.MEMRXINFO->lineWrapMode(), QPlainTextEdit::NoWrap);   // long table lines scroll
    info.MEMRXINFO->setPlainText("Receiver ID    : DE3701");
    info.show();
    // Closing hides the window without clearing its text.
    info.BCLOSE->click();
    EXPECT_FALSE(info.isVisible());
    EXPECT_EQ(info.MEMRXINFO->toPlainText(), "Receiver ID    : DE3701");
}

}   // namespace
