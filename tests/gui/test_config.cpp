/*
 * Google Test cases on the main-window fixture that check how the window reads and saves its XML
 * config file under the fixture's home directory. The ConfigTest helpers write Config.xml either
 * as hand-made XML or as raw bytes, read back the saved file with QDomDocument rather than the
 * program's own store, and read the ".bad" copy where a damaged file is kept. A typical test
 * writes a file, calls CreateWindow (which reads it), and checks globals such as CommParms, menu
 * check states, log lines and the dialogs the fixture recorded. Many tests then call SaveConfig
 * and compare the written attributes with what was read, so every read is paired with a write.
 */
#include <QAction>
#include <QElapsedTimer>
#include <QDir>
#include <QDirIterator>
#include <QDomDocument>
#include <QFile>
#include <QMap>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTest>

#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "core/rigctl/serverconfig.h"
#include "tests/support/mainwindow_fixture.h"
#include "tests/support/write_failure.h"

namespace {

using TAttrs = QList<QPair<QString, QString>>;

// Fixture shared by every test below; all helpers work on the single path that ConfigFile returns.
class ConfigTest : public MainWindowFixture {
protected:
    // Runs the base set-up first, then ResetServerConfig, so the reset applies after the window
    // fixture is in place.
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        ResetServerConfig();
    }
    void TearDown() override
    {
        // TearDown calls ResetServerConfig too, after the base tear-down, so the reset happens at
        // both ends of each test.
        MainWindowFixture::TearDown();
        ResetServerConfig();
    }

    // The one config path every helper and assertion uses; KeptRaw appends ".bad" to it.
    QString ConfigFile() const { return HomePath(".Ombrix/Config.xml"); }

    // A hand-made file; `version` null leaves the attribute out.
    void WriteConfig(const TAttrs &comms, const TAttrs &program, const char *version = "1")
    {
        // The directory does not exist on a first start, so it is created before writing.
        ASSERT_TRUE(QDir().mkpath(HomePath(".Ombrix")));
        // Turns each pair into a leading-space attribute, e.g. {{"NumRX","2"}} gives ` NumRX="2"`;
        // an empty list gives an empty string and so an element with no attributes.
        auto attrs = [](const TAttrs &a) {
            QString s;
            for (const auto &[k, v] : a)
                s += QStringLiteral(" %1=\"%2\"").arg(k, v);
            return s;
        };
        // With version "1" this is ` ConfigVersion="1"`; with nullptr it is empty, so the root
        // element has no version attribute at all.
        const QString root = version ? QStringLiteral(" ConfigVersion=\"%1\"").arg(version) : QString();
        // Builds a root element holding one empty CommsSetup and one empty ProgramConfig, which
        // carry the two attribute lists.
        WriteRaw(QStringLiteral("<?xml version=\"1.0\"?>\n<OmbrixConfig%1>\n  <CommsSetup%2/>\n"
                                "  <ProgramConfig%3/>\n</OmbrixConfig>\n")
                     .arg(root, attrs(comms), attrs(program))
                     .toUtf8());
    }

    // Writes the bytes unchanged and truncates any old content, so tests can plant malformed or
    // cut-off files.
    void WriteRaw(const QByteArray &data)
    {
        ASSERT_TRUE(QDir().mkpath(HomePath(".Ombrix")));
        QFile f(ConfigFile());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The QFile destructor closes the file when f goes out of scope, so the data is on disk
        // before the window reads it.
        f.write(data);
    }

    // Returns an empty array when no ".bad" file exists, so a comparison with real content then
    // fails instead of erroring.
    QByteArray KeptRaw() const
    {
        QFile f(ConfigFile() + ".bad");
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // Same as KeptRaw, but for the live config file.
    QByteArray ReadRaw() const
    {
        QFile f(ConfigFile());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // The saved file read back without the program's own store.
    struct Saved {
        // Tag name of the root element, e.g. "OmbrixConfig".
        QString root;
        // Attribute maps of the root, the CommsSetup element and the ProgramConfig element, keyed
        // by attribute name.
        QMap<QString, QString> top, comms, program;
    };
    Saved ReadSaved() const
    {
        Saved s;
        QDomDocument doc;
        // EXPECT rather than ASSERT: an unparsable file records a failure but still returns, with
        // a null root and empty maps.
        EXPECT_TRUE(doc.setContent(ReadRaw()));
        const QDomElement root = doc.documentElement();
        s.root = root.tagName();
        auto attrs = [](const QDomElement &e) {
            QMap<QString, QString> m;
            const QDomNamedNodeMap a = e.attributes();
            for (int i = 0; i < a.count(); ++i)
                m[a.item(i).nodeName()] = a.item(i).nodeValue();
            return m;
        };
        s.top = attrs(root);
        // firstChildElement gives a null element when the child is missing, and its attribute map
        // is then empty.
        s.comms = attrs(root.firstChildElement("CommsSetup"));
        s.program = attrs(root.firstChildElement("ProgramConfig"));
        return s;
    }

    // Lines the window has logged; tests look for warnings and error reports here.
    QStringList Log() const { return window->MessageLines(); }
};

TEST_F(ConfigTest, FirstStartShowsTheBoxOnceAndWritesTheDefaults)
{
    // The test relies on a home directory with no config file, which is what triggers the
    // first-start path.
    ASSERT_FALSE(QFile::exists(ConfigFile()));
    CreateWindow();
    // Exactly one information box, so ReadConfig reports the missing file only once during
    // start-up.
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_EQ(dialogs.shown[0].type, TDlgType::Information);
    EXPECT_EQ(dialogs.shown[0].text, "Config file not found, loading and saving\ndefault configuration.");
    ASSERT_TRUE(QFile::exists(ConfigFile()));

    const Saved s = ReadSaved();
    EXPECT_EQ(s.root, "OmbrixConfig");
    EXPECT_EQ(s.top.value("ConfigVersion"), "1");
    const QMap<QString, QString> comms{{"SerialPortName", "/dev/ttyS0"},
                                       {"SerialPortSpeed", "9600"},
                                       {"SerialPortParity", "1"},
                                       {"SerialPortProtocol", "1"},
                                       {"WaitCTSinRTSProtocol", "False"},
                                       {"NumLCCChars", "0"},
                                       {"NumAddrChars", "0"},
                                       {"CRCEnabled", "False"},
                                       {"NumRX", "1"},
                                       {"CurrentRXNumber", "1"}};
    EXPECT_EQ(s.comms, comms);
    const QMap<QString, QString> program{{"ShowMeter", "True"},
                                         {"MeterMode", "True"},
                                         {"ShowHamlibCmds", "False"},
                                         {"ShowRXCmds", "False"},
                                         {"EnableAllCmds", "False"},
                                         {"ContinuousBITE", "True"},
                                         {"LCDColor", "yellow"},
                                         {"HzPerTurn", "1000"},
                                         {"UseProgramChannels", "False"},
                                         {"FontMagnification", "100"},
                                         {"MagnifyAllFonts", "False"},
                                         {"LockRXInRemote", "True"},
                                         {"RFAmplifier", "0"},
                                         {"RestoreStateAfterScan", "False"},
                                         {"TCPServerHost", "127.0.0.1"},
                                         {"TCPServerPort", "4538"}};
    // Checks each expected key one by one and streams the key name, so a failure names the
    // attribute that differs.
    for (auto it = program.begin(); it != program.end(); ++it)
        EXPECT_EQ(s.program.value(it.key()), it.value()) << it.key().toStdString();
    // The four extra attributes are the MainWindow* geometry keys, which depend on the screen and
    // are checked separately below.
    EXPECT_EQ(s.program.size(), program.size() + 4);

    // On a first start the size is 1109x320, centred: on a 1920x1080 screen left is (1920-1109)/2
    // = 405 and top is (1080-320)/2 = 380.
    EXPECT_EQ(MainWindowWidth, 1109);
    EXPECT_EQ(MainWindowHeight, 320);
    const QSize screen = window->screen()->size();
    EXPECT_EQ(MainWindowLeft, (screen.width() - 1109) / 2);
    EXPECT_EQ(MainWindowTop, (screen.height() - 320) / 2);
    // The window is not shown yet: the file holds the geometry it is then shown
    // with, not that of the hidden window.
    const QRect planned(
        std::max(0, std::min(MainWindowLeft, screen.width() - std::min(1109, screen.width()))),
        std::max(0, std::min(MainWindowTop, screen.height() - std::min(320, screen.height()))),
        std::min(1109, screen.width()), std::min(320, screen.height()));
    // planned clamps the size to the screen and the position into it; on a 1024-wide screen left
    // is (1024-1109)/2 = -42, width becomes 1024 and left becomes max(0, min(-42, 0)) = 0.
    EXPECT_EQ(s.program.value("MainWindowWidth").toInt(), planned.width());
    EXPECT_EQ(s.program.value("MainWindowHeight").toInt(), planned.height());
    EXPECT_EQ(s.program.value("MainWindowLeft").toInt(), planned.left());
    EXPECT_EQ(s.program.value("MainWindowTop").toInt(), planned.top());
    // What a save of the window as shown writes is what the first file held.
    window->show();
    // Lets the shown window settle before SaveConfig reads its geometry.
    QTest::qWait(50);
    window->SaveConfig();
    const Saved shown = ReadSaved();
    // A save of the shown window must write the same four geometry values that the first-start
    // file held.
    for (const char *key : {"MainWindowWidth", "MainWindowHeight", "MainWindowLeft", "MainWindowTop"})
        EXPECT_EQ(shown.program.value(key), s.program.value(key)) << key;
    // The menu check states mirror the defaults that were written, e.g. HzPerTurn 1000 selects
    // M1KHZT.
    EXPECT_TRUE(window->M1KHZT->isChecked()) << "the entry matching HzPerTurn 1000";
    EXPECT_TRUE(window->MSmeter->isChecked());
    EXPECT_TRUE(window->MYellow->isChecked());
    EXPECT_TRUE(window->MMAG100->isChecked());
    EXPECT_TRUE(window->MRFAMPOFF->isChecked());
    EXPECT_FALSE(window->MUSEPROGCH->isChecked());
    EXPECT_EQ(RXAddress, 1);
    // With the defaults the caption holds the port and the speed, and no receiver address part.
    EXPECT_EQ(window->windowTitle(), "Ombrix v0.30 build 13 - /dev/ttyS0 / 9600");

    // A second read finds the file: no box.
    window->ReadConfig();
    // The count stays 1 because the file now exists.
    EXPECT_EQ(dialogs.shown.size(), 1);
}

TEST_F(ConfigTest, EveryKeyIsReadAndSavedBack)
{
    // Every CommsSetup key with non-default values, including one address per receiver for NumRX
    // 3.
    const TAttrs comms{{"SerialPortName", "/dev/ttyUSB3"},
                       {"SerialPortSpeed", "4800"},
                       {"SerialPortParity", "2"},
                       {"SerialPortProtocol", "2"},
                       {"WaitCTSinRTSProtocol", "True"},
                       {"NumLCCChars", "1"},
                       {"NumAddrChars", "2"},
                       {"CRCEnabled", "True"},
                       {"NumRX", "3"},
                       {"RX1Address", "11"},
                       {"RX2Address", "22"},
                       {"RX3Address", "33"},
                       {"CurrentRXNumber", "2"}};
    const TAttrs program{{"ShowMeter", "True"},          {"MeterMode", "False"},
                         {"ShowHamlibCmds", "True"},     {"ShowRXCmds", "True"},
                         {"EnableAllCmds", "True"},      {"ContinuousBITE", "False"},
                         {"LCDColor", "blue"},           {"HzPerTurn", "10000"},
                         {"UseProgramChannels", "True"}, {"FontMagnification", "175"},
                         {"MagnifyAllFonts", "True"},    {"LockRXInRemote", "False"},
                         {"RFAmplifier", "2"},           {"RestoreStateAfterScan", "True"},
                         {"MainWindowWidth", "900"},     {"MainWindowHeight", "300"},
                         {"MainWindowLeft", "10"},       {"MainWindowTop", "20"},
                         {"TCPServerHost", "0.0.0.0"},   {"TCPServerPort", "4600"}};
    WriteConfig(comms, program);
    CreateWindow();
    // A complete file raises no box and logs nothing.
    EXPECT_TRUE(dialogs.shown.isEmpty());
    EXPECT_TRUE(Log().isEmpty()) << Log().join("|").toStdString();

    EXPECT_EQ(CommParms.PortName, "/dev/ttyUSB3");
    EXPECT_EQ(CommParms.Speed, 4800);
    EXPECT_EQ(CommParms.Parity, 2);
    EXPECT_EQ(CommParms.Protocol, 2);
    EXPECT_TRUE(CommParms.WaitCTS);
    EXPECT_EQ(CommParms.NumLCCChars, 1);
    EXPECT_EQ(CommParms.NumAddrChars, 2);
    EXPECT_TRUE(CommParms.CRCEnabled);
    EXPECT_EQ(CommParms.NumRX, 3);
    // RXAddr is indexed by receiver number, so index 3 holds RX3Address.
    EXPECT_EQ(CommParms.RXAddr[3], 33);
    EXPECT_EQ(CurrentRXNumber, 2);
    // RXAddress follows CurrentRXNumber 2, which gives RX2Address 22.
    EXPECT_EQ(RXAddress, 22);
    // The receiver selector's range follows NumRX, and its value follows the current receiver.
    EXPECT_EQ(window->SPRXNUM->maximum(), 3);
    EXPECT_EQ(window->SPRXNUM->value(), 2);
    EXPECT_EQ(window->LBRXNUM->text(), "RX#");
    EXPECT_TRUE(window->MSmeter->isChecked());
    // ShowMeter drives the MSmeter entry, while MeterMode is kept apart in RXState.
    EXPECT_FALSE(RXState.MeterMode);
    EXPECT_TRUE(window->MSHOWHAMLIB->isChecked());
    EXPECT_TRUE(window->MSHOWC->isChecked());
    EXPECT_TRUE(window->MENALL->isChecked());
    EXPECT_FALSE(window->MCONTBITE->isChecked());
    EXPECT_EQ(LCDColor, "blue");
    // The stored colour has blue in its top byte: 0xFF0000 is shown as QColor(0,0,255).
    EXPECT_EQ(LCDFontColor, 0xFF0000u);
    EXPECT_TRUE(window->MBlue->isChecked());
    EXPECT_EQ(window->LBDISPLINE1->palette().color(QPalette::WindowText), QColor(0, 0, 255));
    EXPECT_EQ(HzPerTurn, 10000);
    EXPECT_TRUE(window->M10KHZT->isChecked());
    EXPECT_TRUE(window->MUSEPROGCH->isChecked());
    EXPECT_EQ(FontMagnification, 175);
    EXPECT_TRUE(window->MMAG175->isChecked());
    EXPECT_TRUE(window->MMAGALLF->isChecked());
    EXPECT_FALSE(window->MLOCKRX->isChecked());
    EXPECT_EQ(RXState.RFAmp, 2);
    EXPECT_TRUE(window->MRFAMPAUTO->isChecked());
    EXPECT_TRUE(window->MRESTSTATE->isChecked());
    EXPECT_EQ(MainWindowWidth, 900);
    EXPECT_EQ(MainWindowHeight, 300);
    EXPECT_EQ(MainWindowLeft, 10);
    EXPECT_EQ(MainWindowTop, 20);
    EXPECT_EQ(TCPServerHost, "0.0.0.0");
    EXPECT_EQ(TCPServerPort, 4600);

    // Placing the window at the position that was read lets the saved left and top be compared
    // exactly.
    window->move(10, 20);
    window->SaveConfig();
    const Saved s = ReadSaved();
    for (const auto &[k, v] : comms)
        EXPECT_EQ(s.comms.value(k), v) << k.toStdString();
    // The comms element is written with exactly the keys that were read, with no extra and none
    // left out.
    EXPECT_EQ(s.comms.size(), comms.size());
    // Geometry keys are skipped here; only left and top are compared, after the move above.
    for (const auto &[k, v] : program)
        if (!k.startsWith("MainWindow")) {
            EXPECT_EQ(s.program.value(k), v) << k.toStdString();
        }
    EXPECT_EQ(s.program.value("MainWindowLeft"), "10");
    EXPECT_EQ(s.program.value("MainWindowTop"), "20");
    // With several receivers the caption also shows the current receiver's address, 22.
    EXPECT_EQ(window->windowTitle(), "Ombrix v0.30 build 13 - /dev/ttyUSB3 / 4800 / 22");
}

TEST_F(ConfigTest, MissingVersionWarnsAndReadsOn)
{
    // nullptr leaves out ConfigVersion entirely, so the warning ends with an empty version after
    // the space.
    WriteConfig({{"SerialPortSpeed", "19200"}}, {{"HzPerTurn", "500"}}, nullptr);
    CreateWindow();
    const QStringList log = Log();
    ASSERT_GE(log.size(), 2);
    EXPECT_EQ(log[0], "WARNING: unsupported config file version ");
    EXPECT_EQ(log[1], "Trying to read it anyway.");
    // Reading goes on after the warning, so the values in the file still apply.
    EXPECT_EQ(CommParms.Speed, 19200);
    EXPECT_EQ(HzPerTurn, 500);
    EXPECT_TRUE(window->M0P5KHZT->isChecked());

    // A version other than "1" is also unsupported, and the warning repeats the text that was
    // read.
    WriteConfig({}, {}, "2");
    window->ReadConfig();
    EXPECT_TRUE(window->MessageLines().contains("WARNING: unsupported config file version 2"));
}

TEST_F(ConfigTest, MissingKeysTakeTheirReadDefaults)
{
    // Both elements are present but empty, so every key falls back to its read default.
    WriteConfig({}, {});
    CreateWindow();
    // The read defaults differ from the first-start ones: "ttyS0" instead of "/dev/ttyS0", parity
    // 0 instead of 1, and the meter is off.
    EXPECT_EQ(CommParms.PortName, "ttyS0");
    EXPECT_EQ(CommParms.Speed, 9600);
    EXPECT_EQ(CommParms.Parity, 0);
    EXPECT_EQ(CommParms.Protocol, 0);
    EXPECT_EQ(CommParms.NumAddrChars, 0);
    EXPECT_EQ(CommParms.NumRX, 1);
    EXPECT_EQ(CurrentRXNumber, 1);
    EXPECT_FALSE(window->MSmeter->isChecked());
    EXPECT_TRUE(window->MCONTBITE->isChecked());
    EXPECT_TRUE(window->MLOCKRX->isChecked());
    EXPECT_FALSE(window->MUSEPROGCH->isChecked());
    EXPECT_EQ(LCDColor, "yellow");
    EXPECT_EQ(LCDFontColor, 0x00FDFFu);
    EXPECT_EQ(HzPerTurn, 1000);
    EXPECT_EQ(FontMagnification, 100);
    // The read-default size 1077x371 also differs from the first-start size 1109x320.
    EXPECT_EQ(MainWindowWidth, 1077);
    EXPECT_EQ(MainWindowHeight, 371);
    EXPECT_EQ(TCPServerHost, "127.0.0.1");
    EXPECT_EQ(TCPServerPort, 4538);
}

TEST_F(ConfigTest, BooleansInAnyCaseOthersGiveTheDefault)
{
    // Mixed-case and non-boolean spellings, showing which texts count as True or False.
    WriteConfig({{"CRCEnabled", "TRUE"}, {"WaitCTSinRTSProtocol", "yes"}}, {{"ShowMeter", "tRuE"},
                                                                            {"ContinuousBITE", "false"},
                                                                            {"LockRXInRemote", "FALSE"},
                                                                            {"MeterMode", "1"},
                                                                            {"ShowRXCmds", "yes"}});
    CreateWindow();
    // Case is ignored: "TRUE" and "tRuE" read as true, and "false" or "FALSE" as false even where
    // the default is true.
    EXPECT_TRUE(CommParms.CRCEnabled);
    // "yes" is not a boolean spelling, so the key keeps its default.
    EXPECT_FALSE(CommParms.WaitCTS);   // default False
    EXPECT_TRUE(window->MSmeter->isChecked());
    EXPECT_FALSE(window->MCONTBITE->isChecked());
    EXPECT_FALSE(window->MLOCKRX->isChecked());
    // "1" is not accepted either: MeterMode reads false, as does ShowRXCmds from "yes".
    EXPECT_FALSE(RXState.MeterMode);
    EXPECT_FALSE(window->MSHOWC->isChecked());
}

TEST_F(ConfigTest, Conversions)
{
    // An unknown colour name: black, and written back as it was.
    WriteConfig(
        {},
        {{"LCDColor", "Yellow"}, {"HzPerTurn", "250"}, {"FontMagnification", "130"}, {"RFAmplifier", "5"}});
    CreateWindow();
    // Colour names are matched case-sensitively: "Yellow" gives colour 0 and checks the black
    // entry.
    EXPECT_EQ(LCDFontColor, 0u);
    EXPECT_TRUE(window->MBlack->isChecked());
    EXPECT_EQ(window->LBDISPLINE1->palette().color(QPalette::WindowText), QColor(0, 0, 0));
    // 250 has no menu entry, so HzPerTurn becomes 1000 and M1KHZT is checked.
    EXPECT_EQ(HzPerTurn, 1000);
    EXPECT_TRUE(window->M1KHZT->isChecked());
    // FontMagnification keeps 130 although no menu entry matches, so none of the six entries is
    // checked.
    EXPECT_EQ(FontMagnification, 130);
    for (QAction *a : {window->MMAG100, window->MMAG110, window->MMAG125, window->MMAG150, window->MMAG175,
                       window->MMAG200})
        EXPECT_FALSE(a->isChecked()) << a->objectName().toStdString();
    EXPECT_EQ(RXState.RFAmp, 5);
    // The save writes back the raw colour name and magnification, but the corrected HzPerTurn.
    window->SaveConfig();
    const Saved s = ReadSaved();
    EXPECT_EQ(s.program.value("LCDColor"), "Yellow");
    EXPECT_EQ(s.program.value("HzPerTurn"), "1000");
    EXPECT_EQ(s.program.value("FontMagnification"), "130");
    EXPECT_EQ(s.program.value("RFAmplifier"), "5");

    // Each case gives the text that is read, the menu entry that must end up checked and the
    // resulting value; negative and non-numeric texts give 1000.
    struct {
        const char *hz;
        QAction *entry;
        int32_t result;
    } khz[] = {{"0", window->MTIMED, 0},
               {"500", window->M0P5KHZT, 500},
               {"100000", window->M100KHZT, 100000},
               {"-1000", window->M1KHZT, 1000},
               {"abc", window->M1KHZT, 1000}};
    for (const auto &c : khz) {
        WriteConfig({}, {{"HzPerTurn", c.hz}});
        // ReadConfig on an existing window applies the file in place, without creating a new
        // window.
        window->ReadConfig();
        EXPECT_EQ(HzPerTurn, c.result) << c.hz;
        EXPECT_TRUE(c.entry->isChecked()) << c.hz;
    }
}

TEST_F(ConfigTest, ReceiverNumbersAndAddresses)
{
    // Each case gives the comms attributes and the expected NumRX, current receiver and active
    // address.
    struct {
        const char *name;
        TAttrs comms;
        int32_t numRX, current, address;
    } cases[] = {
        {"CurrentBeyondCount",
         {{"NumAddrChars", "1"},
          {"NumRX", "2"},
          {"RX1Address", "4"},
          {"RX2Address", "5"},
          {"CurrentRXNumber", "3"}},
         2,
         1,
         4},
        {"CurrentZero",
         {{"NumAddrChars", "1"}, {"NumRX", "2"}, {"RX1Address", "4"}, {"CurrentRXNumber", "0"}},
         2,
         1,
         4},
        {"CountTooLarge", {{"NumAddrChars", "2"}, {"NumRX", "150"}, {"CurrentRXNumber", "120"}}, 1, 1, 1},
        // Kept as read, for the next save to report (the selector holds receiver 1).
        {"CountZero", {{"NumAddrChars", "2"}, {"NumRX", "0"}}, 0, 1, 1},
        {"CountNegative", {{"NumAddrChars", "2"}, {"NumRX", "-3"}}, 1, 1, 1},
        {"AddressDefaultIsOwnNumber",
         {{"NumAddrChars", "2"}, {"NumRX", "3"}, {"CurrentRXNumber", "3"}},
         3,
         3,
         3},
        {"CountMax",
         {{"NumAddrChars", "2"}, {"NumRX", "99"}, {"RX99Address", "98"}, {"CurrentRXNumber", "99"}},
         99,
         99,
         98},
    };
    // One window serves all cases, each read over the state the previous case left.
    CreateWindow();
    // CurrentBeyondCount: current 3 exceeds NumRX 2, so it becomes 1 and RX1Address 4 applies; 0
    // does the same. NumRX 150 or -3 becomes 1, while 0 and 99 are kept.
    for (const auto &c : cases) {
        WriteConfig(c.comms, {});
        window->ReadConfig();
        EXPECT_EQ(CommParms.NumRX, c.numRX) << c.name;
        EXPECT_EQ(CurrentRXNumber, c.current) << c.name;
        EXPECT_EQ(RXAddress, c.address) << c.name;
        // The selector's maximum is at least 1, so NumRX 0 still leaves receiver 1 selectable.
        EXPECT_EQ(window->SPRXNUM->maximum(), std::max(c.numRX, 1)) << c.name;
        EXPECT_EQ(window->SPRXNUM->value(), c.current) << c.name;
    }
}

TEST_F(ConfigTest, WithoutAddressCharactersNoAddressKeyIsReadOrWritten)
{
    // Address keys are present in the file, but NumAddrChars is 0.
    WriteConfig({{"NumAddrChars", "0"},
                 {"NumRX", "2"},
                 {"RX1Address", "44"},
                 {"RX2Address", "55"},
                 {"CurrentRXNumber", "2"}},
                {{"Unknown", "x"}});
    // Addresses set in memory before start-up show that the file's 44 and 55 are ignored.
    CommParms.RXAddr[1] = 7;
    CommParms.RXAddr[2] = 8;
    CreateWindow();
    EXPECT_EQ(CommParms.RXAddr[1], 7);
    // Receiver 2 is current, so RXAddress takes RXAddr[2], which is 8.
    EXPECT_EQ(RXAddress, 8) << "the address in memory";
    window->SaveConfig();
    const Saved s = ReadSaved();
    EXPECT_FALSE(s.comms.contains("RX1Address"));
    EXPECT_FALSE(s.comms.contains("RX2Address"));
    // Attributes that the program does not know are not carried into the saved file.
    EXPECT_FALSE(s.program.contains("Unknown")) << "the document is rebuilt from nothing";
    EXPECT_EQ(s.comms.value("CurrentRXNumber"), "2");
}

TEST_F(ConfigTest, MissingNumAddrCharsReadsAsZero)
{
    // A non-zero value in memory shows that an absent key reads as 0 instead of keeping the old
    // value.
    CommParms.NumAddrChars = 2;
    WriteConfig({{"NumRX", "2"}, {"RX1Address", "44"}}, {});
    CreateWindow();
    EXPECT_EQ(CommParms.NumAddrChars, 0);
    // With zero address characters, RX1Address is not applied.
    EXPECT_NE(CommParms.RXAddr[1], 44);
}

TEST_F(ConfigTest, ServerPortKeepsItsLow16Bits)
{
    struct {
        const char *text;
        uint16_t port;
    } cases[] = {{"70000", 70000 & 0xFFFF}, {"65535", 65535}, {"-1", 65535}, {"port", 4538}};
    CreateWindow();
    for (const auto &c : cases) {
        WriteConfig({}, {{"TCPServerPort", c.text}, {"TCPServerHost", "192.168.1.2"}});
        window->ReadConfig();
        EXPECT_EQ(TCPServerPort, c.port) << c.text;
        EXPECT_EQ(TCPServerHost, "192.168.1.2");
        window->SaveConfig();
        // The saved file holds the truncated port, not the text that was read.
        EXPECT_EQ(ReadSaved().program.value("TCPServerPort"), QString::number(c.port)) << c.text;
    }
}

TEST_F(ConfigTest, MalformedFileIsReportedAndKeptAsideAtTheNextSave)
{
    // The XML ends in the middle of an attribute, so parsing fails.
    const QByteArray bad =
        "<?xml version=\"1.0\"?>\n<OmbrixConfig ConfigVersion=\"1\"><CommsSetup SerialPortSpeed=";
    WriteRaw(bad);
    ASSERT_TRUE(QDir().mkpath(HomePath(".Ombrix")));
    {
        // An earlier ".bad" file that the next save must replace.
        QFile older(ConfigFile() + ".bad");
        ASSERT_TRUE(older.open(QIODevice::WriteOnly));
        older.write("an older damaged file");
    }
    // A value that no defaults contain, so the check below shows that the failed first read loads
    // defaults.
    CommParms.Speed = 1234;   // nothing has been read in this run yet
    CreateWindow();
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_EQ(dialogs.shown[0].type, TDlgType::Information);
    EXPECT_EQ(dialogs.shown[0].text, "Error reading config file");
    // A failed read does not touch the file on disk.
    EXPECT_EQ(ReadRaw(), bad) << "reading leaves the file alone";
    // Not empty values: the defaults.
    EXPECT_EQ(CommParms.PortName, "/dev/ttyS0");
    EXPECT_EQ(CommParms.Speed, 9600);
    EXPECT_EQ(CommParms.NumRX, 1);
    EXPECT_EQ(RXAddress, 1);
    EXPECT_EQ(LCDColor, "yellow");

    // A later failed read keeps the settings in force.
    CommParms.Speed = 4800;
    // Settings changed in this run, which a second failed read must not undo.
    window->MSHOWHAMLIB->setChecked(true);
    window->ReadConfig();
    // Each failed read shows the box again.
    EXPECT_EQ(dialogs.shown.size(), 2);
    EXPECT_EQ(CommParms.Speed, 4800);
    EXPECT_EQ(ReadRaw(), bad);

    // The first save moves the damaged file aside, replacing the older one, and says where.
    window->SaveConfig();
    // The damaged bytes now sit in ".bad", and the older text there is gone.
    EXPECT_EQ(KeptRaw(), bad);
    EXPECT_TRUE(Log().contains(QStringLiteral("Damaged config file kept as %1.bad.").arg(ConfigFile())))
        << Log().join("|").toStdString();
    const Saved s = ReadSaved();
    EXPECT_EQ(s.comms.value("SerialPortName"), "/dev/ttyS0");
    // The save writes the settings in force: speed 4800 and the Hamlib entry checked, with
    // defaults elsewhere.
    EXPECT_EQ(s.comms.value("SerialPortSpeed"), "4800");
    EXPECT_EQ(s.comms.value("CurrentRXNumber"), "1");
    EXPECT_EQ(s.program.value("LCDColor"), "yellow");
    EXPECT_EQ(s.program.value("ShowHamlibCmds"), "True");

    // The file reads again; later saves replace it and leave the kept one alone.
    dialogs.shown.clear();
    window->ReadConfig();
    // The saved file parses, so this read shows no box.
    EXPECT_TRUE(dialogs.shown.isEmpty());
    // The empty-log check below relies on MSGDblClick leaving the message list empty before the
    // next save.
    window->MSGDblClick();
    window->SaveConfig();
    EXPECT_TRUE(Log().isEmpty()) << Log().join("|").toStdString();
    // The ".bad" file from the first save remains as it was.
    EXPECT_EQ(KeptRaw(), bad);
}

TEST_F(ConfigTest, ExitAfterADamagedFileKeepsItAndSavesUsableSettings)
{
    // A file cut short: the exit save must not write an empty port, speed 0 and no colour.
    WriteConfig({{"SerialPortName", "/dev/ttyUSB0"}, {"SerialPortSpeed", "4800"}}, {{"LCDColor", "blue"}});
    const QByteArray whole = ReadRaw();
    // Keeps the first half of the bytes, which leaves the XML unfinished.
    const QByteArray cut = whole.left(whole.size() / 2);
    WriteRaw(cut);
    CreateWindow();
    // The exit path asks a question; the scripted No is its answer.
    dialogs.answers = {TDlgResult::No};
    window->MExitClick();
    // The cut file is kept aside on exit, and usable defaults are written in its place.
    EXPECT_EQ(KeptRaw(), cut);
    const Saved s = ReadSaved();
    EXPECT_EQ(s.comms.value("SerialPortName"), "/dev/ttyS0");
    EXPECT_EQ(s.comms.value("SerialPortSpeed"), "9600");
    EXPECT_EQ(s.comms.value("NumRX"), "1");
    EXPECT_EQ(s.comms.value("CurrentRXNumber"), "1");
    EXPECT_EQ(s.program.value("LCDColor"), "yellow");
}

TEST_F(ConfigTest, AConfigPathThatIsNoRegularFileIsUnreadableAndNeverHangs)
{
    ASSERT_TRUE(QDir().mkpath(HomePath(".Ombrix")));
    // A named pipe at the config path: opening it for reading would wait until a writer opens it.
    ASSERT_EQ(mkfifo(ConfigFile().toLocal8Bit().constData(), 0600), 0);
    // Should the start block on the pipe, a writer comes after 3 s and lets it go on.
    std::atomic<bool> done{false};
    // Waits up to 300 times 10 ms unless done is set, then opens the pipe for writing so that any
    // blocked reader can go on.
    std::thread rescue([&] {
        for (int i = 0; i < 300 && !done; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        // With O_NONBLOCK a write open fails when no reader is waiting, so once the start is over
        // this does nothing.
        const int fd = ::open(ConfigFile().toLocal8Bit().constData(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0)
            ::close(fd);
    });
    QElapsedTimer t;
    t.start();
    CreateWindow();
    const qint64 ms = t.elapsed();
    done = true;
    rescue.join();
    // Well below the rescue's 3 s, so the start cannot have waited for the rescue writer.
    EXPECT_LT(ms, 2000);
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_EQ(dialogs.shown[0].text, "Error reading config file");
    EXPECT_EQ(CommParms.Speed, 9600);

    // The save puts the pipe aside and writes a real file.
    window->SaveConfig();
    // After the save the path is a regular file that holds the defaults.
    EXPECT_TRUE(QFileInfo(ConfigFile()).isFile());
    EXPECT_EQ(ReadSaved().comms.value("SerialPortSpeed"), "9600");
}

TEST_F(ConfigTest, NumRXZeroAtSaveIsLoggedAndStoredAsOne)
{
    WriteConfig({{"NumRX", "0"}}, {});
    CreateWindow();
    // NumRX 0 is kept as read and is not reported at read time.
    EXPECT_EQ(CommParms.NumRX, 0) << "as the file holds it";
    EXPECT_FALSE(Log().contains("NumRX = 0 ???"));
    window->SaveConfig();
    // The save reports the zero count, then stores 1 both in memory and in the file.
    EXPECT_TRUE(Log().contains("NumRX = 0 ???"));
    EXPECT_EQ(CommParms.NumRX, 1);
    EXPECT_EQ(ReadSaved().comms.value("NumRX"), "1");
}

TEST_F(ConfigTest, SavedGeometryStaysOnTheScreen)
{
    WriteConfig({}, {});
    CreateWindow();
    const QSize screen = window->screen()->size();
    // A position off the screen and a size larger than it.
    window->move(-40, -30);
    window->resize(screen.width() + 500, screen.height() + 400);
    window->SaveConfig();
    const Saved s = ReadSaved();
    // The saved geometry is clamped: the position to 0,0 and the size to the screen size.
    EXPECT_EQ(s.program.value("MainWindowLeft"), "0");
    EXPECT_EQ(s.program.value("MainWindowTop"), "0");
    EXPECT_EQ(s.program.value("MainWindowWidth").toInt(), screen.width());
    EXPECT_EQ(s.program.value("MainWindowHeight").toInt(), screen.height());
}

TEST_F(ConfigTest, FailedWriteKeepsTheOldFileAndIsLogged)
{
    WriteConfig({{"SerialPortSpeed", "4800"}}, {});
    const QByteArray before = ReadRaw();
    CreateWindow();
    CommParms.Speed = 19200;
    // Active is recorded while the guard holds; the assert comes after the scope so the guard is
    // released first.
    bool limited = false;
    {
        TFullDiskGuard full;   // no output may be written while it holds
        limited = full.Active();
        window->SaveConfig();
    }
    ASSERT_TRUE(limited);
    // The old file survives the failed write byte for byte.
    EXPECT_EQ(ReadRaw(), before);
    ASSERT_FALSE(Log().isEmpty());
    EXPECT_TRUE(Log().last().startsWith("Unable to save config file ")) << Log().join("|").toStdString();
    // No temporary or ".bad" file is left next to the config file.
    EXPECT_EQ(QDir(HomePath(".Ombrix")).entryList(QDir::Files | QDir::Hidden), QStringList{"Config.xml"});
    // The caption follows the settings in force all the same.
    EXPECT_TRUE(window->windowTitle().endsWith("/ 19200"));
}

TEST_F(ConfigTest, ExitBeforePowerOnWritesOnlyTheConfigFile)
{
    CreateWindow();
    // Removing the file written at start-up leaves the exit save as the only writer.
    ASSERT_TRUE(QFile::remove(ConfigFile()));
    window->MSHOWHAMLIB->setChecked(true);
    dialogs.answers = {TDlgResult::No};
    // Exiting with No writes the config file with the checked Hamlib entry.
    window->MExitClick();
    QStringList files;
    // Walks the whole home tree, hidden files and subdirectories included, so any other file
    // written on exit shows up.
    QDirIterator it(home.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    EXPECT_EQ(files, QStringList{ConfigFile()});
    EXPECT_EQ(ReadSaved().program.value("ShowHamlibCmds"), "True");
}

}   // namespace
