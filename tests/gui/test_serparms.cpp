// The communication-parameter dialog: every link setting with its control,
// the receivers' addresses with the "??" rule, OK storing CommParms and
// writing "Config.xml", and the next power-on using what was written.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTcpServer>
#include <QTest>

#include "core/program/xmlconfig.h"
#include "core/rigctl/serverconfig.h"
#include "tests/support/mainwindow_fixture.h"
#include "tests/support/sim_link.h"
#include "tools/sim/receiversimulator.h"
#include "windows/stringgrid.h"
#include "windows/userparms.h"

namespace {

// SetUp shows a fresh main window, builds the parameter dialog and empties the record of message
// dialogs, so each test sees only the dialogs its own steps raise; TearDown takes the dialog down
// before the window and the window before the simulator.
class SerParmsTest : public MainWindowFixture {
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        ShowNewWindow();
        if (HasFatalFailure())
            return;
        dialog = std::make_unique<TFSerParms>();
        // Drops whatever message dialogs the window's start-up recorded.
        dialogs.shown.clear();
    }
    void TearDown() override
    {
        dialog.reset();
        window.reset();
        sim.reset();
        MainWindowFixture::TearDown();
        // Runs after the base fixture's teardown, once the window and the simulator are gone.
        ResetServerConfig();
    }

    // The file that OK writes and that showing the dialog and power-on read back.
    QString ConfigPath() const { return HomePath(".Ombrix/Config.xml"); }
    // Raw bytes, or empty if the file cannot be opened; comparing them shows a refused OK left the
    // file untouched byte for byte.
    QByteArray ConfigBytes() const
    {
        QFile f(ConfigPath());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // A file that does not load is a non-fatal failure and gives an empty configuration, so the
    // value checks then fall back to their defaults.
    TXMLConfig Config() const
    {
        TXMLConfig c;
        EXPECT_TRUE(c.LoadFromFile(ConfigPath()));
        return c;
    }
    // As the user picks them; the change handlers run.
    void Pick(QComboBox *list, const QString &item)
    {
        const int i = list->findText(item);
        ASSERT_GE(i, 0) << list->objectName().toStdString() << " has no " << item.toStdString();
        // Changing the index emits the combo's change signal, so the dialog's handlers run as for
        // a user's pick; picking the item already current changes nothing and runs no handler.
        list->setCurrentIndex(i);
    }
    // Column 1 of the grid holds addresses, and row 0 is the header, so row n belongs to receiver
    // n.
    QString Addr(int row) const { return dialog->SGRXADDRESSES->Cells(1, row); }
    void SetAddr(int row, const QString &text) { dialog->SGRXADDRESSES->SetCells(1, row, text); }
    QStringList Items(const QComboBox *list) const
    {
        QStringList l;
        for (int i = 0; i < list->count(); ++i)
            l << list->itemText(i);
        return l;
    }

    void FourReceiversFourthSelected(int simAddress);

    std::unique_ptr<TFSerParms> dialog;
    std::unique_ptr<TReceiverSimulator> sim;
};

TEST_F(SerParmsTest, ShowingFillsEveryControlFromTheFile)
{
    CommParms.PortName = "/dev/ttyUSB3";
    CommParms.Speed = 4800;
    CommParms.Parity = 2;
    CommParms.Protocol = 2;
    CommParms.WaitCTS = true;
    CommParms.NumAddrChars = 1;
    CommParms.CRCEnabled = true;
    CommParms.NumRX = 3;
    CommParms.RXAddr[1] = 4;
    CommParms.RXAddr[2] = 8;
    CommParms.RXAddr[3] = 0;
    window->SaveConfig();
    // With memory cleared, every value the dialog shows has to come from the file.
    CommParms = {};                       // what is in memory does not count:
    window->MLOCKRX->setChecked(false);   // an unsaved switch goes back to the file's value
    dialog->show();

    EXPECT_TRUE(window->MLOCKRX->isChecked());
    EXPECT_EQ(dialog->windowTitle(), "Enter communication parameters");
    EXPECT_EQ(dialog->CBPORT->currentText(), "/dev/ttyUSB3");
    EXPECT_EQ(dialog->CBSPEED->currentText(), "4800");
    // Parity 2 shows as "ODD", and protocol 2 as "RTS", the third of NONE, CTR and RTS.
    EXPECT_EQ(dialog->CBPARITY->currentText(), "ODD");
    EXPECT_EQ(dialog->CBPROTOCOL->currentText(), "RTS");
    EXPECT_EQ(Items(dialog->CBPROTOCOL), (QStringList{"NONE", "CTR", "RTS"}));
    EXPECT_EQ(dialog->CBCRC->currentText(), "YES");
    // With CRC on, the LCC choice shows "NO" and is disabled together with its label.
    EXPECT_EQ(dialog->CBLCC->currentText(), "NO");
    EXPECT_FALSE(dialog->CBLCC->isEnabled());
    EXPECT_FALSE(dialog->LBLCC->isEnabled());
    EXPECT_EQ(dialog->CBNADCH->currentText(), "1");
    EXPECT_EQ(dialog->CBNRX->currentText(), "3");
    // One address character offers nine receiver counts.
    EXPECT_EQ(Items(dialog->CBNRX).size(), 9);
    EXPECT_TRUE(dialog->CBWAITCTS->isChecked());
    EXPECT_EQ(dialog->SGRXADDRESSES->Cells(0, 0), "RX#");
    EXPECT_EQ(dialog->SGRXADDRESSES->Cells(1, 0), "Addr");
    // The header row plus three receiver rows.
    ASSERT_EQ(dialog->SGRXADDRESSES->RowCount(), 4);
    EXPECT_EQ(dialog->SGRXADDRESSES->Cells(0, 3), "3");
    EXPECT_EQ((QStringList{Addr(1), Addr(2), Addr(3)}), (QStringList{"4", "8", "0"}));
    EXPECT_TRUE(dialog->SGRXADDRESSES->isEnabled());

    // No address characters: count and grid are off.
    CommParms.NumAddrChars = 0;
    CommParms.NumRX = 1;
    window->SaveConfig();
    dialog->hide();
    // Hiding and showing again makes the dialog fill itself from the file once more.
    dialog->show();
    EXPECT_FALSE(dialog->CBNRX->isEnabled());
    EXPECT_FALSE(dialog->LBNRX->isEnabled());
    EXPECT_FALSE(dialog->SGRXADDRESSES->isEnabled());
}

TEST_F(SerParmsTest, PortNameGetsDevInFrontUnlessItHasOne)
{
    // A name with "/dev" anywhere in it or an absolute path is kept as typed, and any other gets
    // "/dev/" in front: "tmp/ttyDE3701" becomes "/dev/tmp/ttyDE3701".
    const std::pair<QString, std::string> cases[] = {
        {"ttyUSB0", "/dev/ttyUSB0"},
        {"/dev/ttyS1", "/dev/ttyS1"},
        {"/home/me/dev/link", "/home/me/dev/link"},   // "/dev" anywhere keeps the text as typed
        {"/tmp/ttyDE3701", "/tmp/ttyDE3701"},   // an absolute path of its own too (the simulator's link)
        {"tmp/ttyDE3701", "/dev/tmp/ttyDE3701"},
    };
    for (const auto &[typed, stored] : cases) {
        dialog->show();
        dialog->CBPORT->setEditText(typed);
        // OK stores the name in CommParms, writes it to the file and hides the dialog, which is
        // why each case shows it again first.
        dialog->BOK->click();
        EXPECT_EQ(CommParms.PortName, stored) << typed.toStdString();
        EXPECT_EQ(Config().GetValue("CommsSetup", "SerialPortName", ""), QString::fromStdString(stored));
        EXPECT_FALSE(dialog->isVisible());
    }
}

TEST_F(SerParmsTest, BadAddressesGetQuestionMarksAndRefuseOk)
{
    dialog->show();
    dialog->CBWAITCTS->setChecked(true);
    Pick(dialog->CBNADCH, "1");
    Pick(dialog->CBNRX, "3");
    SetAddr(1, "10");
    SetAddr(2, "7");
    SetAddr(3, "-1");   // would not fit the address digits either
    // Snapshot taken after the picks, so it already holds whatever those picks wrote.
    const QByteArray before = ConfigBytes();

    // "10" and "-1" do not fit one address character, so OK marks them, keeps the dialog open and
    // writes nothing; the wait-for-CTS switch is not taken, while the counts picked earlier and
    // receiver 2's address are already in memory.
    dialog->BOK->click();
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ((QStringList{Addr(1), Addr(2), Addr(3)}), (QStringList{"10??", "7", "-1??"}));
    EXPECT_EQ(ConfigBytes(), before);
    EXPECT_FALSE(CommParms.WaitCTS);        // left as it was
    EXPECT_EQ(CommParms.NumAddrChars, 1);   // what was checked before stays in memory
    EXPECT_EQ(CommParms.RXAddr[2], 7);

    dialog->BOK->click();
    EXPECT_EQ(Addr(1), "10????");

    SetAddr(1, "9");
    // Spaces around a number are accepted: " 0 " is written as address 0.
    SetAddr(3, " 0 ");
    dialog->BOK->click();
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_TRUE(CommParms.WaitCTS);
    EXPECT_EQ(CommParms.NumRX, 3);
    const TXMLConfig c = Config();
    EXPECT_EQ(c.GetValue("CommsSetup", "RX1Address", -1), 9);
    EXPECT_EQ(c.GetValue("CommsSetup", "RX2Address", -1), 7);
    EXPECT_EQ(c.GetValue("CommsSetup", "RX3Address", -1), 0);
    EXPECT_EQ(c.GetValue("CommsSetup", "WaitCTSinRTSProtocol", false), true);
}

TEST_F(SerParmsTest, TwoAddressCharactersOfferNinetyNineReceivers)
{
    dialog->show();
    Pick(dialog->CBNADCH, "2");
    // Two address characters raise the limit to 99 receivers and offer counts 1 to 99.
    EXPECT_EQ(dialog->MaxRX, 99);
    EXPECT_EQ(Items(dialog->CBNRX).size(), 99);
    EXPECT_EQ(Items(dialog->CBNRX).last(), "99");
    Pick(dialog->CBNRX, "2");
    SetAddr(1, "0");
    SetAddr(2, "99");
    dialog->BOK->click();
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(CommParms.RXAddr[1], 0);
    EXPECT_EQ(CommParms.RXAddr[2], 99);
    // The main window's receiver selector follows the stored count of two.
    EXPECT_EQ(window->SPRXNUM->maximum(), 2);

    // None: one receiver, no address checked.
    dialog->show();
    // With no address characters there is one receiver, its address text is not checked and no
    // RX1Address is written at all.
    Pick(dialog->CBNADCH, "0");
    SetAddr(1, "not a number");
    dialog->BOK->click();
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(CommParms.NumRX, 1);
    EXPECT_FALSE(Config().HasValue("CommsSetup", "RX1Address"));
}

TEST_F(SerParmsTest, ChangesOfTheCountsTakeEffectAtOnceEvenWhenCancelled)
{
    CommParms.NumAddrChars = 1;
    CommParms.NumRX = 4;
    window->SaveConfig();
    dialog->show();
    // Four receivers plus the header row.
    ASSERT_EQ(dialog->SGRXADDRESSES->RowCount(), 5);

    Pick(dialog->CBNADCH, "2");   // back to one receiver row
    EXPECT_EQ(dialog->CBNRX->currentText(), "1");
    EXPECT_EQ(dialog->SGRXADDRESSES->RowCount(), 2);
    EXPECT_EQ(dialog->SGRXADDRESSES->Cells(0, 1), "1");
    EXPECT_EQ(CommParms.NumRX, 1);

    // Picking a count takes effect at once: five rows, and the main window's selector now goes up
    // to five.
    Pick(dialog->CBNRX, "5");
    EXPECT_EQ(dialog->SGRXADDRESSES->RowCount(), 6);
    EXPECT_EQ(dialog->SGRXADDRESSES->Cells(0, 5), "5");
    EXPECT_EQ(window->SPRXNUM->maximum(), 5);
    // Cancel leaves CommParms.NumRX at the 1 set by the address-character pick, while the selector
    // keeps the maximum of five it got at the pick.
    dialog->BCANCEL->click();
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(CommParms.NumRX, 1);
    EXPECT_EQ(window->SPRXNUM->maximum(), 5);

    // The dialog is hidden, yet a pick still runs its handlers: no addresses disables the count
    // and its label and leaves one receiver row.
    Pick(dialog->CBNADCH, "0");
    EXPECT_FALSE(dialog->CBNRX->isEnabled());
    EXPECT_FALSE(dialog->LBRXCONFIG->isEnabled());
    EXPECT_EQ(dialog->MaxRX, 1);
    EXPECT_EQ(dialog->SGRXADDRESSES->RowCount(), 2);
}

// Four receivers on one line with one address character, the fourth selected;
// the simulator answers at `simAddress`.
void SerParmsTest::FourReceiversFourthSelected(int simAddress)
{
    // One address character on the simulator as on the link, answering at `simAddress`; the fourth
    // receiver's address is 8, so only a simulator at 8 matches the receiver in use.
    TSimConfig config;
    config.numAddrChars = 1;
    config.address = simAddress;
    sim = std::make_unique<TReceiverSimulator>(config);
    ASSERT_TRUE(sim->Start());
    UseSimulatorLink(sim->SlavePath(), config);
    // Protocol 0 is "NONE", the first of the protocol choices.
    CommParms.Protocol = 0;   // no handshake to wait for
    CommParms.NumRX = 4;
    CommParms.RXAddr[1] = 1;
    CommParms.RXAddr[2] = 2;
    CommParms.RXAddr[3] = 3;
    CommParms.RXAddr[4] = 8;
    CurrentRXNumber = 4;
    RXAddress = 8;
    window->MSmeter->setChecked(false);
    window->MCONTBITE->setChecked(false);
    TCPServerPort = 0;   // any free port for the rig-control server
    // Power-on and showing the dialog both read this file, not the values set above.
    window->SaveConfig();
}

TEST_F(SerParmsTest, NarrowingBelowTheReceiverInUseIsRefusedWhileItIsOn)
{
    FourReceiversFourthSelected(8);
    // The power switch is released once to switch on; "Ready!" as the last line means the sequence
    // finished.
    window->SHSWMouseUp();
    ASSERT_EQ(window->MessageLines().last(), "Ready!") << window->MessageLines().join(" | ").toStdString();
    ASSERT_EQ(window->SPRXNUM->value(), 4);
    dialog->show();

    struct Case {
        QComboBox *list;
        QString item;
        int offered;   // the largest receiver number the choice would leave
    };
    // Each pick would leave out receiver 4 and must be refused with a warning naming how far the
    // receivers would then go.
    const Case cases[] = {
        {dialog->CBNRX, "2", 2},
        {dialog->CBNRX, "3", 3},
        {dialog->CBNADCH, "0", 1},   // no addresses: one receiver
        {dialog->CBNADCH, "2", 1},   // every choice of address characters starts from one receiver
    };
    for (const Case &c : cases) {
        const std::string what = c.list->objectName().toStdString() + " " + c.item.toStdString();
        dialogs.shown.clear();
        // A refused pick puts the dialog back to four receivers with one address character, so the
        // next case's pick is again a real change.
        Pick(c.list, c.item);
        ASSERT_EQ(dialogs.shown.size(), 1) << what;
        EXPECT_EQ(dialogs.shown[0].type, TDlgType::Warning) << what;
        EXPECT_EQ(dialogs.shown[0].text,
                  QString("Receiver 4 is in use: select one of receivers 1 to %1 first.").arg(c.offered))
            << what;
        // The dialog keeps what was there; the selector, the address and the caption the receiver in use.
        EXPECT_EQ(dialog->CBNRX->currentText(), "4") << what;
        EXPECT_EQ(dialog->CBNADCH->currentText(), "1") << what;
        EXPECT_EQ(dialog->SGRXADDRESSES->RowCount(), 5) << what;
        EXPECT_EQ(CommParms.NumRX, 4) << what;
        EXPECT_EQ(window->SPRXNUM->maximum(), 4) << what;
        EXPECT_EQ(window->SPRXNUM->value(), 4) << what;
        EXPECT_EQ(CurrentRXNumber, 4) << what;
        EXPECT_EQ(RXAddress, 8) << what;
        EXPECT_TRUE(window->windowTitle().endsWith(" / 8")) << window->windowTitle().toStdString();
    }

    // A count that keeps the fourth receiver is taken.
    dialogs.shown.clear();
    // "4" is already current, so "6" is picked first to make the pick of "4" a real change;
    // neither count leaves out receiver 4, so no warning comes.
    Pick(dialog->CBNRX, "6");
    Pick(dialog->CBNRX, "4");
    EXPECT_TRUE(dialogs.shown.isEmpty());
    EXPECT_EQ(window->SPRXNUM->maximum(), 4);
    dialog->BOK->click();
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(Config().GetValue("CommsSetup", "NumRX", -1), 4);
    EXPECT_EQ(Config().GetValue("CommsSetup", "CurrentRXNumber", -1), 4);

    // And the receiver in use is still the one the commands go to.
    sim->ClearLog();
    // Every status frame must start with "8", the fourth receiver's address in one character.
    window->GetStatus();
    ASSERT_FALSE(sim->Frames().empty());
    for (const std::string &frame : sim->Frames())
        EXPECT_EQ(frame.substr(0, 1), "8") << frame;
    EXPECT_EQ(PanelState, Panel::Normal);
    // A second release of the power switch switches off again.
    window->SHSWMouseUp();
    EXPECT_EQ(PanelState, Panel::Off);
}

TEST_F(SerParmsTest, NarrowingWhileSwitchedOffSelectsTheNewLastReceiver)
{
    FourReceiversFourthSelected(2);
    struct Case {
        QComboBox *list;
        QString item;
        int receiver, address;
    };
    const Case cases[] = {
        {dialog->CBNRX, "2", 2, 2},
        {dialog->CBNRX, "3", 3, 3},
        {dialog->CBNADCH, "2", 1, 1},
    };
    // While switched off, a narrowing pick is not refused; the selection moves to the new last
    // receiver and its address from RXAddr, so "3" selects receiver 3 at address 3, and two
    // address characters select receiver 1 at address 1.
    for (const Case &c : cases) {
        const std::string what = c.list->objectName().toStdString() + " " + c.item.toStdString();
        dialog->hide();
        dialog->show();   // from the file again: the fourth receiver
        ASSERT_EQ(CurrentRXNumber, 4) << what;
        Pick(c.list, c.item);
        EXPECT_TRUE(dialogs.shown.isEmpty()) << what;
        EXPECT_EQ(CurrentRXNumber, c.receiver) << what;
        EXPECT_EQ(RXAddress, c.address) << what;
        EXPECT_EQ(window->SPRXNUM->value(), c.receiver) << what;
        EXPECT_TRUE(window->windowTitle().endsWith(QString(" / %1").arg(c.address)))
            << window->windowTitle().toStdString();
    }

    // Saved with OK, the next power-on uses the new last receiver.
    dialog->hide();
    dialog->show();
    Pick(dialog->CBNRX, "2");
    dialog->BOK->click();
    ASSERT_FALSE(dialog->isVisible());
    EXPECT_EQ(Config().GetValue("CommsSetup", "CurrentRXNumber", -1), 2);
    EXPECT_EQ(window->SPRXNUM->maximum(), 2);
    dialogs.answers = {TDlgResult::Closed};   // no retries should the wake-up fail
    window->SHSWMouseUp();
    EXPECT_EQ(window->MessageLines().last(), "Ready!") << window->MessageLines().join(" | ").toStdString();
    EXPECT_EQ(CurrentRXNumber, 2);
    EXPECT_EQ(RXAddress, 2);
    EXPECT_EQ(window->SPRXNUM->value(), 2);
    // The simulator answers at address 2, and every frame of the power-on goes to receiver 2.
    ASSERT_FALSE(sim->Frames().empty());
    for (const std::string &frame : sim->Frames())
        EXPECT_EQ(frame.substr(0, 1), "2") << frame;
    window->SHSWMouseUp();
    EXPECT_EQ(PanelState, Panel::Off);
}

TEST_F(SerParmsTest, OkWritesTheLinkSettingsAndTheNextPowerOnUsesThem)
{
    TSimConfig config;
    config.numAddrChars = 2;
    config.address = 42;
    config.crc = true;
    sim = std::make_unique<TReceiverSimulator>(config);
    ASSERT_TRUE(sim->Start());

    dialog->show();
    // Showing re-reads the file; OK then saves this, and power-on reads it back.
    TCPServerPort = 0;   // any free port for the rig-control server
    // The simulator's port path is absolute, so it is stored as typed.
    dialog->CBPORT->setEditText(QString::fromStdString(sim->SlavePath()));
    Pick(dialog->CBSPEED, "4800");
    Pick(dialog->CBPARITY, "ODD");
    Pick(dialog->CBPROTOCOL, "NONE");
    Pick(dialog->CBCRC, "YES");
    Pick(dialog->CBNADCH, "2");
    Pick(dialog->CBNRX, "3");
    SetAddr(1, "42");
    SetAddr(2, "7");
    SetAddr(3, "99");
    dialog->BOK->click();
    ASSERT_FALSE(dialog->isVisible());
    EXPECT_EQ(window->SPRXNUM->maximum(), 3);

    const TXMLConfig c = Config();
    EXPECT_EQ(c.GetValue("CommsSetup", "SerialPortName", ""), QString::fromStdString(sim->SlavePath()));
    EXPECT_EQ(c.GetValue("CommsSetup", "SerialPortSpeed", 0), 4800);
    EXPECT_EQ(c.GetValue("CommsSetup", "SerialPortParity", -1), 2);
    EXPECT_EQ(c.GetValue("CommsSetup", "SerialPortProtocol", -1), 0);
    EXPECT_EQ(c.GetValue("CommsSetup", "CRCEnabled", false), true);
    EXPECT_EQ(c.GetValue("CommsSetup", "NumAddrChars", -1), 2);
    EXPECT_EQ(c.GetValue("CommsSetup", "NumRX", -1), 3);
    EXPECT_EQ(c.GetValue("CommsSetup", "RX1Address", -1), 42);
    EXPECT_EQ(c.GetValue("CommsSetup", "RX2Address", -1), 7);
    EXPECT_EQ(c.GetValue("CommsSetup", "RX3Address", -1), 99);
    ASSERT_EQ(c.GetValue("ProgramConfig", "TCPServerPort", -1), 0) << "the test must not take a real port";

    // What is in memory does not decide: power-on reads the file again.
    CommParms = {};
    window->SHSWMouseUp();
    EXPECT_EQ(PanelState, Panel::Normal);
    EXPECT_EQ(window->MessageLines().last(), "Ready!") << window->MessageLines().join(" | ").toStdString();
    EXPECT_EQ(CommParms.Speed, 4800);
    EXPECT_EQ(RXAddress, 42);
    ASSERT_FALSE(sim->Frames().empty());
    // With two address characters, receiver 1's address 42 takes the first two characters of every
    // frame.
    for (const std::string &frame : sim->Frames())
        EXPECT_EQ(frame.substr(0, 2), "42") << frame;   // every frame addressed to receiver 1, with its CRC
    window->SHSWMouseUp();
    EXPECT_EQ(PanelState, Panel::Off);
}

}   // namespace
