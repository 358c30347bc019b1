// Main-menu actions and option switches against the receiver simulator.
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTimer>
#include <QToolButton>

#include "core/program/xmlconfig.h"
#include "core/receiver/statefiles.h"
#include "tests/support/panel_fixture.h"
#include "tests/support/screenshot.h"
#include "windows/filelistbox.h"
#include "windows/uabout.h"
#include "windows/ufrscan.h"
#include "windows/ugnu.h"
#include "windows/uman.h"
#include "windows/umanager.h"
#include "windows/urxinfo.h"
#include "windows/uscanwindow.h"
#include "windows/userparms.h"

namespace {

using TCmds = std::vector<std::string>;

class MenuTest : public PanelFixture {
protected:
    // Stops after the base setup if it failed fatally, leaving every window pointer empty; the
    // resets in TearDown then have nothing to destroy.
    void SetUp() override
    {
        PanelFixture::SetUp();
        if (HasFatalFailure())
            return;
        // No RTS handshake: its pauses would make the hundred-channel read slow.
        CommParms.Protocol = 0;
        rxinfo = std::make_unique<TFRXINFO>();
        frscan = std::make_unique<TFFRSCAN>();
        manager = std::make_unique<TUMGR>();
        bandScan = std::make_unique<TFSCAN>();
        serParms = std::make_unique<TFSerParms>();
        about = std::make_unique<TFAbout>();
        manual = std::make_unique<TFMAN>();
        licence = std::make_unique<TFGNU>();
    }
    void TearDown() override
    {
        // Destroys the windows in the reverse order of their creation, all before the base
        // teardown runs.
        licence.reset();
        manual.reset();
        about.reset();
        serParms.reset();
        bandScan.reset();
        manager.reset();
        frscan.reset();
        rxinfo.reset();
        PanelFixture::TearDown();
    }

    // The channel file the update-channel-list tests remove beforehand and read back with
    // ReadChannelsFile.
    QString ChannelFile() const { return HomePath(".Ombrix/RXChan.dat"); }

    // A value as the configuration file holds it now.
    QString Saved(const char *key) const
    {
        // A fresh TXMLConfig is loaded on every call, so only what has reached the file is seen,
        // not values held in memory. That is how SwitchesThatSaveAtOnce tells immediate saves from
        // deferred ones. An absent key comes back as "<missing>".
        TXMLConfig cfg;
        cfg.LoadFromFile(HomePath(".Ombrix/Config.xml"));
        return cfg.GetValue("ProgramConfig", key, "<missing>");
    }

    void PowerOff()
    {
        // A mouse-up on the power switch turns the panel off. A failed ASSERT here returns from
        // this helper only, before the simulator log is cleared.
        window->SHSWMouseUp();
        ASSERT_EQ(PanelState, Panel::Off);
        // Clearing the log here means that a caller's later Commands() shows only what was sent
        // while the panel was off.
        sim->ClearLog();
        window->MSGDblClick();
    }

    std::unique_ptr<TFRXINFO> rxinfo;
    std::unique_ptr<TFFRSCAN> frscan;
    std::unique_ptr<TUMGR> manager;
    std::unique_ptr<TFSCAN> bandScan;
    std::unique_ptr<TFSerParms> serParms;
    std::unique_ptr<TFAbout> about;
    std::unique_ptr<TFMAN> manual;
    std::unique_ptr<TFGNU> licence;
};

// The sixth field is derived as high minus low. For example, 300 to 3000 gives 2700, shown as
// 2.70k in the receiver-info table, and -3000 to 3000 gives 6000, shown as 6.00k. The offset
// defaults to zero.
TBandwidth Filter(int type, int number, int position, int low, int high, int offset = 0)
{
    return {type, number, position, low, high, high - low, offset};
}

}   // namespace

TEST_F(MenuTest, ReceiverInfoShowsIdentityAndFilterTable)
{
    RXIdent = "HF Receiver";
    RXModel = "DE3701";
    RXSerial = "123456";
    RXFirmware = "1.23 4.56";
    LinkParams = "9600,E,7,1";
    BWTable = {};
    BWTable[0] = Filter(1, 1, 1, 300, 3000);
    BWTable[1] = Filter(1, 2, 2, 300, 3300, 1800);
    BWTable[2] = Filter(3, 1, 4, -3000, 3000);
    BWTable[3].BWType = -1;
    // Text already in the memo must be replaced, not appended to; otherwise the line count would
    // exceed thirteen.
    rxinfo->MEMRXINFO->setPlainText("left from before");
    window->MRXINFO->trigger();

    const QStringList lines = rxinfo->MEMRXINFO->toPlainText().split('\n');
    ASSERT_EQ(lines.size(), 13);
    EXPECT_EQ(lines[0], "Receiver ID    : HF Receiver");
    EXPECT_EQ(lines[4], "Link params    : 9600,E,7,1");
    // The separator is a row of 53 em dashes (U+2014).
    EXPECT_EQ(lines[7], QString(53, QChar(0x2014)));
    EXPECT_EQ(lines[10], " USB       1    1    0.30k   3.00k    0.00k     2.70k");
    EXPECT_EQ(lines[12], " SYM       1    4   -3.00k   3.00k    0.00k     6.00k");
    EXPECT_TRUE(rxinfo->isVisible());
    EXPECT_TRUE(Commands().empty()) << "the values are those read at power-on";

    Screenshot(rxinfo.get(), "receiver-info.png");
}

TEST_F(MenuTest, ScanFlagsOfAllChannels)
{
    // With MUSEPROGCH checked, both entries change only the local RXChannels flags and send
    // nothing.
    window->MUSEPROGCH->setChecked(true);
    window->MSETALLSCF->trigger();
    for (int n = 0; n < TRXChannels::Count; ++n)
        ASSERT_TRUE(RXChannels[n].ScanFlag) << n;
    window->MRESETALLSCF->trigger();
    for (int n = 0; n < TRXChannels::Count; ++n)
        ASSERT_FALSE(RXChannels[n].ScanFlag) << n;
    EXPECT_TRUE(Commands().empty());

    // With MUSEPROGCH unchecked, each entry instead sends one CHGF command (CHGF1 to set, CHGF0 to
    // reset), and the simulator's channels follow.
    window->MUSEPROGCH->setChecked(false);
    window->MSETALLSCF->trigger();
    window->MRESETALLSCF->trigger();
    EXPECT_EQ(Commands(), (TCmds{"CHGF1", "CHGF0"}));
    for (const TSimChannel &c : sim->State().channels)
        ASSERT_FALSE(c.scanFlag);

    // A reply scripted as AckOnly with no text makes the message box end with the not-acknowledged
    // line and an empty reason.
    sim->ScriptAnswers("CHGF", {{TSimAnswer::AckOnly, {}}});
    window->MSETALLSCF->trigger();
    EXPECT_EQ(window->MessageLines().back(), "Command not acknowledged, reason:");
}

TEST_F(MenuTest, FrequencyScanOpenerFillsTheWindowFromTheReceiver)
{
    TSimState s = sim->State();
    s.scfrStartKHz = 1500;
    s.scfrStopKHz = 2500.5;
    s.scfrStepKHz = 0.1;
    s.scfrRate = 0.5;
    s.scfrCor = 1;
    s.scanDir = 1;
    s.corLevel = 42;
    sim->SetState(s);
    // The opener sends three queries in a fixed order and copies each answer into the matching
    // spin box or combo. It then leaves the panel in the Scanning state with the busy flag
    // cleared.
    window->MRXFREQSCAN->trigger();
    EXPECT_EQ(Commands(), (TCmds{"QSCFR", "QSCAN", "QCORL"}));
    EXPECT_DOUBLE_EQ(frscan->FSPSTART->value(), 1500);
    EXPECT_DOUBLE_EQ(frscan->FSPSTOP->value(), 2500.5);
    EXPECT_DOUBLE_EQ(frscan->FSPSTEP->value(), 0.1);
    EXPECT_DOUBLE_EQ(frscan->FSPSWRATE->value(), 0.5);
    EXPECT_EQ(frscan->CBCOR->currentIndex(), 1);
    EXPECT_EQ(frscan->CBDIR->currentIndex(), 1);
    EXPECT_EQ(frscan->SPCORL->value(), 42);
    EXPECT_EQ(PanelState, Panel::Scanning);
    EXPECT_TRUE(frscan->isVisible());
    EXPECT_FALSE(BusyFlag);
}

TEST_F(MenuTest, FrequencyScanOpenerKeepsWhatItCannotRead)
{
    frscan->FSPSTART->setValue(100);
    frscan->CBDIR->setCurrentIndex(0);
    frscan->CBCOR->setCurrentIndex(0);
    frscan->SPCORL->setValue(7);
    // Each reply carries at least one field that does not parse. The fields that do parse still
    // reach the window: the stop value becomes 20 while the start keeps 100. A correlation value
    // of 9 has no list item, so CBCOR stays at index 0.
    sim->ScriptAnswers("QSCFR", {SimReply("SCFR0001x000,00020000,00000100,00000010,9;")});
    sim->ScriptAnswers("QSCAN", {SimReply("SCAN0,x;")});
    sim->ScriptAnswers("QCORL", {SimReply("CORLabc;")});
    window->MRXFREQSCAN->trigger();
    EXPECT_DOUBLE_EQ(frscan->FSPSTART->value(), 100);
    EXPECT_DOUBLE_EQ(frscan->FSPSTOP->value(), 20);
    EXPECT_EQ(frscan->CBCOR->currentIndex(), 0) << "9 is no item of the list";
    EXPECT_EQ(frscan->CBDIR->currentIndex(), 0);
    EXPECT_EQ(frscan->SPCORL->value(), 7);
    // One line for each reply that could not be read whole.
    EXPECT_EQ(
        window->MessageLines(),
        (QStringList{"Scan setting not understood: SCFR0001x000,00020000,00000100,00000010,9;",
                     "Scan setting not understood: SCAN0,x;", "Scan setting not understood: CORLabc;"}));
    // Unreadable replies still leave the panel in the Scanning state.
    EXPECT_EQ(PanelState, Panel::Scanning);

    // Busy: nothing is asked and the window stays as it is.
    frscan->hide();
    // Resets the state and the log so that the busy check starts from a normal panel with nothing
    // recorded.
    PanelState = Panel::Normal;
    sim->ClearLog();
    BusyFlag = true;
    window->MRXFREQSCANClick();
    EXPECT_TRUE(Commands().empty());
    EXPECT_FALSE(frscan->isVisible());
    // The flag is cleared again so the rest of the test runs with a free panel.
    BusyFlag = false;
}

TEST_F(MenuTest, UpdateChannelListWithAReceiverThatRefusesIt)
{
    window->TSmeter->start();
    // Channel 5 is changed in memory only, and the file is removed. A readable file equal to
    // before can therefore only come from writing the in-memory list anew.
    RXChannels[5].FreqHz = 1234567;
    const TRXChannels before = RXChannels;
    const TRXState state = RXState;
    QFile::remove(ChannelFile());
    // The simulator stays silent on DLTA, so no CHAN query follows. The exchange still ends with
    // RCL, and the panel comes back whole: locks released, MOTHER and SHKNOB enabled, TSmeter
    // running and TBITE stopped.
    sim->ScriptAnswers("DLTA", {{TSimAnswer::Silent, {}}}, true);
    window->MUPFCHANLIST->trigger();

    EXPECT_TRUE(CommandsStartingWith("CHAN").empty());
    EXPECT_TRUE(Logged("Done."));
    EXPECT_FALSE(Logged("Reading channel list"));
    EXPECT_EQ(LastCommand(), "RCL");
    TRXChannels written;
    ASSERT_EQ(ReadChannelsFile(ChannelFile(), written), TReadResult::Ok);
    EXPECT_EQ(written, before);
    EXPECT_EQ(RXState, state);
    EXPECT_FALSE(InputLock);
    EXPECT_FALSE(DltaActive);
    EXPECT_FALSE(BusyFlag);
    EXPECT_TRUE(window->MOTHER->isEnabled());
    EXPECT_TRUE(window->SHKNOB->isEnabled());
    EXPECT_TRUE(window->TSmeter->isActive());
    EXPECT_FALSE(window->TBITE->isActive());
}

TEST_F(MenuTest, UpdateChannelListReadsEveryChannel)
{
    const TRXState state = RXState;
    bool lockedDuringTheRead = false;
    // A zero-interval timer fires whenever the event loop runs during the read. While DltaActive
    // is set, it records whether input is locked and MOTHER and SHKNOB1 are disabled.
    QTimer look;
    look.setInterval(0);
    QObject::connect(&look, &QTimer::timeout, [&] {
        if (DltaActive)
            lockedDuringTheRead = InputLock && !window->MOTHER->isEnabled() && !window->SHKNOB1->isEnabled();
    });
    look.start();
    window->MUPFCHANLIST->trigger();
    look.stop();

    const TCmds chans = CommandsStartingWith("CHAN");
    // One query per channel, numbered 0 to 99; the number is padded to two characters with a
    // space, as in "CHAN 0".
    ASSERT_EQ(chans.size(), 100u);
    EXPECT_EQ(chans.front(), "CHAN 0");
    EXPECT_EQ(chans.back(), "CHAN99");
    EXPECT_EQ(Commands().front(), "DLTA");
    EXPECT_EQ(LastCommand(), "RCL");
    const auto channels = sim->State().channels;
    for (int n = 0; n < TRXChannels::Count; ++n) {
        ASSERT_EQ(RXChannels[n].FreqHz, channels[std::size_t(n)].freqHz) << n;
        ASSERT_EQ(RXChannels[n].Mode, channels[std::size_t(n)].mode) << n;
    }
    TRXChannels written;
    ASSERT_EQ(ReadChannelsFile(ChannelFile(), written), TReadResult::Ok);
    EXPECT_EQ(written, RXChannels);
    // Every channel is loaded through RXState while it is read, so equality here shows the state
    // is put back afterwards.
    EXPECT_EQ(RXState, state) << "each channel passed through RXState";
    EXPECT_EQ(window->MessageLines(), (QStringList{"Reading channel list", "Read channel #99", "Done."}));
    EXPECT_TRUE(lockedDuringTheRead);
    EXPECT_FALSE(InputLock);
    EXPECT_FALSE(DltaActive);
    // The panel is back as power-on leaves it: keys, lists and the receiver selector.
    for (QWidget *w : std::initializer_list<QWidget *>{window->BUSB, window->CBXMODE, window->CBXBW,
                                                       window->CBXAGC, window->SPRXNUM, window->SPFREQ})
        EXPECT_TRUE(w->isEnabled()) << w->objectName().toStdString();
}

TEST_F(MenuTest, LockSwitch)
{
    // The mark starts checked, so the first trigger unchecks it and sends REM1, and the second
    // checks it again and sends REM2.
    window->MLOCKRX->setChecked(true);
    window->MLOCKRX->trigger();   // now unchecked
    window->MLOCKRX->trigger();
    EXPECT_EQ(Commands(), (TCmds{"REM1", "REM2"}));
    EXPECT_TRUE(window->MessageLines().isEmpty());

    sim->ScriptAnswers("REM", {SimReply("ERR2,\"REM\",\"busy\";")});
    window->MLOCKRX->trigger();
    // An error reply is appended after "reason:" as received.
    EXPECT_EQ(window->MessageLines().back(), "Command not acknowledged, reason:ERR2,\"REM\",\"busy\";");

    // While off only the check mark changes; the next power-on takes the file's value.
    window->MLOCKRX->setChecked(true);
    PowerOff();
    window->MLOCKRX->trigger();
    // While off, the trigger only toggles the mark and sends nothing.
    EXPECT_FALSE(window->MLOCKRX->isChecked());
    EXPECT_TRUE(Commands().empty());
    window->SHSWMouseUp();
    ASSERT_EQ(PanelState, Panel::Normal);
    // After power-on the mark is checked and REM2 is sent, though it was unchecked while off.
    EXPECT_TRUE(window->MLOCKRX->isChecked());
    EXPECT_FALSE(CommandsStartingWith("REM2").empty());
    EXPECT_TRUE(CommandsStartingWith("REM1").empty());
}

TEST_F(MenuTest, EnableAllControlsWhilePortClosedOnlySaves)
{
    PowerOff();
    // While the panel is off, the entry writes the option to the configuration file but neither
    // enables buttons nor sends anything.
    window->MENALL->trigger();
    EXPECT_EQ(Saved("EnableAllCmds"), "True");
    EXPECT_FALSE(window->BFREQ->isEnabled()) << "the switched-off panel stays as it is";
    EXPECT_TRUE(Commands().empty());
}

TEST_F(MenuTest, EnableAllControlsWhileOn)
{
    // FreqEntry with SetActiveButtons disables BUSB, so each trigger of MENALL visibly toggles it,
    // and each toggle is saved at once.
    PanelState = Panel::FreqEntry;
    window->SetActiveButtons();
    ASSERT_FALSE(window->BUSB->isEnabled());
    window->MENALL->trigger();
    EXPECT_TRUE(window->BUSB->isEnabled());
    EXPECT_EQ(Saved("EnableAllCmds"), "True");
    window->MENALL->trigger();
    EXPECT_FALSE(window->BUSB->isEnabled());
    EXPECT_EQ(Saved("EnableAllCmds"), "False");
}

TEST_F(MenuTest, SwitchesThatSaveAtOnce)
{
    window->MSmeter->setChecked(false);
    // The mark starts unchecked, so this trigger turns the meter on: both timers start and level
    // reading is enabled.
    window->MSmeter->trigger();
    EXPECT_TRUE(window->TSmeter->isActive());
    EXPECT_TRUE(window->TSMDISP->isActive());
    EXPECT_TRUE(LevelReadEnabled);
    EXPECT_EQ(Saved("ShowMeter"), "True");
    window->MSmeter->trigger();
    EXPECT_FALSE(window->TSmeter->isActive());
    EXPECT_FALSE(window->TSMDISP->isActive());
    EXPECT_FALSE(LevelReadEnabled);
    // Switching the meter off sets the RF level to 255.
    EXPECT_EQ(RXState.RFLevel, 255);
    EXPECT_EQ(Saved("ShowMeter"), "False");

    window->MBlue->trigger();
    EXPECT_EQ(LCDColor, "blue");
    // LCDFontColor holds a BGR value, so the label's palette is compared after ColorFromBGR
    // converts it.
    EXPECT_EQ(LCDFontColor, 0xFF0000u);
    EXPECT_FALSE(window->MYellow->isChecked());
    EXPECT_EQ(window->RXFreq1M->palette().color(QPalette::WindowText), ColorFromBGR(0xFF0000));
    EXPECT_EQ(Saved("LCDColor"), "blue");
    window->MBlack->trigger();
    EXPECT_EQ(Saved("LCDColor"), "black");
    EXPECT_EQ(LCDFontColor, 0u);

    window->MMAG150->trigger();
    EXPECT_EQ(FontMagnification, 150);
    EXPECT_EQ(Saved("FontMagnification"), "150");

    window->MSHOWC->trigger();
    EXPECT_EQ(Saved("ShowRXCmds"), "True");
    // QAction::setChecked changes the mark without emitting triggered.
    window->MSHOWC->setChecked(false);

    // Written only at the next save.
    window->MRESTSTATE->trigger();
    window->MMAGALLF->trigger();
    EXPECT_EQ(Saved("RestoreStateAfterScan"), "False");
    EXPECT_EQ(Saved("MagnifyAllFonts"), "False");
    EXPECT_TRUE(Commands().empty());
}

TEST_F(MenuTest, RfAmplifierEntries)
{
    // Each RF amplifier entry sets RXState.RFAmp and, while the panel is on, sends RFAMP with that
    // value.
    window->MRFAMPON->trigger();
    EXPECT_EQ(RXState.RFAmp, 1);
    window->MRFAMPAUTO->trigger();
    EXPECT_EQ(Commands(), (TCmds{"RFAMP1", "RFAMP2"}));
    EXPECT_EQ(sim->State().rfAmp, 2);
    EXPECT_FALSE(BusyFlag);

    // While off, the entry sets only the local state and sends nothing.
    PowerOff();
    window->MRFAMPOFF->trigger();
    EXPECT_EQ(RXState.RFAmp, 0);
    EXPECT_TRUE(Commands().empty());
}

TEST_F(MenuTest, WindowOpeners)
{
    // One manager window serves both entries. The state entry sets Tag 0, the StatesDir directory
    // and the move-to-channel spin box. The channel entry switches the same window to Tag 1,
    // ChannelsDir and the move-to-state spin box.
    window->MMANST->trigger();
    EXPECT_EQ(manager->windowTitle(), "State manager");
    EXPECT_EQ(QDir(manager->TFLB->Directory()), QDir(QString::fromStdString(StatesDir)));
    EXPECT_EQ(Tag(manager.get()), 0);
    EXPECT_FALSE(manager->SPMOVE2CH->isHidden());
    EXPECT_TRUE(manager->SPMOVE2ST->isHidden());
    EXPECT_TRUE(manager->isVisible());

    window->MMANCH->trigger();
    EXPECT_EQ(manager->windowTitle(), "Channel Manager");
    EXPECT_EQ(QDir(manager->TFLB->Directory()), QDir(QString::fromStdString(ChannelsDir)));
    EXPECT_EQ(Tag(manager.get()), 1);
    EXPECT_TRUE(manager->SPMOVE2CH->isHidden());
    EXPECT_FALSE(manager->SPMOVE2ST->isHidden());

    const std::pair<QAction *, QWidget *> openers[] = {
        {window->MBSCANW, bandScan.get()}, {window->MSERPARMS, serParms.get()}, {window->MABOUT, about.get()},
        {window->MMAN, manual.get()},      {window->MGNULIC, licence.get()},
    };
    for (const auto &[entry, w] : openers) {
        entry->trigger();
        EXPECT_TRUE(w->isVisible()) << entry->objectName().toStdString();
        // Each window is hidden again after its check.
        w->hide();
    }
}
