// Parameter texts of receiver commands: the format rules and the per-command builders.
#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "core/receiver/paramformat.h"
#include "tests/support/param_names.h"

namespace {

struct TIntCase {
    const char *fmt;
    long long value;
    const char *expected;
};

void PrintTo(const TIntCase &c, std::ostream *os) { *os << c.fmt << " of " << c.value; }

class FormatInteger : public ::testing::TestWithParam<TIntCase> {};

TEST_P(FormatInteger, WidthPadsBlanksPrecisionPadsZeros)
{
    const TIntCase &c = GetParam();
    // Format takes its arguments as a brace list, so the one integer is wrapped in braces; the
    // streamed text names the spec and value when a row fails.
    EXPECT_EQ(Format(c.fmt, {c.value}), c.expected) << c.fmt << " of " << c.value;
}

// The name generator builds each test name from the spec and value through FormatCaseName, so no
// two rows may share both. A worked row: "%5.3d" of -5 pads the digits to precision 3 as "005",
// adds the sign to make "-005" (four characters), then one blank reaches width 5: " -005".
INSTANTIATE_TEST_SUITE_P(Rules, FormatInteger,
                         ::testing::Values(
                             // A leading 0 in the width is not a zero flag.
                             TIntCase{"%02D", 5, " 5"}, TIntCase{"%02D", 0, " 0"}, TIntCase{"%02D", 12, "12"},
                             TIntCase{"%2.2D", 5, "05"}, TIntCase{"%2.2D", 0, "00"},
                             TIntCase{"%2.2D", 99, "99"}, TIntCase{"%0.2D", 5, "05"},
                             TIntCase{"%0.2D", 12, "12"}, TIntCase{"%3.3d", 1, "001"},
                             TIntCase{"%3.3d", 999, "999"}, TIntCase{"%3.3d", 1234, "1234"},
                             TIntCase{"%1D", 5, "5"}, TIntCase{"%1D", 17, "17"},
                             TIntCase{"%d", 10000000, "10000000"}, TIntCase{"%d", -500, "-500"},
                             // The sign does not count as a digit of the precision.
                             TIntCase{"%.3d", -5, "-005"}, TIntCase{"%5.3d", -5, " -005"},
                             TIntCase{"%-4d|", 7, "7   |"}, TIntCase{"%4d", -7, "  -7"},
                             // Lower- and upper-case conversion letters mean the same.
                             TIntCase{"%2.2d", 7, "07"}, TIntCase{"%2.2D", 7, "07"}),
                         [](const auto &info) { return FormatCaseName(info.param.fmt, info.param.value); });

struct TRealCase {
    const char *fmt;
    double value;
    const char *expected;
};

void PrintTo(const TRealCase &c, std::ostream *os) { *os << c.fmt << " of " << c.value; }

class FormatReal : public ::testing::TestWithParam<TRealCase> {};

TEST_P(FormatReal, FixedDecimalsWithDot)
{
    const TRealCase &c = GetParam();
    // "%f" with no precision gives two decimals here ("2.50"), and "%.2f" of -0.001 drops the sign
    // of a result that rounds to zero. The double nearest 1.005 lies just below it, yet "1.01" is
    // expected, so rounding works on the decimal text.
    EXPECT_EQ(Format(c.fmt, {c.value}), c.expected) << c.fmt << " of " << c.value;
}

INSTANTIATE_TEST_SUITE_P(
    Rules, FormatReal,
    ::testing::Values(TRealCase{"%5.3f", 15.0, "15.000"}, TRealCase{"%5.3f", 1.5, "1.500"},
                      TRealCase{"%7.3f", 1.5, "  1.500"}, TRealCase{"%5.3f", 30000.0, "30000.000"},
                      TRealCase{"%3.1f", 1.0, "1.0"}, TRealCase{"%3.2f", 0.5, "0.50"},
                      TRealCase{"%2.2f", 1.0, "1.00"}, TRealCase{"%f", 2.5, "2.50"},
                      TRealCase{"%.0f", 2.5, "3"}, TRealCase{"%.0f", 0.4, "0"},
                      // Decimal halves round away from zero, also where the binary value lies below.
                      TRealCase{"%.2f", 1.005, "1.01"}, TRealCase{"%.2f", 0.125, "0.13"},
                      TRealCase{"%.2f", -1.005, "-1.01"}, TRealCase{"%.2f", 9.996, "10.00"},
                      TRealCase{"%.1f", 99.95, "100.0"}, TRealCase{"%.3f", 7000.0005, "7000.001"},
                      TRealCase{"%.2f", -0.001, "0.00"}, TRealCase{"%5.3F", 2.0, "2.000"}),
    [](const auto &info) { return FormatCaseName(info.param.fmt, info.param.value); });

TEST(FormatText, StringsPercentAndMalformedSpecs)
{
    struct Case {
        // Each got is computed when the vector is built, so every Format call runs before the
        // first check.
        std::string got, expected;
    };
    const std::vector<Case> cases = {
        {Format("%s", {"abc"}), "abc"},
        {Format("%5s|", {"ab"}), "   ab|"},
        {Format("%-5s|", {"ab"}), "ab   |"},
        {Format("%.2s", {"abcdef"}), "ab"},
        {Format("100%%", {}), "100%"},
        {Format("%d,%d", {1}), "1,"},   // a missing argument converts to nothing
        {Format("%d", {2.9}), "2"},     // a real for an integer is truncated
        {Format("%d", {-2.9}), "-2"},
        {Format("%.2f", {3}), "3.00"},   // an integer for a real
        {Format("%s", {42}), "42"},
        {Format("%q%d", {4}), "%q4"},    // unknown conversions stay as they are
        {Format("abc%", {1}), "abc%"},   // a cut-off spec stays as it is
        {Format("%2.", {1}), "%2."},
    };
    // The index in the message points at the failing row. After the loop, a width too large for an
    // int must yield exactly 1000 characters.
    for (std::size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(cases[i].got, cases[i].expected) << "case " << i;
    // An absurd width is capped rather than allocated.
    EXPECT_EQ(Format("%99999999999d", {1}).size(), 1000u);
}

// A C locale with "," as decimal separator for the lifetime of the object: the
// installed de_DE.UTF-8 (tools/install-deps.sh generates it), else one built
// with localedef into a temporary folder. Active() tells whether it is in force.
class TDecimalCommaLocale {
public:
    // setlocale with a null name only queries, and its result is copied into a string because
    // later setlocale calls may overwrite the storage it points to.
    TDecimalCommaLocale() : saved(std::setlocale(LC_ALL, nullptr))
    {
        // With the installed locale working, dir stays empty, so the destructor leaves LOCPATH and
        // the file system alone.
        if (Set())
            return;
        // An empty TMPDIR is treated like an unset one.
        const char *tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/ombrix-locale-XXXXXX";
        // mkdtemp rewrites the XXXXXX in place, so it needs a writable, NUL-terminated buffer.
        std::vector<char> buf(pattern.begin(), pattern.end());
        buf.push_back('\0');
        // On failure nothing was changed and active stays false, so Active() reports it.
        if (!mkdtemp(buf.data()))
            return;
        dir = buf.data();
        // The exit status of localedef is ignored; the Set() call below decides whether the built
        // locale works.
        const std::string cmd = "localedef -c -i de_DE -f UTF-8 '" + dir + "/de_DE.UTF-8' >/dev/null 2>&1";
        (void)std::system(cmd.c_str());
        const char *oldPath = std::getenv("LOCPATH");
        // The optional tells an unset LOCPATH from an empty one, so the destructor restores
        // exactly what it found.
        savedLocPath = oldPath ? std::optional<std::string>(oldPath) : std::nullopt;
        // glibc looks up locales under LOCPATH, where localedef just wrote de_DE.UTF-8.
        setenv("LOCPATH", dir.c_str(), 1);
        Set();
    }
    ~TDecimalCommaLocale()
    {
        // The saved locale is restored first, in every case; LOCPATH and the folder matter only
        // when a locale was built.
        std::setlocale(LC_ALL, saved.c_str());
        if (!dir.empty()) {
            if (savedLocPath)
                setenv("LOCPATH", savedLocPath->c_str(), 1);
            else
                unsetenv("LOCPATH");
            std::filesystem::remove_all(dir);
        }
    }
    // Copies are deleted: two objects would restore the locale and remove the same folder twice.
    TDecimalCommaLocale(const TDecimalCommaLocale &) = delete;
    TDecimalCommaLocale &operator=(const TDecimalCommaLocale &) = delete;
    bool Active() const { return active; }

private:
    // A locale of that name counts only if its decimal point really is ",".
    bool Set()
    {
        active =
            std::setlocale(LC_ALL, "de_DE.UTF-8") && std::localeconv()->decimal_point == std::string(",");
        return active;
    }
    std::string saved;
    std::string dir;
    std::optional<std::string> savedLocPath;
    bool active = false;
};

// The locale lives in an inner scope, so the locale is restored before the comparison.
TEST(FormatText, IgnoresTheCLocale)
{
    // A locale with "," as decimal separator must not reach protocol text.
    std::string text;
    {
        const TDecimalCommaLocale comma;
        // Not a skip: without the locale this test would prove nothing, unnoticed.
        ASSERT_TRUE(comma.Active())
            << "no de_DE.UTF-8 locale and none could be built; run tools/install-deps.sh";
        // With the comma locale in force, a printf-style conversion would give "1,500".
        text = Format("%5.3f", {1.5});
    }
    EXPECT_EQ(text, "1.500");
}

// Each row pairs a builder call with the text expected for the command it names. FilterParam and
// AGCStateParam pad their second number to two digits ("1,05", "0,02"), while AGCParam does not
// ("0,2"). ChanParamBlank pads with a blank and ChanParamZero with a zero. BiteParam pads integers
// to three digits but passes typed strings through unchanged. SCFRParam gives its values 3, 3, 1
// and 2 decimals, each followed by K, and ends the text with ";".
TEST(CommandParams, EveryBuilderMatchesItsCommandForm)
{
    struct Case {
        const char *what;
        std::string got, expected;
    };
    const std::vector<Case> cases = {
        {"F 10 MHz", DecimalParam(10000000), "10000000"},
        {"F 0", DecimalParam(0), "0"},
        {"M ISB lower", DecimalParam(8), "8"},
        {"BFO -500", DecimalParam(-500), "-500"},
        {"BFO +9900", DecimalParam(9900), "9900"},
        {"SQU on", FlagParam(true), "1"},
        {"MUTE off", FlagParam(false), "0"},
        {"B 1,5", FilterParam(1, 5), "1,05"},
        {"B 3,12", FilterParam(3, 12), "3,12"},
        {"AGC restore", AGCStateParam(0, 2), "0,02"},
        {"AGC keys", AGCParam(0, 2), "0,2"},
        {"AGC keys manual", AGCParam(1, 0), "1,0"},
        {"CHAN key 7", ChanParamBlank(7), " 7"},
        {"CHAN key 0", ChanParamBlank(0), " 0"},
        {"CHAN key 42", ChanParamBlank(42), "42"},
        {"CHAN knob 7", ChanParamZero(7), "07"},
        {"CHAN knob 99", ChanParamZero(99), "99"},
        {"BITE 2,1", BiteParam(2, 1), "2,001"},
        {"BITE 5,123", BiteParam(5, 123), "5,123"},
        {"BITE next test named", BiteParam("2", "017"), "2,017"},
        {"BITE fault test typed", BiteParam("4", "12"), "4,12"},
        {"BITE nothing typed", BiteParam("4", ""), "4,"},
        {"SCAN stop", ScanParam(0, 0), "0,0"},
        {"SCAN channel down", ScanParam(2, 1), "2,1"},
        {"SCCH 0..99", SCCHParam(0, 99, 1.0, false), "00,99,1.00,0"},
        {"SCCH 5..7 COR", SCCHParam(5, 7, 2.5, true), "05,07,2.50,1"},
        {"SCFR", SCFRParam(15.0, 30000.0, 1.0, 0.5, false), "15.000K,30000.000K,1.0K,0.50K,0;"},
        {"SCFR small", SCFRParam(1.5, 2.25, 0.1, 10.0, true), "1.500K,2.250K,0.1K,10.00K,1;"},
        {"QBCON", BCONParam(1, 1), "1,1"},
        {"QBCON 3,12", BCONParam(3, 12), "3,12"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.got, c.expected) << c.what;
}

}   // namespace
