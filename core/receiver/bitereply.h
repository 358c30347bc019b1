#pragma once
// The receiver's BITE replies read by position, and the texts of the BITE line
// and of the message pane that the BITE runs show.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// A test number as the commands and the test table spell it: "%3.3d" (5 gives "005").
std::string BiteTestText(int32_t test);

// ---- Runs of a level (confidence, factory)

// "Confidence BITE", "Fault finding BITE", "Factory BITE"; any other level "level %4d".
std::string BiteLevelName(int32_t level);

// A report of the running level in a "QBITE" reply: "BITE", the level digit,
// ",", four test digits and then ";" (test in progress) or "," (a result follows).
struct TBiteProgress {
    std::string Test;      // the test number; a leading "0" of the four digits dropped ("0005": "005")
    bool Result = false;   // a "," after the test number
};
// Nothing when the reply holds no such report (no "BITE", too short, not digits).
std::optional<TBiteProgress> ReadBiteProgress(std::string_view reply);

// The failed test's number in a fault reply (".. FAULT TEST005;"): the
// characters from ten after "FAULT", as many as the first ";" of the last reply
// stands beyond its eighth character. Empty when that is not a number.
std::string FailedTestNumber(std::string_view faultReply, int64_t faultPos, std::string_view lastReply);

// "<level name> test #<test> (<line 1>, <line 2>): <result>"
std::string BiteTestCaption(const std::string &levelName, const std::string &test, const std::string &line1,
                            const std::string &line2, const std::string &result);
// The BITE line after the end marker, without and with a failed test.
std::string BiteCompletedText(const std::string &level);
std::string BiteCompletedFailedText(const std::string &level, const std::string &failedTest,
                                    const std::string &line1, const std::string &line2);
// The message of a fault-finding test: "Executing test #<test> (<line 1>, <line 2>)".
std::string BiteExecutingText(const std::string &test, const std::string &line1, const std::string &line2);

// The test after `test` as decimal text without leading zeros ("014" gives "15"); nothing when
// `test` is not a number.
std::optional<std::string> NextBiteTest(const std::string &test);

// ---- Continuous display

// The level digit at position 5 of a "QBITE" reply.
std::optional<int32_t> ReadBiteLevel(std::string_view reply);
// The test number in the four characters from position 7 of a "QBITE" reply (all four there).
std::optional<int32_t> ReadBiteTest(std::string_view reply);
// The fault code of a "QFAULT" reply: the character at position 6, or the
// number from position 7 (up to a ";") when that character is ",".
std::optional<int32_t> ReadFaultCode(std::string_view reply);

// How the BITE line looks for a fault code.
enum class TBiteLook { Passed, Serious, Unchanged };
struct TBiteResult {
    std::string Text;   // "passed.", "Serious faults detected.", or the code and "?"
    TBiteLook Look;
};
TBiteResult BiteResultFor(int32_t faultCode);

// "BITE Level <level>, test #<test> (<line 1>, <line 2>). Result: <result>"
std::string BiteStatusText(int32_t level, const std::string &test, const std::string &line1,
                           const std::string &line2, const std::string &result);

// ---- Error list (level 7)

// One entry of a "QBITE" reply during the error list: BITE7,0206,"Out of tolerance";
struct TErrorListEntry {
    int64_t CommaPos = 0;      // position of the first ","
    std::string Number;        // the four characters from position 7
    std::string Description;   // after the first quotation mark, up to two before the first ";"
};
TErrorListEntry ReadErrorListEntry(std::string_view reply);
// "Test#: <number> <description>"
std::string ErrorListLine(const TErrorListEntry &entry);
// The entry index echoed by the receiver in its reply to "BITE" 7,n: the four
// characters after the comma position of the last entry, when the reply holds "BITE7".
std::optional<int32_t> EchoedErrorIndex(std::string_view reply, int64_t commaPos);
