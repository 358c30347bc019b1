// Reply parsing into the receiver state.
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "core/receiver/statusparser.h"

namespace {

// The parser writes through ctx into these members, and the tests change them between parses and
// read them afterwards. That works only because ctx refers to them and is declared after them, so
// they are built first.
class StatusParser : public ::testing::Test {
public:
    TRXState state;
    // In the initialisers below, the first field is the filter type, the second the number and the
    // sixth the width in Hz.
    std::array<TBandwidth, 48> table{};
    TRXChannels channels;
    // Index of the channel whose scan flag an FLG field sets.
    int32_t chanIdx = 5;
    int32_t curChannel = 1;
    bool fault = false;
    std::string model, ident, firmware, serial, link;
    std::vector<std::string> log;

    TStatusContext ctx{state,   table,      channels,
                       chanIdx, curChannel, fault,
                       model,   ident,      firmware,
                       serial,  link,       [this](const std::string &line) { log.push_back(line); }};

    TParseOutcome Parse(const std::string &reply) { return ParseStatusText(reply, ctx); }
};

TEST_F(StatusParser, EmptyReplyIsTrueAndChangesNothing)
{
    const TRXState before = state;
    const TParseOutcome r = Parse("");
    EXPECT_TRUE(r.Ok);
    EXPECT_EQ(state, before);
    EXPECT_TRUE(log.empty());
}

TEST_F(StatusParser, EveryFieldSetsItsTarget)
{
    struct Case {
        const char *reply;
        std::function<int64_t(const StatusParser &)> get;
        int64_t expected;
    };
    // Each reply is parsed from a zeroed state, and get folds up to two targets into one number:
    // "AGC2,4;" gives mode 2 and time 4, read as 2 * 10 + 4 = 24. BFO and PASSF values are kHz
    // text turned into Hz.
    const std::vector<Case> cases = {
        {"AFL077;", [](auto &t) { return t.state.AFLevel; }, 77},
        {"AGC2,4;", [](auto &t) { return t.state.AGCMode * 10 + t.state.AGCTime; }, 24},
        {"ANT3;", [](auto &t) { return t.state.Antenna; }, 3},
        {"AUDIO1;", [](auto &t) { return t.state.AudioOn; }, 1},
        {"BFO2.010;", [](auto &t) { return t.state.BFOHz; }, 2010},   // nearest Hz, not 2009
        {"BFO-1.50;", [](auto &t) { return t.state.BFOHz; }, -1500},
        {"BFO0.001;", [](auto &t) { return t.state.BFOHz; }, 1},
        {"BFO-9.900;", [](auto &t) { return t.state.BFOHz; }, -9900},   // chars 4..8 are "-9.90"
        {"CHAN07;", [](auto &t) { return t.curChannel; }, 7},
        {"CORL123;", [](auto &t) { return t.state.CORLevel; }, 123},
        {"COR1;", [](auto &t) { return t.state.COROn * 100 + t.state.CORValue; }, 110},
        {"C1,1;", [](auto &t) { return t.state.CFlag1 * 10 + t.state.CFlag2; }, 11},
        {"C0,1;", [](auto &t) { return t.state.CFlag1 * 10 + t.state.CFlag2; }, 1},
        {"DIVM1;", [](auto &t) { return t.state.DiversityOn; }, 1},
        {"FLG1;", [](auto &t) { return t.channels[5].ScanFlag; }, 1},
        {"F7000000;", [](auto &t) { return t.state.FreqHz; }, 7000000},
        {"G12845;", [](auto &t) { return t.state.IFGain; }, 128},   // chars 2..4 only
        {"MUTE1;", [](auto &t) { return t.state.MuteOn * 10 + t.state.Mode; }, 10},
        {"M5;", [](auto &t) { return t.state.Mode; }, 5},
        {"PASSB12,34;", [](auto &t) { return t.state.PassB1 * 100 + t.state.PassB2; }, 1234},
        {"PASSF1.500;", [](auto &t) { return t.state.PassFHz; }, 1500},
        {"RFAMP2;", [](auto &t) { return t.state.RFAmp; }, 2},
        {"RFL123;", [](auto &t) { return t.state.RFLevel; }, 123},
        {"SQU1;", [](auto &t) { return t.state.SquelchOn; }, 1},
        {"FAULT1;", [](auto &t) { return t.fault; }, 1},
        {"FAULT;", [](auto &t) { return t.fault; }, 1},   // no sixth character counts as a fault
        // Longer keywords win over their prefixes.
        {"CORL050;", [](auto &t) { return t.state.CORLevel * 10 + t.state.COROn; }, 500},
        {"FLG1;", [](auto &t) { return t.state.FreqHz; }, 0},
    };
    for (const Case &c : cases) {
        // Reset for each case, so a value left by an earlier reply cannot satisfy a later check.
        state = {};
        channels = {};
        fault = false;
        curChannel = 1;
        const TParseOutcome r = Parse(c.reply);
        EXPECT_TRUE(r.Ok) << c.reply;
        EXPECT_EQ(c.get(*this), c.expected) << c.reply;
    }
    // The streamed message is evaluated only when the check fails, so front() is never called on
    // an empty log.
    EXPECT_TRUE(log.empty()) << log.front();
}

TEST_F(StatusParser, FaultZeroClearsTheFlag)
{
    fault = true;
    EXPECT_TRUE(Parse("FAULT0;").Ok);
    EXPECT_FALSE(fault);
}

TEST_F(StatusParser, FlagsAreTrueOnlyForOneAndFalseWhenShort)
{
    state.SquelchOn = state.MuteOn = state.AudioOn = true;
    // SQU and AUDIO have no digit and MUTE has 2, and all three come out false.
    EXPECT_TRUE(Parse("SQU;MUTE2;AUDIO;").Ok);
    EXPECT_FALSE(state.SquelchOn);
    EXPECT_FALSE(state.MuteOn);
    EXPECT_FALSE(state.AudioOn);
}

TEST_F(StatusParser, FilterListFillsTheTableAndMarksItsEnd)
{
    table[4] = {7, 7, 0, 0, 0, 2400, 0};   // beyond the end marker: kept
    // Pairs of type and number: three entries, then the X ends the list and writes -1, -1 into the
    // next slot; slots after it are not touched.
    EXPECT_TRUE(Parse("BWL1,01,1,02,3,01,X;").Ok);
    EXPECT_EQ(table[0].BWType, 1);
    EXPECT_EQ(table[0].BWNumber, 1);
    EXPECT_EQ(table[1].BWType, 1);
    EXPECT_EQ(table[1].BWNumber, 2);
    EXPECT_EQ(table[2].BWType, 3);
    EXPECT_EQ(table[2].BWNumber, 1);
    EXPECT_EQ(table[3].BWType, -1);
    EXPECT_EQ(table[3].BWNumber, -1);
    EXPECT_EQ(table[4].BWType, 7);
    EXPECT_EQ(table[4].BWHz, 2400);
}

TEST_F(StatusParser, FilterListStopsAfterFortyEightEntries)
{
    // 50 pairs against 48 slots: the last two are dropped rather than written past the table.
    std::string reply = "BWL";
    for (int i = 0; i < 50; ++i)
        reply += "3," + std::to_string(i) + ",";
    reply += ";";
    EXPECT_TRUE(Parse(reply).Ok);
    EXPECT_EQ(table[47].BWType, 3);
    EXPECT_EQ(table[47].BWNumber, 47);
}

TEST_F(StatusParser, FilterTakesWidthOfMatchingEntryElseOfTheLast)
{
    table[2] = {1, 5, 0, 0, 0, 2700, 0};
    table[47].BWHz = 999;
    // Type 1 number 5 is found at index 2 and takes its 2700 Hz; type 1 number 2 is not in the
    // table, so the width of the last slot, 999, is used.
    EXPECT_TRUE(Parse("B01,05;").Ok);
    EXPECT_EQ(state.BWType, 1);
    EXPECT_EQ(state.BWNumber, 5);
    EXPECT_EQ(state.BWHz, 2700);
    EXPECT_TRUE(Parse("B01,02;").Ok);
    EXPECT_EQ(state.BWNumber, 2);
    EXPECT_EQ(state.BWHz, 999);
}

TEST_F(StatusParser, UnknownFieldIsLoggedAndTheOthersStillParse)
{
    // The unknown field makes Ok false and is logged by its full text, and parsing goes on with
    // SQU1.
    const TParseOutcome r = Parse("AGC0,2;XYZ1;SQU1;");
    EXPECT_FALSE(r.Ok);
    EXPECT_EQ(state.AGCMode, 0);
    EXPECT_EQ(state.AGCTime, 2);
    EXPECT_TRUE(state.SquelchOn);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0], "Command not found: XYZ1");
}

TEST_F(StatusParser, ParsingStopsAtTheFirstEmptyField)
{
    // The empty field between the two semicolons ends the reply, so AFL050 is never read.
    EXPECT_TRUE(Parse("RFL100;;AFL050;").Ok);
    EXPECT_EQ(state.RFLevel, 100);
    EXPECT_EQ(state.AFLevel, 0);
    // A last field without its ";" still counts.
    EXPECT_TRUE(Parse("AFL060").Ok);
    EXPECT_EQ(state.AFLevel, 60);
}

TEST_F(StatusParser, ErrorReports)
{
    struct Case {
        const char *reply;
        std::vector<std::string> logged;
    };
    // ERR with code 2 logs the quoted command and reason, code 1 logs nothing, and with no texts
    // both parts are empty. Ok is false in all three.
    const std::vector<Case> cases = {
        {"ERR2,\"QBITE\",\"busy\";", {"Command 'QBITE' not executed: busy"}},
        {"ERR1,\"QBITE\",\"busy\";", {}},
        {"ERR2;", {"Command '' not executed: "}},
    };
    for (const Case &c : cases) {
        log.clear();
        EXPECT_FALSE(Parse(c.reply).Ok) << c.reply;
        EXPECT_EQ(log, c.logged) << c.reply;
    }
}

TEST_F(StatusParser, FieldsWithoutEffect)
{
    const TRXState before = state;
    // These known fields change nothing and log nothing; BCON is also accepted but is logged.
    EXPECT_TRUE(Parse("BITE2,001,0;DLTA;REM1;SCAN0,0;SCCH00,99,1.00,0;").Ok);
    EXPECT_EQ(state, before);
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(Parse("BCON1,1,0,0.3,3.0,0;").Ok);
    EXPECT_EQ(log, std::vector<std::string>{"NOT GOOD: Got BCON message in ParseStatus"});
}

TEST_F(StatusParser, IdentityTextsAndLabel)
{
    // The identification is the second text plus " SN " and the first four characters of the
    // serial, here "1234"; the firmware joins its two texts with a slash.
    const TParseOutcome r = Parse("ID\"DE3701\",\"HF RECEIVER\",\"123456\";SN\"123456\";SW\"1.23\",\"4.56\";"
                                  "LINK\"9600,E,7,1\";");
    EXPECT_TRUE(r.Ok);
    EXPECT_TRUE(r.IdentityRead);
    EXPECT_EQ(model, "DE3701");
    EXPECT_EQ(ident, "HF RECEIVER SN 1234");
    EXPECT_EQ(serial, "123456");
    EXPECT_EQ(firmware, "1.23/4.56");
    EXPECT_EQ(link, "9600,E,7,1");

    const TIdentLabel shortLabel = IdentLabelFor(ident);
    EXPECT_EQ(shortLabel.Text, ident);
    EXPECT_EQ(shortLabel.Hint, "");

    // 32 characters of identification plus " SN 1234": 40 in all.
    EXPECT_TRUE(Parse("ID\"M\",\"" + std::string(32, 'x') + "\",\"1234567\";").Ok);
    ASSERT_EQ(ident.size(), 40u);
    // Above 32 characters the label shows 31 and "...", with the full text as hint; at exactly 32
    // it is shown whole.
    const TIdentLabel longLabel = IdentLabelFor(ident);
    EXPECT_EQ(longLabel.Text, std::string(31, 'x') + "...");
    EXPECT_EQ(longLabel.Hint, ident);
    EXPECT_EQ(IdentLabelFor(std::string(32, 'y')).Text, std::string(32, 'y'));
}

TEST_F(StatusParser, MalformedIdentityTextsStayInsideTheField)
{
    // Missing quotes and short fields give short texts, never a read past the field.
    const std::vector<std::string> replies = {
        "ID;", "ID\";", "ID\"M;", "ID\"M\",;", "ID\"M\",\"I\";", "ID\"M\",\"I\",\"1;",
        "SN;", "SN\";", "SW;",    "SW\"a;",    "LINK;"};
    for (const std::string &reply : replies)
        EXPECT_TRUE(Parse(reply).Ok) << reply;
    EXPECT_TRUE(Parse("ID\"M\",\"I\",\"1;").Ok);
    EXPECT_EQ(ident, "I SN 1");
    // The quote in the middle is dropped and the characters on both sides are kept.
    EXPECT_TRUE(Parse("SN\"12\"34;").Ok);
    EXPECT_EQ(serial, "1234");
}

TEST_F(StatusParser, ValuesThatDoNotConvertSkipTheirFieldOnly)
{
    state.RFLevel = 11;
    state.AGCMode = 1;
    state.AGCTime = 3;
    state.BFOHz = 500;
    state.Mode = 2;
    table[0] = {1, 1, 0, 0, 0, 2400, 0};
    // Letters where digits belong, two dots, a comma for the decimal point, or no value at all:
    // each is logged once with its field and sets Ok false.
    const std::vector<std::string> bad = {"RFLabc", "AGC0,x", "AGCx,1",       "BFO1.2.3", "BFO",       "Mx",
                                          "M",      "CHAN",   "BWL1,0A,3,1,", "B0x,01",   "PASSF1,500"};
    for (const std::string &field : bad) {
        log.clear();
        const TParseOutcome r = Parse(field + ";SQU1;");
        EXPECT_FALSE(r.Ok) << field;
        ASSERT_EQ(log.size(), 1u) << field;
        EXPECT_EQ(log[0], "Invalid value in reply field: " + field);
    }
    EXPECT_EQ(state.RFLevel, 11);
    EXPECT_EQ(state.AGCMode, 1);
    EXPECT_EQ(state.AGCTime, 3);
    EXPECT_EQ(state.BFOHz, 500);
    EXPECT_EQ(state.Mode, 2);
    EXPECT_EQ(curChannel, 1);
    EXPECT_EQ(table[0].BWNumber, 1);   // a filter list with a bad value leaves the table whole
    EXPECT_EQ(table[0].BWHz, 2400);
    EXPECT_TRUE(state.SquelchOn);   // the field after a bad one is parsed
}

TEST_F(StatusParser, ScanFlagOfAChannelOutsideTheTableIsIgnored)
{
    // Indexes below 0 and from 100 up: the flag is dropped and no channel changes.
    for (int32_t idx : {-1, 100, 100000}) {
        chanIdx = idx;
        EXPECT_TRUE(Parse("FLG1;").Ok);
    }
    EXPECT_EQ(channels, TRXChannels{});
}

}   // namespace
