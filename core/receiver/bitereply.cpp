/*
 * Parses the receiver's BITE, QFAULT and error-list replies by fixed character positions, and
 * builds the captions and status lines shown during BITE runs. Positions count from 1, and PosOf
 * gives 0 when the text is absent. The readers return nothing, or an empty text, when a field is
 * missing or not numeric. The text builders only format values they are given.
 */
#include "core/receiver/bitereply.h"

#include "core/program/textconv.h"
#include "core/program/textpos.h"
#include "core/receiver/paramformat.h"

std::string BiteTestText(int32_t test) { return Format("%3.3d", {test}); }

std::string BiteLevelName(int32_t level)
{
    switch (level) {
    case 2: return "Confidence BITE";
    case 4: return "Fault finding BITE";
    case 5: return "Factory BITE";
    default: return Format("level %4d", {level});
    }
}

std::optional<TBiteProgress> ReadBiteProgress(std::string_view reply)
{
    // "BITE" found at b puts the level digit at b+4, the comma at b+5, four test digits at
    // b+6..b+9 and the end mark at b+10. For "BITE2,0005;" these positions are 5, 6, 7..10 and 11.
    const int64_t b = PosOf("BITE", reply);
    if (b == 0)
        return std::nullopt;
    const char level = CharAt(reply, b + 4);
    const char end = CharAt(reply, b + 10);
    const std::string digits = CharsAt(reply, b + 6, 4);
    // The size check catches a reply cut off inside the digits. In that case CharsAt returns fewer
    // than four characters, and those could still all be digits.
    if (level < '0' || level > '9' || CharAt(reply, b + 5) != ',' || (end != ',' && end != ';') ||
        !AllDigits(digits) || digits.size() != 4)
        return std::nullopt;
    TBiteProgress p;
    // Only one leading zero is stripped. "0005" becomes "005", matching the "%3.3d" spelling;
    // "1234" stays as it is.
    p.Test = digits.front() == '0' ? digits.substr(1) : digits;
    p.Result = end == ',';
    return p;
}

std::string FailedTestNumber(std::string_view faultReply, int64_t faultPos, std::string_view lastReply)
{
    const int64_t semicolon = PosOf(";", lastReply);
    // The length comes from lastReply, not faultReply. A ";" at position 13 of lastReply gives
    // five characters from faultPos+10.
    std::string number = CharsAt(faultReply, faultPos + 10, semicolon - 8);
    return AllDigits(number) ? number : std::string();
}

std::string BiteTestCaption(const std::string &levelName, const std::string &test, const std::string &line1,
                            const std::string &line2, const std::string &result)
{
    return Format("%s test #%s (%s, %s): %s", {levelName, test, line1, line2, result});
}

std::string BiteCompletedText(const std::string &level)
{
    return Format("BITE level %s completed, no faults.", {level});
}

std::string BiteCompletedFailedText(const std::string &level, const std::string &failedTest,
                                    const std::string &line1, const std::string &line2)
{
    return Format("BITE level %s completed, failed: last failed test #%s (%s,%s).",
                  {level, failedTest, line1, line2});
}

std::string BiteExecutingText(const std::string &test, const std::string &line1, const std::string &line2)
{
    return Format("Executing test #%s (%s, %s)", {test, line1, line2});
}

std::optional<std::string> NextBiteTest(const std::string &test)
{
    int32_t n = 0;
    // Rejecting INT32_MAX keeps n + 1 from overflowing. "014" parses to 14 and gives "15".
    if (!TextToInt(test, n) || n == INT32_MAX)
        return std::nullopt;
    return std::to_string(n + 1);
}

std::optional<int32_t> ReadBiteLevel(std::string_view reply)
{
    const char c = CharAt(reply, 5);
    if (c < '0' || c > '9')
        return std::nullopt;
    return c - '0';
}

std::optional<int32_t> ReadBiteTest(std::string_view reply)
{
    // A reply cut short inside the field is not read as a smaller number.
    const std::string text = CharsAt(reply, 7, 4);
    int32_t test = 0;
    if (text.size() != 4 || !TextToInt(text, test))
        return std::nullopt;
    return test;
}

std::optional<int32_t> ReadFaultCode(std::string_view reply)
{
    std::string text;
    // "FAULT5;" reads the single character "5". "FAULT,12;" reads from position 7 up to the ";",
    // giving 12.
    if (CharAt(reply, 6) == ',') {
        text = CharsFrom(reply, 7);
        text = text.substr(0, text.find(';'));
    } else {
        text = CharsAt(reply, 6, 1);
    }
    int32_t code = 0;
    if (!TextToInt(text, code))
        return std::nullopt;
    return code;
}

TBiteResult BiteResultFor(int32_t faultCode)
{
    switch (faultCode) {
    case 0: return {"passed.", TBiteLook::Passed};
    case 5: return {"Serious faults detected.", TBiteLook::Serious};
    // Any other code, such as 3, gives "3?" and leaves the line's look unchanged.
    default: return {std::to_string(faultCode) + "?", TBiteLook::Unchanged};
    }
}

std::string BiteStatusText(int32_t level, const std::string &test, const std::string &line1,
                           const std::string &line2, const std::string &result)
{
    return Format("BITE Level %1D, test #%s (%s, %s). Result: %s", {level, test, line1, line2, result});
}

TErrorListEntry ReadErrorListEntry(std::string_view reply)
{
    TErrorListEntry e;
    e.CommaPos = PosOf(",", reply);
    e.Number = CharsAt(reply, 7, 4);
    const int64_t quote = PosOf("\"", reply);
    const int64_t semicolon = PosOf(";", reply);
    // For BITE7,0206,"Out of tolerance"; the quote is at 12 and the ";" at 30, so 30 - 2 - 12 = 16
    // characters from 13 give the text between the quotes. With no quote, the description stays
    // empty.
    if (quote > 0)
        e.Description = CharsAt(reply, quote + 1, semicolon - 2 - quote);
    return e;
}

std::string ErrorListLine(const TErrorListEntry &entry)
{
    return Format("Test#: %s %s", {entry.Number, entry.Description});
}

std::optional<int32_t> EchoedErrorIndex(std::string_view reply, int64_t commaPos)
{
    if (PosOf("BITE7", reply) == 0 || PosOf(",", reply) == 0)
        return std::nullopt;
    int32_t n = 0;
    // commaPos is the first-comma position stored with the previous entry. With 6, the index is
    // read from positions 7..10 of this reply.
    if (!TextToInt(CharsAt(reply, commaPos + 1, 4), n))
        return std::nullopt;
    return n;
}
