// The rig-control command parser against doubles of the main window and the client.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "core/program/globals.h"
#include "core/receiver/rflevel.h"
#include "core/rigctl/uparse.h"

namespace {

// Client double that collects every byte the parser writes and reports a fixed peer port for log
// lines. A write after CloseGracefully fails the test, which is how QuitAnswersThenCloses checks
// that the status line goes out before the close.
struct TFakeRigClient : IRigClient {
    std::string written;
    uint16_t port = 40001;
    bool closed = false;
    void Write(const std::string &bytes) override
    {
        EXPECT_FALSE(closed) << "answer after close";
        written += bytes;
    }
    uint16_t PeerPort() const override { return port; }
    void CloseGracefully() override { closed = true; }
};

// Host double: each hook records its call and returns a result the test sets beforehand. One test
// can thus drive success, link failure, a missing reply, refused tuning or a held receiver without
// a receiver.
struct TFakeRigHost : IRigHost {
    bool show = false;
    std::vector<std::string> log;
    std::vector<std::pair<std::string, std::string>> sent;   // Exchange calls
    // BusyFlag as it stood at each Exchange call, one entry per call. The AGC set is expected to
    // send with it raised, and the filter set of M with it lowered.
    std::vector<bool> busyWhileSending;
    std::vector<int32_t> keys;
    std::vector<int32_t> tunedTo;
    bool sendOk = true, replyOk = true, tuneOk = true;
    bool held = false;
    // Codes listed here return the given dB value instead of ::InterpolateRFLevel, so that
    // rounding can be tried on exact halves.
    std::map<int32_t, double> levelOverride;
    // Runs inside PressModeKey after the mode has changed, letting a test start another client's
    // command in the middle of a mode change.
    std::function<void(int32_t)> onKey;

    bool ShowHamlibCommands() const override { return show; }
    void LogMessage(const std::string &text) override { log.push_back(text); }
    bool SetRXFreq() override
    {
        // Records the frequency the parser stored before calling, then reports tuneOk. When this
        // is false the parser is expected to put the old frequency back.
        tunedTo.push_back(RXState.FreqHz);
        return tuneOk;
    }
    void PressModeKey(TModeKey key) override
    {
        const int32_t mode = static_cast<int32_t>(key);
        keys.push_back(mode);
        // What the panel keys leave behind; the ISB key toggles.
        RXState.Mode = mode == 7 ? (RXState.Mode == 7 ? 8 : 7) : mode;
        if (onKey)
            onKey(mode);
    }
    TExchangeResult Exchange(const std::string &cmd, const std::string &param) override
    {
        sent.emplace_back(cmd, param);
        busyWhileSending.push_back(BusyFlag);
        // A failed send wins over a missing reply; both flags true gives Done.
        return !sendOk   ? TExchangeResult::NotSent
               : replyOk ? TExchangeResult::Done
                         : TExchangeResult::NoReply;
    }
    double InterpolateRFLevel(int32_t code) const override
    {
        const auto it = levelOverride.find(code);
        return it != levelOverride.end() ? it->second : ::InterpolateRFLevel(code);
    }
    bool ReceiverHeld() const override { return held; }
};

// Builds one filter entry. The type picks the list, the number is sent to the receiver as two
// digits (number 2 of type 1 goes out as "1,02"), and hz is matched against the requested
// passband.
TBandwidth Filter(int32_t type, int32_t number, int32_t hz)
{
    TBandwidth b;
    b.BWType = type;
    b.BWNumber = number;
    b.BWHz = hz;
    return b;
}

class UParseTest : public ::testing::Test {
protected:
    // Every filter case relies on these lists: list 1 holds 2700, 3200 and 300 Hz as numbers 1 to
    // 3, list 2 holds 2700 and 1000 Hz as numbers 1 and 4, and list 3 holds 6000 and 12000 Hz as
    // numbers 1 and 12.
    void SetUp() override
    {
        ResetSharedGlobals();
        ResetRemoteParser();
        RXState.FreqHz = 7000000;
        RXState.Mode = 1;
        RXState.BWHz = 2700;
        BWList1[0] = Filter(1, 1, 2700);
        BWList1[1] = Filter(1, 2, 3200);
        BWList1[2] = Filter(1, 3, 300);
        BWList1Count = 3;
        BWList2[0] = Filter(2, 1, 2700);
        BWList2[1] = Filter(2, 4, 1000);
        BWList2Count = 2;
        BWList3[0] = Filter(3, 1, 6000);
        BWList3[1] = Filter(3, 12, 12000);
        BWList3Count = 2;
    }
    void TearDown() override { ResetSharedGlobals(); }

    // The bytes sent back for one received text.
    std::string Run(std::string text, TFakeRigClient *c = nullptr)
    {
        // Without a caller's client a fresh local one takes the answer, so most cases need no
        // client of their own.
        TFakeRigClient local;
        TFakeRigClient &cl = c ? *c : local;
        // Only the bytes written by this call are returned, so a client reused across calls still
        // yields one answer per Run.
        const std::size_t before = cl.written.size();
        ParseRemoteCommand(host, text, cl);
        // Each parse must end with BusyFlag lowered, including on failure paths of sets that raise
        // it around an exchange.
        EXPECT_FALSE(BusyFlag) << "BusyFlag left set by: " << text;
        return cl.written.substr(before);
    }

    TFakeRigHost host;
};

// The number is read as its leading digits with an optional fraction. A comma ends it ("14,200"
// gives 14), the fraction is dropped, negatives become 0, and 30000000 or more becomes 29999999.
// No leading digit, or letters right after the digits, gives RPRT -1 and leaves the frequency
// alone. Long names need the backslash and short names must not have one.
TEST_F(UParseTest, SetFreqArgumentForms)
{
    struct Case {
        const char *text;
        const char *answer;
        int32_t freq;   // RXState.FreqHz afterwards
    } cases[] = {
        {"F 29999999.9", "RPRT 0\n", 29999999},
        {"F 7100000.000000", "RPRT 0\n", 7100000},
        {"F 7100000,50", "RPRT 0\n", 7100000},
        {"F 14,200", "RPRT 0\n", 14},
        {"F -100", "RPRT 0\n", 0},
        {"F -0.5", "RPRT 0\n", 0},
        {"F 30000000", "RPRT 0\n", 29999999},
        {"F 99999999999999999999999", "RPRT 0\n", 29999999},
        {"\\set_freq 1234567", "RPRT 0\n", 1234567},
        {"F 5000000\r\n", "RPRT 0\n", 5000000},
        {"F abc", "RPRT -1\n", 7000000},
        {"F 12a", "RPRT -1\n", 7000000},
        {"F", "RPRT -1\n", 7000000},
        {"F .5", "RPRT -1\n", 7000000},
        {"set_freq 7100000", "RPRT -1\n", 7000000},   // a long name needs its "\"
        {"\\F 7100000", "RPRT -1\n", 7000000},
    };
    for (const Case &c : cases) {
        RXState.FreqHz = 7000000;
        host.tunedTo.clear();
        DisplayDirty = false;
        EXPECT_EQ(Run(c.text), c.answer) << c.text;
        EXPECT_EQ(RXState.FreqHz, c.freq) << c.text;
        // Only an accepted set tunes the receiver, once, with the clamped value and marks the
        // display for redraw; a refused text does neither.
        const bool ok = std::string(c.answer) == "RPRT 0\n";
        EXPECT_EQ(host.tunedTo, ok ? std::vector<int32_t>{c.freq} : std::vector<int32_t>{}) << c.text;
        EXPECT_EQ(DisplayDirty, ok) << c.text;
    }
}

TEST_F(UParseTest, WordsAreSeparatedByRunsOfBlanksAndTabs)
{
    // As trackers and loggers write them: numbers padded by printf, tabs between words.
    struct Case {
        const char *text;
        int32_t freq;          // RXState.FreqHz afterwards
        const char *setting;   // the Exchange parameter, nullptr: none
    } cases[] = {
        {"F  14076000", 14076000, nullptr},
        {"F   7100000", 7100000, nullptr},
        {"F\t7100000", 7100000, nullptr},
        {" \tF \t 7100000 \t", 7100000, nullptr},
        {"\\set_freq    7100000.000000", 7100000, nullptr},
        {"F \n 7100000", 7100000, nullptr},
        {"L  AGC 5", 7000000, "0,1"},
        {"L\tAGC\t\t3", 7000000, "0,2"},
        {"M  LSB   1000", 7000000, "2,04"},
        {"M\tUSB\t3200", 7000000, "1,02"},
    };
    for (const Case &c : cases) {
        RXState.FreqHz = 7000000;
        host.sent.clear();
        EXPECT_EQ(Run(c.text), "RPRT 0\n") << c.text;
        EXPECT_EQ(RXState.FreqHz, c.freq) << c.text;
        // Only the AGC and mode cases reach Exchange. The parameter shows that the right word was
        // taken as the value despite the padding.
        if (c.setting) {
            ASSERT_EQ(host.sent.size(), 1u) << c.text;
            EXPECT_EQ(host.sent[0].second, c.setting) << c.text;
        } else {
            EXPECT_TRUE(host.sent.empty()) << c.text;
        }
    }
    // Still three words: a fourth after a run of blanks is ignored.
    EXPECT_EQ(Run("M  LSB  1000   3200"), "RPRT 0\n");
    EXPECT_EQ(host.sent.back().second, "2,04");

    // The log rebuilds the command from its long name and its words joined by single blanks, so
    // the padding does not show.
    host.show = true;
    TFakeRigClient c;
    c.port = 51234;
    Run("L \t AGC   5", &c);
    EXPECT_EQ(host.log.front(), "Recv: set_level AGC 5 from port 51234");
}

TEST_F(UParseTest, SetFreqNotTakenByReceiverIsReportedAsError)
{
    // Tuning refused: the answer is RPRT -8 and the receiver was asked for 7100000. FreqHz is back
    // at 7000000 yet the display is still marked for redraw.
    host.tuneOk = false;
    EXPECT_EQ(Run("F 7100000"), "RPRT -8\n");
    EXPECT_EQ(host.tunedTo, std::vector<int32_t>{7100000});
    EXPECT_EQ(RXState.FreqHz, 7000000);
    EXPECT_EQ(Run("f"), "7000000\n");
    EXPECT_TRUE(DisplayDirty);
}

TEST_F(UParseTest, QueriesAnswerFromTheStateAlone)
{
    // Reads never call the host. f answers from RXState alone, and a trailing carriage return is
    // ignored.
    RXState.FreqHz = 14250000;
    EXPECT_EQ(Run("f"), "14250000\n");
    EXPECT_EQ(Run("\\get_freq"), "14250000\n");
    EXPECT_EQ(Run("f\r"), "14250000\n");
    EXPECT_EQ(Run("get_freq"), "RPRT -1\n");
    EXPECT_TRUE(host.sent.empty());
    EXPECT_TRUE(host.tunedTo.empty());
}

TEST_F(UParseTest, GetModeWordsAndBandwidth)
{
    // Mode word and passband come on two lines. Modes 7 and 8 both read DSB, modes 0 and 9 give an
    // empty first line, and the passband is RXState.BWHz, 2700 from SetUp.
    const std::pair<int32_t, const char *> modes[] = {
        {0, "\n2700\n"},   {1, "USB\n2700\n"},  {2, "LSB\n2700\n"}, {3, "AM\n2700\n"},  {4, "FM\n2700\n"},
        {5, "CW\n2700\n"}, {6, "RTTY\n2700\n"}, {7, "DSB\n2700\n"}, {8, "DSB\n2700\n"}, {9, "\n2700\n"},
    };
    for (const auto &[mode, answer] : modes) {
        RXState.Mode = mode;
        EXPECT_EQ(Run("m"), answer) << mode;
    }
}

TEST_F(UParseTest, SetModePressesKeyAndChoosesFilter)
{
    // USB presses key 1 and searches list 1, and LSB presses key 2 and searches list 2. AM to RTTY
    // press keys 3 to 6 and ISBU and ISBL press key 7, all searching list 3. The exact passband is
    // chosen, otherwise the list's first entry: M USB 3200 finds Filter(1,2,3200) and sends B
    // "1,02". An unknown word presses no key and searches the current mode's list.
    struct Case {
        int32_t modeBefore;
        const char *text;
        std::vector<int32_t> keys;
        int32_t modeAfter;
        const char *filter;   // "B" parameter, nullptr: none sent
        int32_t bwType;
    } cases[] = {
        {2, "M USB 3200", {1}, 1, "1,02", 1},
        {2, "M USB 2400", {1}, 1, "1,01", 1},   // no such passband: first filter of the list
        {2, "M USB abc", {1}, 1, "1,01", 1},
        {1, "M LSB 1000", {2}, 2, "2,04", 2},
        {1, "M AM 12000", {3}, 3, "3,12", 3},
        {1, "M FM 0", {4}, 4, "3,01", 3},
        {1, "M CW 6000", {5}, 5, "3,01", 3},
        {1, "M RTTY 12000", {6}, 6, "3,12", 3},
        {7, "M ISBU 12000", {7}, 8, "3,12", 3},   // the ISB key toggles
        {1, "M ISBL 6000", {7}, 7, "3,01", 3},
        {2, "M PKTUSB 1000", {}, 2, "2,04", 9},   // no key, current mode's list, type kept
        {1, "\\set_mode USB 300", {1}, 1, "1,03", 1},
        // A passband of -1 keeps the filter; 0 ("normal") and other widths choose as above.
        {1, "M USB -1", {1}, 1, nullptr, 1},
        {1, "M LSB -1", {2}, 2, nullptr, 2},
        {1, "M PKTUSB -1", {}, 1, nullptr, 9},   // unknown word: no key, and still no filter
        {2, "\\set_mode AM -1", {3}, 3, nullptr, 3},
        {2, "M USB 0", {1}, 1, "1,01", 1},
        {2, "M USB -2", {1}, 1, "1,01", 1},
        {2, "M USB -1.0", {1}, 1, "1,01", 1},   // not a whole number
        {2, "M USB -10", {1}, 1, "1,01", 1},
    };
    for (const Case &c : cases) {
        RXState.Mode = c.modeBefore;
        // BWType starts at 9, a type no list uses, so each case shows whether the parser set it.
        // It becomes the list's type even when -1 keeps the filter.
        RXState.BWType = 9;
        host.keys.clear();
        host.sent.clear();
        DisplayDirty = false;
        EXPECT_EQ(Run(c.text), "RPRT 0\n") << c.text;
        EXPECT_EQ(host.keys, c.keys) << c.text;
        EXPECT_EQ(RXState.Mode, c.modeAfter) << c.text;
        if (c.filter) {
            ASSERT_EQ(host.sent.size(), 1u) << c.text;
            EXPECT_EQ(host.sent[0], std::make_pair(std::string("B"), std::string(c.filter))) << c.text;
            // The filter exchange runs with BusyFlag lowered, unlike the AGC one.
            EXPECT_EQ(host.busyWhileSending, std::vector<bool>{false}) << c.text;
        } else {
            EXPECT_TRUE(host.sent.empty()) << c.text;
        }
        EXPECT_EQ(RXState.BWType, c.bwType) << c.text;
        EXPECT_FALSE(DisplayDirty) << c.text;   // the key redraws; the filter shows at the next status read
        host.busyWhileSending.clear();
    }
}

TEST_F(UParseTest, SetModeFailures)
{
    // A failed send answers RPRT -14 and a missing reply answers RPRT -8.
    host.sendOk = false;
    EXPECT_EQ(Run("M USB 2700"), "RPRT -14\n");
    host.sendOk = true;
    host.replyOk = false;
    EXPECT_EQ(Run("M USB 2700"), "RPRT -8\n");

    // No filter of the chosen kind: nothing to send.
    host.replyOk = true;
    host.sent.clear();
    BWList3Count = 0;
    EXPECT_EQ(Run("M AM 6000"), "RPRT -11\n");
    EXPECT_TRUE(host.sent.empty());
    // The key was pressed before the empty list was found.
    EXPECT_EQ(host.keys.back(), 3);

    // Keeping the filter sends nothing, so neither a missing list nor a link failure matters.
    host.sendOk = false;
    EXPECT_EQ(Run("M AM -1"), "RPRT 0\n");
    EXPECT_TRUE(host.sent.empty());
}

TEST_F(UParseTest, BusyReceiverRefusesChangesAndStillAnswersQueries)
{
    // The flag is raised by hand, so ParseRemoteCommand is called directly: Run would fail on a
    // flag left raised.
    BusyFlag = true;
    TFakeRigClient c;
    std::string text = "F 7100000";
    ParseRemoteCommand(host, text, c);
    EXPECT_EQ(c.written, "RPRT -14\n");
    EXPECT_TRUE(host.tunedTo.empty());

    c.written.clear();
    DisplayDirty = false;
    text = "L AGC 3";
    ParseRemoteCommand(host, text, c);
    EXPECT_EQ(c.written, "RPRT -14\n");
    // A refused AGC set still marks the display, as the held-receiver test also expects.
    EXPECT_TRUE(DisplayDirty);

    c.written.clear();
    // A new filter, keeping the filter with -1, and the long name are all refused before any key
    // is pressed.
    for (const char *mode : {"M USB 2700", "M USB -1", "\\set_mode LSB 1000"}) {
        text = mode;
        ParseRemoteCommand(host, text, c);
        EXPECT_EQ(c.written, "RPRT -14\n") << mode;
        c.written.clear();
    }
    EXPECT_TRUE(host.keys.empty());

    c.written.clear();
    text = "f";
    ParseRemoteCommand(host, text, c);
    EXPECT_EQ(c.written, "7000000\n");
    EXPECT_TRUE(host.sent.empty());
    EXPECT_TRUE(BusyFlag);   // not the parser's to clear
    BusyFlag = false;
}

// A scan or another long operation has the receiver: every setting is refused
// as busy, nothing reaches the receiver, and queries answer from the state.
TEST_F(UParseTest, HeldReceiverRefusesEverySettingAndStillAnswersQueries)
{
    host.held = true;
    // AGCMode 0 with AGCTime 2 reads back as 3, the answer expected of l AGC below.
    RXState.AGCMode = 0;
    RXState.AGCTime = 2;
    const struct Case {
        const char *text, *answer;
        bool redraw;   // DisplayDirty afterwards
    } cases[] = {
        {"F 7100000", "RPRT -14\n", false},
        {"\\set_freq 7100000", "RPRT -14\n", false},
        {"F nonsense", "RPRT -14\n", false},
        {"M USB 2700", "RPRT -14\n", false},
        {"M nonsense", "RPRT -14\n", false},
        {"L AGC 3", "RPRT -14\n", true},
        {"L RF 5", "RPRT -14\n", true},
        {"f", "7000000\n", false},
        {"m", "USB\n2700\n", false},
        {"l AGC", "3\n", false},
        {"v", "VFOA\n", false},
    };
    for (const Case &c : cases) {
        DisplayDirty = false;
        EXPECT_EQ(Run(c.text), c.answer) << c.text;
        EXPECT_EQ(DisplayDirty, c.redraw) << c.text;
    }
    EXPECT_TRUE(host.tunedTo.empty());
    EXPECT_TRUE(host.keys.empty());
    EXPECT_TRUE(host.sent.empty());
    // No stored value changed: frequency, mode and AGC time keep their values from before the
    // loop.
    EXPECT_EQ(RXState.FreqHz, 7000000);
    EXPECT_EQ(RXState.Mode, 1);
    EXPECT_EQ(RXState.AGCTime, 2);

    // Released: the same settings act again.
    host.held = false;
    // The held state is read on each call, so the next set acts without any reset.
    EXPECT_EQ(Run("F 7100000"), "RPRT 0\n");
    EXPECT_EQ(host.tunedTo, std::vector<int32_t>{7100000});
}

TEST_F(UParseTest, SetLevelAgcValues)
{
    // Each value maps to an exchange parameter "mode,time" and to the stored pair: 0 gives 1,0; 1
    // and 2 give 0,0; 3 gives 0,2; 5 gives 0,1. Other numbers, fractions, words, a missing value,
    // other level names and a lowercase name answer RPRT -1, send nothing and keep the pair at
    // 2,4. Every case marks the display.
    struct Case {
        const char *text;
        const char *answer;
        const char *param;   // nullptr: nothing sent
        int32_t mode, time;
    } cases[] = {
        {"L AGC 0", "RPRT 0\n", "1,0", 1, 0},       {"L AGC 1", "RPRT 0\n", "0,0", 0, 0},
        {"L AGC 2", "RPRT 0\n", "0,0", 0, 0},       {"L AGC 3", "RPRT 0\n", "0,2", 0, 2},
        {"L AGC 5", "RPRT 0\n", "0,1", 0, 1},       {"\\set_level AGC 5", "RPRT 0\n", "0,1", 0, 1},
        {"L AGC 4", "RPRT -1\n", nullptr, 2, 4},    {"L AGC 6", "RPRT -1\n", nullptr, 2, 4},
        {"L AGC -1", "RPRT -1\n", nullptr, 2, 4},   {"L AGC 2.5", "RPRT -1\n", nullptr, 2, 4},
        {"L AGC fast", "RPRT -1\n", nullptr, 2, 4}, {"L AGC", "RPRT -1\n", nullptr, 2, 4},
        {"L RF 3", "RPRT -1\n", nullptr, 2, 4},     {"L STRENGTH 3", "RPRT -1\n", nullptr, 2, 4},
        {"L agc 3", "RPRT -1\n", nullptr, 2, 4},    {"L NOSUCH 3", "RPRT -1\n", nullptr, 2, 4},
    };
    for (const Case &c : cases) {
        RXState.AGCMode = 2;
        RXState.AGCTime = 4;
        host.sent.clear();
        host.busyWhileSending.clear();
        DisplayDirty = false;
        EXPECT_EQ(Run(c.text), c.answer) << c.text;
        if (c.param) {
            ASSERT_EQ(host.sent.size(), 1u) << c.text;
            EXPECT_EQ(host.sent[0], std::make_pair(std::string("AGC"), std::string(c.param))) << c.text;
            // The AGC exchange runs with BusyFlag raised.
            EXPECT_EQ(host.busyWhileSending, std::vector<bool>{true}) << c.text;
        } else {
            EXPECT_TRUE(host.sent.empty()) << c.text;
        }
        EXPECT_EQ(RXState.AGCMode, c.mode) << c.text;
        EXPECT_EQ(RXState.AGCTime, c.time) << c.text;
        EXPECT_TRUE(DisplayDirty) << c.text;
    }
}

TEST_F(UParseTest, SetLevelAgcReceiverFailures)
{
    RXState.AGCMode = 2;
    RXState.AGCTime = 4;
    // A missing reply gives RPRT -8; the failed send below gives RPRT -14 and keeps the stored
    // pair 2,4.
    host.replyOk = false;
    EXPECT_EQ(Run("L AGC 3"), "RPRT -8\n");
    host.replyOk = true;
    // A command the receiver does not take still gets a status line, or the client would wait for it.
    host.sendOk = false;
    EXPECT_EQ(Run("L AGC 3"), "RPRT -14\n");
    EXPECT_EQ(RXState.AGCMode, 2);
    EXPECT_EQ(RXState.AGCTime, 4);
}

TEST_F(UParseTest, GetLevelAgc)
{
    // Reading inverts the set table. Mode 1 reads 0 whatever the time, and times 0, 1 and 2 read
    // 2, 5 and 3 in modes 0 and 2. Times 3 and 4 get no answer at all, as do other level names and
    // a missing name.
    struct Case {
        int32_t mode, time;
        const char *answer;
    } cases[] = {
        {0, 0, "2\n"}, {0, 1, "5\n"}, {0, 2, "3\n"}, {0, 3, ""}, {0, 4, ""},
        {1, 0, "0\n"}, {1, 3, "0\n"}, {2, 1, "5\n"}, {2, 4, ""},
    };
    for (const Case &c : cases) {
        RXState.AGCMode = c.mode;
        RXState.AGCTime = c.time;
        EXPECT_EQ(Run("l AGC"), c.answer) << c.mode << "," << c.time;
    }
    EXPECT_EQ(Run("l RF"), "");
    EXPECT_EQ(Run("l NOSUCH"), "");
    EXPECT_EQ(Run("l"), "");
    EXPECT_TRUE(host.sent.empty());
}

TEST_F(UParseTest, GetLevelStrength)
{
    RXState.RFLevel = 255;   // failed level read
    EXPECT_EQ(Run("l STRENGTH"), "-40\n");
    RXState.RFLevel = 97;
    EXPECT_EQ(Run("\\get_level STRENGTH"), "80\n");
    RXState.RFLevel = 225;
    EXPECT_EQ(Run("l STRENGTH"), "-30\n");

    // Halves go to the even neighbour.
    const std::pair<double, const char *> halves[] = {{42.5, "2\n"},  {43.5, "4\n"}, {39.5, "0\n"},
                                                      {38.5, "-2\n"}, {40.4, "0\n"}, {40.6, "1\n"}};
    // The answer is the dB value less 40, rounded half to even: 42.5 gives 2.5 and then 2, 43.5
    // gives 3.5 and then 4, and 38.5 gives -1.5 and then -2.
    for (const auto &[db, answer] : halves) {
        host.levelOverride[100] = db;
        RXState.RFLevel = 100;
        EXPECT_EQ(Run("l STRENGTH"), answer) << db;
    }
}

TEST_F(UParseTest, LockModeIsStoredAndReadBack)
{
    // The value line, then the status line.
    EXPECT_EQ(Run("\\get_lock_mode"), "0\nRPRT 0\n");
    // Lock mode is only stored, never sent. The argument's leading digits count ("1xyz" gives 1),
    // while a text not starting with a digit or a missing argument answers RPRT -1 and keeps the
    // old value.
    EXPECT_EQ(Run("\\set_lock_mode 1xyz"), "RPRT 0\n");
    EXPECT_EQ(Run("\\get_lock_mode"), "1\nRPRT 0\n");
    EXPECT_EQ(Run("\\set_lock_mode x1"), "RPRT -1\n");
    EXPECT_EQ(Run("\\set_lock_mode"), "RPRT -1\n");
    EXPECT_EQ(Run("\\get_lock_mode"), "1\nRPRT 0\n");
    EXPECT_TRUE(host.sent.empty());
}

TEST_F(UParseTest, FixedAnswersOfTheTable)
{
    // These answers need no state. Single-byte codes are looked up like letters, and texts that
    // match no entry, a lone backslash among them, answer RPRT -1.
    const std::pair<const char *, const char *> cases[] = {
        {"v", "VFOA\n"},
        {"t", "0\n"},
        {"s", "0\nVFOA\n"},
        {"\x88", "1\n"},
        {"\\chk_vfo", "0\n"},
        {"V VFOB", "RPRT 0\n"},
        {"T 1", "RPRT 0\n"},
        {"\\get_powerstat", "1\n"},
        {"P ANN 1", "RPRT -4\n"},
        {"\xF5", "RPRT -4\n"},
        {"1", "RPRT -4\n"},
        {"\\set_vfo_opt 1", "RPRT -4\n"},
        {"\x8B", "RPRT -11\n"},
        {"\x90 1", "RPRT -11\n"},
        {"*", "RPRT -11\n"},
        {"_", "RPRT -11\n"},
        {"\\set_clock", "RPRT -11\n"},
        {"X", "RPRT -11\n"},
        {"W", "RPRT -1\n"},
        {"\\", "RPRT -1\n"},
        {"\\no_such", "RPRT -1\n"},
        {"ff", "RPRT -1\n"},
        {"\xC3\xA9", "RPRT -1\n"},
    };
    for (const auto &[text, answer] : cases)
        EXPECT_EQ(Run(text), answer) << text;
}

TEST_F(UParseTest, EveryTableEntryAnswersByItsGroup)
{
    // The protocol description's groups; every other command of the table answers by its own
    // action, and these change the state (left to their own tests).
    const std::set<std::string> acting = {"set_freq",   "get_freq",  "set_mode",      "get_mode",
                                          "set_level",  "get_level", "set_lock_mode", "get_lock_mode",
                                          "dump_state", "quit"};
    const std::set<std::string> notImplemented = {
        "set_parm",    "get_parm",     "vfo_op",       "scan",      "set_channel",
        "get_channel", "get_rig_info", "get_vfo_info", "dump_caps", "set_vfo_opt"};
    const std::set<std::string> notAvailable = {
        "set_rit",        "get_rit",        "set_xit",        "get_xit",        "set_split_vfo",
        "set_split_freq", "get_split_freq", "set_split_mode", "get_split_mode", "set_ant",
        "get_ant",        "send_morse",     "get_dcd",        "set_rptr_shift", "get_rptr_shift",
        "set_rptr_offs",  "get_rptr_offs",  "set_ctcss_tone", "get_ctcss_tone", "set_dcs_code",
        "get_dcs_code",   "set_ctcss_sql",  "get_ctcss_sql",  "set_dcs_sql",    "get_dcs_sql",
        "set_ts",         "set_bank",       "set_mem",        "get_mem",        "set_trn",
        "get_trn",        "reset",          "set_powerstat",  "send_dtmf",      "recv_dtmf",
        "get_info",       "power2mW",       "mW2power",       "set_clock",      "get_clock",
        "get_ts",         "set_func",       "get_func"};
    // The count pins the size of the not-available group, so a name dropped from the set fails
    // here.
    ASSERT_EQ(notAvailable.size(), 43u);
    const auto described = [&](const std::string &name) {
        return notImplemented.count(name) ? TAnswerGroup::NotImplemented
               : notAvailable.count(name) ? TAnswerGroup::NotAvailable
                                          : TAnswerGroup::Own;
    };
    const std::map<TAnswerGroup, std::string> answerOf = {{TAnswerGroup::NotImplemented, "RPRT -4\n"},
                                                          {TAnswerGroup::NotAvailable, "RPRT -11\n"}};

    std::set<std::string> longNames, shortNames;
    // For each entry: Code equals its index, long names are unique, and a short name has at most
    // one character and is unique. The group must match the sets above. Entries that act on state
    // skip the answer checks.
    for (std::size_t i = 0; i < RemoteCommands.size(); ++i) {
        const TRemoteCommand &c = RemoteCommands[i];
        EXPECT_EQ(c.Code, static_cast<int32_t>(i));
        EXPECT_TRUE(longNames.insert(std::string(c.LongName)).second) << c.LongName;
        EXPECT_LE(c.ShortName.size(), 1u);
        if (!c.ShortName.empty()) {
            EXPECT_TRUE(shortNames.insert(std::string(c.ShortName)).second) << c.LongName;
        }
        const std::string name(c.LongName);
        EXPECT_EQ(c.Group, described(name)) << name;
        if (acting.count(name))
            continue;
        if (c.Group != TAnswerGroup::Own) {
            EXPECT_EQ(Run("\\" + name), answerOf.at(c.Group)) << name;
        }
        if (!c.ShortName.empty()) {
            // A short name and its backslashed long name must write the same bytes for the same
            // argument.
            EXPECT_EQ(Run(std::string(c.ShortName) + " x"), Run("\\" + name + " x")) << name;
        }
    }
    EXPECT_EQ(RemoteCommands.size(), 70u);
    // Every name of the description is in the table.
    for (const std::set<std::string> *group : {&notImplemented, &notAvailable})
        for (const std::string &name : *group)
            EXPECT_TRUE(longNames.count(name)) << name;
    EXPECT_EQ(FindRemoteLevel("AGC"), RemoteLevelAGC);
    EXPECT_EQ(FindRemoteLevel("STRENGTH"), RemoteLevelStrength);
    EXPECT_EQ(FindRemoteLevel("strength"), 31);
    EXPECT_EQ(FindRemoteFunc("XIT"), 31);
    EXPECT_EQ(FindRemoteFunc("nb"), 32);
}

// The server lets a command that needs the receiver run only outside other
// exchanges: exactly the commands that reach the receiver through the host,
// by whichever name they are given.
TEST_F(UParseTest, CommandsThatReachTheReceiverNeedIt)
{
    // reached becomes true if any of the four argument sets made the parser tune, press a key or
    // exchange. CommandNeedsReceiver with a different argument must agree, so its result depends
    // on the command alone.
    for (const TRemoteCommand &c : RemoteCommands) {
        const std::string name(c.LongName);
        bool reached = false;
        for (const char *args : {" 7100000", " USB 2700", " AGC 3", " ISBU 6000"}) {
            host.tunedTo.clear();
            host.keys.clear();
            host.sent.clear();
            (void)Run("\\" + name + args);
            reached = reached || !host.tunedTo.empty() || !host.keys.empty() || !host.sent.empty();
        }
        EXPECT_EQ(CommandNeedsReceiver("\\" + name + " 1"), reached) << name;
        if (!c.ShortName.empty()) {
            EXPECT_EQ(CommandNeedsReceiver(std::string(c.ShortName) + " 1"), reached) << name;
        }
    }
    const struct Case {
        std::string text;
        bool needs;
    } cases[] = {
        {" \t F\t7100000\r", true},
        {"L", true},
        {"\\set_mode", true},
        {"set_freq 7100000", false},
        {"+F 7100000", false},
        {"", false},
        {"\n\n", false},
        {std::string(255, ' ') + "F 7100000", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(CommandNeedsReceiver(c.text), c.needs) << c.text;
}

TEST_F(UParseTest, ExtendedProtocolIsRefusedAndAlwaysLogged)
{
    // Each of these leading characters answers RPRT -4 and logs a notice, even while show is off.
    for (const char *text : {"+\\get_freq", ";\\get_freq", ",f", "|f", "+f"}) {
        host.log.clear();
        EXPECT_EQ(Run(text), "RPRT -4\n") << text;
        EXPECT_EQ(host.log, std::vector<std::string>{"Extended response protocol is not supported"}) << text;
    }
    EXPECT_TRUE(host.tunedTo.empty());
}

TEST_F(UParseTest, FeaturesTheReceiverLacksAreAnsweredAtOnce)
{
    // A client waits for every answer: these get the status line of a missing feature.
    for (const char *text : {"n", "\\get_ts", "U NB 1", "u NB", "u FAGC", "\\set_func LOCK 1",
                             "\\get_func XIT", "U NOSUCH 1", "u", "U"}) {
        EXPECT_EQ(Run(text), "RPRT -11\n") << text;
    }
    EXPECT_TRUE(host.sent.empty());
    EXPECT_TRUE(host.keys.empty());
}

TEST_F(UParseTest, BlankTextsGetNoAnswer)
{
    // Blank texts, whatever their mix of blanks, tabs and line ends, answer nothing and log
    // nothing.
    for (const char *text : {"", "   ", " \n \n ", "\n\n", "\r\n", "\t \t"})
        EXPECT_EQ(Run(text), "") << text;
    EXPECT_TRUE(host.log.empty());
}

TEST_F(UParseTest, QuitAnswersThenCloses)
{
    TFakeRigClient c;
    // The status line is written before CloseGracefully, since the double fails any later write.
    // Quit also marks the display for redraw.
    EXPECT_EQ(Run("q", &c), "RPRT 0\n");
    EXPECT_TRUE(c.closed);
    EXPECT_TRUE(DisplayDirty);
    TFakeRigClient d;
    EXPECT_EQ(Run("\\quit", &d), "RPRT 0\n");
    EXPECT_TRUE(d.closed);
}

TEST_F(UParseTest, DumpStateSendsTheTableAndNoStatusLine)
{
    // The 40 fixed lines each end in a line feed, and no RPRT line follows done.
    const std::string answer = Run("\\dump_state");
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t p; (p = answer.find('\n', start)) != std::string::npos; start = p + 1)
        lines.push_back(answer.substr(start, p - start));
    EXPECT_EQ(start, answer.size()) << "answer must end with a line feed";
    ASSERT_EQ(lines.size(), 40u);
    EXPECT_EQ(lines[0], "1");
    EXPECT_EQ(lines[31], "");
    EXPECT_EQ(lines[32], "");
    EXPECT_EQ(lines[39], "done");
    EXPECT_EQ(Run("dump_state"), "RPRT -1\n");
}

TEST_F(UParseTest, OnlyThreeWordsOfOneTextCount)
{
    // Only the first three words of a text are read, and a line feed separates words like a blank.
    // A second command in the same text is therefore an ignored argument: "F 7100000\nf" sets the
    // frequency and answers only RPRT 0.
    EXPECT_EQ(Run("f\nm"), "7000000\n");   // the second line is an ignored argument
    EXPECT_EQ(Run("F 7100000\nf"), "RPRT 0\n");
    EXPECT_EQ(RXState.FreqHz, 7100000);
    EXPECT_EQ(Run("M LSB 1000 extra words here"), "RPRT 0\n");
    EXPECT_EQ(host.sent.back().second, "2,04");
}

TEST_F(UParseTest, TextBeyond255CharactersIsCut)
{
    // The text is cut to 255 characters before parsing. 254 blanks plus f fit, while 255 blanks
    // push f out and leave a blank text. With F, 2 characters plus 251 blanks leave only "71" of
    // 7100000 inside the cut, so the frequency becomes 71.
    EXPECT_EQ(Run(std::string(254, ' ') + "f"), "7000000\n");
    EXPECT_EQ(Run(std::string(255, ' ') + "f"), "");
    // A frequency argument reaching past the cut loses its tail.
    EXPECT_EQ(Run("F " + std::string(251, ' ') + "7100000"), "RPRT 0\n");
    EXPECT_EQ(RXState.FreqHz, 71);

    TFakeRigClient c;
    std::string text(300, 'x');
    // SendReply cuts the reply in place to 255 characters and writes the cut text.
    SendReply(host, text, c);
    EXPECT_EQ(text, std::string(255, 'x'));
    EXPECT_EQ(c.written, text);
}

TEST_F(UParseTest, HamlibLogShowsCommandsAndAnswers)
{
    // Each parse logs a Recv line holding the long name and both argument words, with blanks for
    // missing ones, and a Sent line holding the answer. Line ends in either are replaced by
    // multibyte sequences, not written raw.
    host.show = true;
    TFakeRigClient c;
    c.port = 51234;
    Run("f", &c);
    ASSERT_EQ(host.log.size(), 2u);
    EXPECT_EQ(host.log[0], "Recv: get_freq   from port 51234");
    EXPECT_EQ(host.log[1], "Sent: 7000000\xE2\x90\x8A to port 51234");

    host.log.clear();
    Run("F 7100000", &c);
    EXPECT_EQ(host.log.front(), "Recv: set_freq 7100000  from port 51234");

    host.log.clear();
    // A carriage return inside a word does not separate words. "bogus\r1 2" gives the words
    // "bogus\r1" and "2", an unknown name logged as typed and answered with RPRT -1.
    Run("bogus\r1 2", &c);
    EXPECT_EQ(host.log.front(), "Recv: bogus\xE2\x90\x8D"
                                "1 2  from port 51234");
    EXPECT_EQ(host.log.back(), "Sent: RPRT -1\xE2\x90\x8A to port 51234");

    host.show = false;
    host.log.clear();
    Run("f", &c);
    EXPECT_TRUE(host.log.empty());
}

TEST_F(UParseTest, CommandsOfOtherClientsMayRunInsideAnExchange)
{
    // The key handler pumps events: another client's command runs meanwhile.
    TFakeRigClient other;
    // During the key press BusyFlag is raised, so the other client's F is refused with RPRT -14.
    // Once the flag is lowered, its "L FOO 1" runs and gets RPRT -1 for the unknown level, and the
    // outer M still completes with RPRT 0.
    host.onKey = [&](int32_t) {
        BusyFlag = true;
        std::string text = "F 1000";
        ParseRemoteCommand(host, text, other);
        text = "L FOO 1";
        BusyFlag = false;
        ParseRemoteCommand(host, text, other);
    };
    EXPECT_EQ(Run("M USB 2700"), "RPRT 0\n");
    EXPECT_EQ(other.written, "RPRT -14\nRPRT -1\n");
}

}   // namespace
