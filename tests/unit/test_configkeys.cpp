/*
 * Tests the mapping between the settings record and its XML configuration. It covers writing every
 * field and reading it back, the read defaults for missing keys, and the defaults derived from the
 * screen size. It also covers the rules for receiver count, per-receiver addresses and the
 * selected receiver, and how the server port is read. Each test starts from Unusual(), so any
 * field that a read or a default fails to touch shows as a mismatch in the whole-record
 * comparison. Documents are built as text and parsed, so each written value is also checked
 * through serialising and parsing.
 */
#include <gtest/gtest.h>

#include <QStringList>

#include "core/program/configkeys.h"

namespace {

// Every field away from its read default and from its default, no two alike.
TConfigValues Unusual()
{
    // RXAddr 1 to 3 get 41 to 43, so a test can tell an address read from the file from one left
    // as it was.
    TConfigValues v;
    v.PortName = "/dev/ttyUSB7";
    v.Speed = 4800;
    v.Parity = 2;
    v.Protocol = 2;
    v.WaitCTS = true;
    v.NumLCCChars = 1;
    v.NumAddrChars = 2;
    v.CRCEnabled = true;
    v.NumRX = 3;
    v.RXAddr[1] = 41;
    v.RXAddr[2] = 42;
    v.RXAddr[3] = 43;
    // The third receiver is selected, within the NumRX of 3, so reading it back keeps the
    // selection.
    v.CurrentRXNumber = 3;
    v.ShowMeter = true;
    v.MeterMode = true;
    v.ShowHamlibCmds = true;
    v.ShowRXCmds = true;
    v.EnableAllCmds = true;
    v.ContinuousBITE = false;
    v.LCDColor = "blue";
    v.HzPerTurn = 10000;
    v.UseProgramChannels = true;
    v.FontMagnification = 150;
    v.MagnifyAllFonts = true;
    v.LockRXInRemote = false;
    v.RFAmplifier = 2;
    v.RestoreStateAfterScan = true;
    v.MainWindowWidth = 901;
    v.MainWindowHeight = 302;
    v.MainWindowLeft = 13;
    v.MainWindowTop = 14;
    v.TCPServerHost = "0.0.0.0";
    v.TCPServerPort = 4600;
    return v;
}

// Loading failure is recorded without stopping the test, and the config is returned either way.
TXMLConfig Parsed(const QByteArray &xml)
{
    TXMLConfig cfg;
    EXPECT_TRUE(cfg.LoadFromData(xml)) << xml.toStdString();
    return cfg;
}

// Written values pass through ToData and a fresh parse, so tests see only what survives the text
// form.
TXMLConfig Written(const TConfigValues &v)
{
    TXMLConfig cfg;
    WriteConfigValues(cfg, v);
    return Parsed(cfg.ToData());
}

// The given attributes go into a CommsSetup element of a version-1 document with an empty
// ProgramConfig.
TXMLConfig WithComms(const QString &attrs)
{
    return Parsed(
        QStringLiteral("<OmbrixConfig ConfigVersion=\"1\"><CommsSetup %1/><ProgramConfig/></OmbrixConfig>")
            .arg(attrs)
            .toUtf8());
}

TEST(ConfigKeys, EveryKeyReadsBackAsWritten)
{
    const TConfigValues written = Unusual();
    const TXMLConfig cfg = Written(written);
    EXPECT_EQ(cfg.RootName(), "OmbrixConfig");
    // The written document carries the current file version, and values are stored as text, as the
    // port "4600" shows.
    EXPECT_EQ(ConfigVersionOf(cfg), ConfigFileVersion());
    EXPECT_EQ(cfg.GetValue("CommsSetup", "SerialPortName", ""), "/dev/ttyUSB7");
    EXPECT_EQ(cfg.GetValue("ProgramConfig", "TCPServerPort", ""), "4600");
    TConfigValues read;
    ReadConfigValues(cfg, read);
    // Equality of the whole record means the write-read pair neither loses nor alters any field.
    EXPECT_TRUE(read == written);
}

TEST(ConfigKeys, AMissingKeyTakesItsReadDefault)
{
    TConfigValues expected = Unusual();   // addresses: not read without address characters
    expected.PortName = "ttyS0";          // no folder, unlike the defaults
    expected.Speed = 9600;
    expected.Parity = 0;
    expected.Protocol = 0;
    expected.WaitCTS = false;
    expected.NumLCCChars = 0;
    expected.NumAddrChars = 0;
    expected.CRCEnabled = false;
    expected.NumRX = 1;
    expected.CurrentRXNumber = 1;
    expected.ShowMeter = false;
    expected.MeterMode = false;
    expected.ShowHamlibCmds = false;
    expected.ShowRXCmds = false;
    expected.EnableAllCmds = false;
    expected.ContinuousBITE = true;
    expected.LCDColor = "yellow";
    expected.HzPerTurn = 1000;
    expected.UseProgramChannels = false;
    expected.FontMagnification = 100;
    expected.MagnifyAllFonts = false;
    expected.LockRXInRemote = true;
    expected.RFAmplifier = 0;
    expected.RestoreStateAfterScan = false;
    expected.MainWindowWidth = 1077;
    expected.MainWindowHeight = 371;
    expected.MainWindowLeft = 0;
    expected.MainWindowTop = 0;
    expected.TCPServerHost = "127.0.0.1";
    expected.TCPServerPort = 4538;

    // Reading starts from Unusual(), so a field the reader fails to set from its read default
    // stays unusual and fails the comparison. Only RXAddr is expected to stay, because no address
    // characters are configured.
    TConfigValues read = Unusual();
    const TXMLConfig empty = Parsed("<OmbrixConfig/>");
    // A root without a version attribute reports an empty version.
    EXPECT_EQ(ConfigVersionOf(empty), "");
    ReadConfigValues(empty, read);
    EXPECT_TRUE(read == expected);
}

TEST(ConfigKeys, DefaultsKeepWhatTheyKeepAndCentreTheWindow)
{
    // Fields not overridden, such as WaitCTS, the font settings and the server host and port, are
    // expected to keep their Unusual values through SetConfigDefaults.
    TConfigValues expected = Unusual();
    expected.PortName = "/dev/ttyS0";
    expected.Speed = 9600;
    expected.Parity = 1;
    expected.Protocol = 1;
    expected.NumLCCChars = 0;
    expected.NumAddrChars = 0;
    expected.CRCEnabled = false;
    expected.NumRX = 1;
    expected.RXAddr[1] = 1;
    expected.CurrentRXNumber = 1;
    expected.ShowMeter = true;
    expected.MeterMode = true;
    expected.LCDColor = "yellow";
    expected.UseProgramChannels = false;
    expected.LockRXInRemote = true;
    expected.RFAmplifier = 0;
    expected.MainWindowWidth = 1109;
    expected.MainWindowHeight = 320;

    struct {
        int screenWidth, screenHeight, left, top;
    } screens[] = {{1920, 1080, 405, 380}, {1109, 320, 0, 0}, {800, 600, -154, 140}};
    for (const auto &s : screens) {
        TConfigValues v = Unusual();
        SetConfigDefaults(v, s.screenWidth, s.screenHeight);
        expected.MainWindowLeft = s.left;
        expected.MainWindowTop = s.top;
        EXPECT_TRUE(v == expected) << s.screenWidth << "x" << s.screenHeight << ": " << v.MainWindowLeft
                                   << "," << v.MainWindowTop;
    }
}

TEST(ConfigKeys, ReceiverCountAddressesAndSelection)
{
    // Addresses 41 and 42 from Unusual() show where nothing was read. A missing RX2Address becomes
    // 2, the receiver's own number. A selection of 0 or beyond the count falls back to 1. A count
    // of 150 or -3 falls back to 1, with RX1Address then 1, while a count of 0 is kept as read.
    struct {
        const char *name;
        QString comms;
        int32_t numRX, current, addr1, addr2;
    } cases[] = {
        {"AddressesRead",
         "NumAddrChars=\"1\" NumRX=\"2\" RX1Address=\"4\" RX2Address=\"5\" CurrentRXNumber=\"2\"", 2, 2, 4,
         5},
        {"MissingAddressIsOwnNumber", "NumAddrChars=\"2\" NumRX=\"2\" RX1Address=\"4\"", 2, 1, 4, 2},
        {"NoAddressCharactersKeepsAddresses",
         "NumAddrChars=\"0\" NumRX=\"2\" RX1Address=\"4\" RX2Address=\"5\"", 2, 1, 41, 42},
        {"CurrentBeyondCount", "NumRX=\"2\" CurrentRXNumber=\"3\"", 2, 1, 41, 42},
        {"CurrentZero", "NumRX=\"2\" CurrentRXNumber=\"0\"", 2, 1, 41, 42},
        {"CountTooLarge", "NumAddrChars=\"2\" NumRX=\"150\" CurrentRXNumber=\"120\"", 1, 1, 1, 42},
        {"CountNegative", "NumAddrChars=\"2\" NumRX=\"-3\"", 1, 1, 1, 42},
        {"CountZeroKeptForTheSave", "NumAddrChars=\"2\" NumRX=\"0\" CurrentRXNumber=\"1\"", 0, 1, 41, 42},
    };
    for (const auto &c : cases) {
        TConfigValues v = Unusual();
        ReadConfigValues(WithComms(c.comms), v);
        EXPECT_EQ(v.NumRX, c.numRX) << c.name;
        EXPECT_EQ(v.CurrentRXNumber, c.current) << c.name;
        EXPECT_EQ(v.RXAddr[1], c.addr1) << c.name;
        EXPECT_EQ(v.RXAddr[2], c.addr2) << c.name;
    }
}

TEST(ConfigKeys, AddressKeysAreWrittenOnlyWithAddressCharacters)
{
    // With address characters, one key is written for each receiver from RX1Address up to the
    // count and none beyond. With no address characters or no receivers none is written.
    struct {
        int32_t numAddrChars, numRX;
        QStringList present, absent;
    } cases[] = {
        {2, 3, {"RX1Address", "RX2Address", "RX3Address"}, {"RX4Address"}},
        {1, 1, {"RX1Address"}, {"RX2Address"}},
        {0, 3, {}, {"RX1Address"}},
        {2, 0, {}, {"RX1Address"}},
    };
    for (const auto &c : cases) {
        TConfigValues v = Unusual();
        v.NumAddrChars = c.numAddrChars;
        v.NumRX = c.numRX;
        const TXMLConfig cfg = Written(v);
        // mid(2, 1) is the receiver digit of "RXnAddress", so RX2Address must hold 40 + 2 = 42
        // from Unusual().
        for (const QString &key : c.present)
            EXPECT_EQ(cfg.GetValue("CommsSetup", key, int32_t{0}), 40 + key.mid(2, 1).toInt())
                << key.toStdString() << " " << c.numAddrChars << "/" << c.numRX;
        for (const QString &key : c.absent)
            EXPECT_FALSE(cfg.HasValue("CommsSetup", key)) << key.toStdString() << " " << c.numRX;
    }
}

TEST(ConfigKeys, ServerPortKeepsItsLow16Bits)
{
    struct {
        const char *text;
        uint16_t port;
    } cases[] = {{"70000", 70000 & 0xFFFF}, {"65535", 65535}, {"-1", 65535}, {"port", 4538}};
    for (const auto &c : cases) {
        // A default record suffices, as only the port is compared.
        TConfigValues v;
        ReadConfigValues(
            Parsed(QStringLiteral("<OmbrixConfig><ProgramConfig TCPServerPort=\"%1\"/></OmbrixConfig>")
                       .arg(c.text)
                       .toUtf8()),
            v);
        EXPECT_EQ(v.TCPServerPort, c.port) << c.text;
    }
}

}   // namespace
