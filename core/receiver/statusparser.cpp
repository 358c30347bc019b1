/*
 * Splits a receiver reply at ";" and hands each field to TFieldParser, which matches the field
 * against an ordered keyword table and runs that keyword's action on the shared TStatusContext.
 * Actions cut values out by character position, counted from 1, and convert them. A value is
 * stored only when its conversion succeeds. A failed conversion, an unknown keyword or an error
 * report clears outcome.Ok, but the later fields are still parsed. The table that a "BWL" field
 * fills is the one a "B" field looks up, so a "BWL" earlier in the same reply changes the
 * bandwidth a later "B" sets.
 */
#include "core/receiver/statusparser.h"

#include <algorithm>
#include <array>
#include <span>
#include <optional>
#include <vector>

#include "core/program/textconv.h"

namespace {

// Characters p..q of a field, counted from 1, as far as the field reaches.
std::string Chars(std::string_view field, std::size_t p, std::size_t q)
{
    // Returns empty when p is 0, when p is past the end or when q comes before p. substr clips q
    // to the field's end, so Chars("AFL12", 4, 9) gives "12".
    if (p < 1 || p > field.size() || q < p)
        return {};
    return std::string(field.substr(p - 1, q - p + 1));
}

// Returns everything from character p on, or empty when p is 0 or past the end;
// CharsToEnd("F7000000", 2) gives "7000000".
std::string CharsToEnd(std::string_view field, std::size_t p)
{
    if (p < 1 || p > field.size())
        return {};
    return std::string(field.substr(p - 1));
}

// Only '1' counts as set. Any other character, or a position past the end, reads as false, so a
// field that is too short clears the flag instead of leaving it as it was.
bool FlagAt(std::string_view field, std::size_t p)
{
    return p >= 1 && p <= field.size() && field[p - 1] == '1';
}

// Wraps TextToInt in an optional, so callers can tell a failed conversion from a real zero.
std::optional<int32_t> Integer(const std::string &text)
{
    int32_t v = 0;
    if (!TextToInt(text, v))
        return std::nullopt;
    return v;
}

// The reply's "." is first replaced by the separator the program formats with, and then the text
// is converted; the result is nullopt when the conversion fails.
std::optional<int32_t> KHzToHz(const std::string &text)
{
    int32_t hz = 0;
    if (!KHzTextToHz(AdjustDecimalSeparator(text), hz))
        return std::nullopt;
    return hz;
}

// Every "," counts: "a,,b" is three values, "" is one empty value.
std::vector<std::string> SplitValues(std::string_view s)
{
    std::vector<std::string> out;
    std::size_t start = 0;
    for (;;) {
        const auto comma = s.find(',', start);
        if (comma == std::string_view::npos) {
            out.emplace_back(s.substr(start));
            return out;
        }
        // Each value ends at a comma and scanning resumes after it, so "1,2," gives "1", "2" and
        // "".
        out.emplace_back(s.substr(start, comma - start));
        start = comma + 1;
    }
}

// The text between the n-th double quote and the next one (n counted from 0), empty when missing.
std::string Quoted(std::string_view s, int n)
{
    // Skips the 2n quotes of the n strings before the wanted one. For SW"a","b" with n = 1, the
    // loop passes both quotes around a, and the next pair gives "b". A last string without a
    // closing quote runs to the end of s.
    std::size_t pos = 0;
    for (int i = 0; i < n * 2; ++i) {
        pos = s.find('"', pos);
        if (pos == std::string_view::npos)
            return {};
        ++pos;
    }
    const auto open = s.find('"', pos);
    if (open == std::string_view::npos)
        return {};
    const auto close = s.find('"', open + 1);
    return std::string(
        s.substr(open + 1, close == std::string_view::npos ? std::string_view::npos : close - open - 1));
}

// Drops the first and last characters, which are the quotes around an error report's values; a
// text shorter than 2 gives empty.
std::string WithoutEnds(const std::string &s)
{
    return s.size() < 2 ? std::string() : s.substr(1, s.size() - 2);
}

// Holds the context and outcome by reference for one reply, so every field writes straight into
// the caller's state and into the one outcome that ParseStatusText returns.
class TFieldParser {
public:
    TFieldParser(TStatusContext &ctx, TParseOutcome &outcome) : ctx(ctx), outcome(outcome) {}

    void Parse(std::string_view field);

private:
    // What a field of a keyword does; none for the keywords whose callers
    // read the reply by position.
    using TAction = void (*)(TFieldParser &p, std::string_view field);
    // A keyword is matched as a prefix of the field; a null Action still counts as a known keyword
    // and changes nothing.
    struct TKeyword {
        std::string_view Name;
        TAction Action;
    };
    static std::span<const TKeyword> Keywords();

    // ctx.Log may be empty, so it is checked before each call.
    void Log(const std::string &text) const
    {
        if (ctx.Log)
            ctx.Log(text);
    }
    // A value that does not convert: the field changes nothing.
    void Unconvertible(std::string_view field)
    {
        Log("Invalid value in reply field: " + std::string(field));
        outcome.Ok = false;
    }
    // Integer and kHz fields: convert first, store only when it converted.
    void SetInt(int32_t &target, std::string_view field, const std::string &text)
    {
        if (const auto v = Integer(text))
            target = *v;
        else
            Unconvertible(field);
    }
    // Both values must convert before either one is stored, so an "AGC" field with only one good
    // value leaves both AGCMode and AGCTime unchanged.
    void SetInts(int32_t &first, int32_t &second, std::string_view field, const std::string &firstText,
                 const std::string &secondText)
    {
        const auto a = Integer(firstText);
        const auto b = Integer(secondText);
        if (a && b) {
            first = *a;
            second = *b;
        } else {
            Unconvertible(field);
        }
    }
    // Stores the converted Hz value, or nothing when the kHz text does not convert.
    void SetHz(int32_t &target, std::string_view field, const std::string &kHzText)
    {
        if (const auto hz = KHzToHz(kHzText))
            target = *hz;
        else
            Unconvertible(field);
    }
    TRXState &St() { return ctx.State; }

    void FilterList(std::string_view field);
    void Filter(std::string_view field);
    void FlagChannel(std::string_view field);
    void LinkParams(std::string_view field);
    void Identity(std::string_view field);
    void Serial(std::string_view field);
    void ErrorReport(std::string_view field);

    // References only: the context and the outcome must outlive the parser, which ParseStatusText
    // ensures by keeping both for the length of one call.
    TStatusContext &ctx;
    TParseOutcome &outcome;
};

// Tried in this order; the first keyword a field begins with wins ("BWL"
// before "B", "CORL" before "COR" before "C", "FLG" and "FAULT" before "F").
std::span<const TFieldParser::TKeyword> TFieldParser::Keywords()
{
    using P = TFieldParser;
    using F = std::string_view;
    // A static local, built on the first call and shared by all later parses. "BCON" only logs and
    // leaves outcome.Ok as it is. "FAULT" sets FaultFlag unless character 6 is present and is '0'.
    static const auto keywords = std::to_array<TKeyword>({
        {"AFL", [](P &p, F f) { p.SetInt(p.St().AFLevel, f, Chars(f, 4, 6)); }},
        {"AGC",
         [](P &p, F f) { p.SetInts(p.St().AGCMode, p.St().AGCTime, f, Chars(f, 4, 4), Chars(f, 6, 6)); }},
        {"ANT", [](P &p, F f) { p.SetInt(p.St().Antenna, f, CharsToEnd(f, 4)); }},
        {"AUDIO", [](P &p, F f) { p.St().AudioOn = FlagAt(f, 6); }},
        {"BFO", [](P &p, F f) { p.SetHz(p.St().BFOHz, f, Chars(f, 4, 8)); }},
        // Filter details are read by position at power-on only.
        {"BCON", [](P &p, F) { p.Log("NOT GOOD: Got BCON message in ParseStatus"); }},
        {"BITE", nullptr},
        {"BWL", [](P &p, F f) { p.FilterList(f); }},
        {"B", [](P &p, F f) { p.Filter(f); }},
        {"CHAN", [](P &p, F f) { p.SetInt(p.ctx.CurChannel, f, Chars(f, 5, 6)); }},
        {"CORL", [](P &p, F f) { p.SetInt(p.St().CORLevel, f, Chars(f, 5, 7)); }},
        {"COR",
         [](P &p, F f) {
             // The on flag comes from character 4, and CORValue is set to 10 whatever the field
             // holds.
             p.St().COROn = FlagAt(f, 4);
             p.St().CORValue = 10;
         }},
        {"C",
         [](P &p, F f) {
             // Two flags at characters 2 and 4: "C1,0" sets CFlag1 and clears CFlag2. This keyword
             // must stay after "CHAN", "CORL" and "COR", which also begin with "C".
             p.St().CFlag1 = FlagAt(f, 2);
             p.St().CFlag2 = FlagAt(f, 4);
         }},
        {"DIVM", [](P &p, F f) { p.St().DiversityOn = FlagAt(f, 5); }},
        {"DLTA", nullptr},
        {"FLG", [](P &p, F f) { p.FlagChannel(f); }},
        {"FAULT", [](P &p, F f) { p.ctx.FaultFlag = f.size() < 6 || f[5] != '0'; }},
        {"F", [](P &p, F f) { p.SetInt(p.St().FreqHz, f, CharsToEnd(f, 2)); }},
        {"G", [](P &p, F f) { p.SetInt(p.St().IFGain, f, Chars(f, 2, 4)); }},
        {"ID", [](P &p, F f) { p.Identity(f); }},
        {"LINK", [](P &p, F f) { p.LinkParams(f); }},
        {"MUTE", [](P &p, F f) { p.St().MuteOn = FlagAt(f, 5); }},
        {"M", [](P &p, F f) { p.SetInt(p.St().Mode, f, Chars(f, 2, 2)); }},
        {"PASSB",
         [](P &p, F f) { p.SetInts(p.St().PassB1, p.St().PassB2, f, Chars(f, 6, 7), Chars(f, 9, 10)); }},
        {"PASSF", [](P &p, F f) { p.SetHz(p.St().PassFHz, f, Chars(f, 6, 10)); }},
        {"REM", nullptr},
        {"RFAMP", [](P &p, F f) { p.SetInt(p.St().RFAmp, f, Chars(f, 6, 6)); }},
        {"RFL", [](P &p, F f) { p.SetInt(p.St().RFLevel, f, Chars(f, 4, 6)); }},
        {"SCAN", nullptr},
        {"SCCH", nullptr},
        {"SN", [](P &p, F f) { p.Serial(f); }},
        {"SQU", [](P &p, F f) { p.St().SquelchOn = FlagAt(f, 4); }},
        {"SW", [](P &p, F f) { p.ctx.RXFirmware = Quoted(f, 0) + "/" + Quoted(f, 1); }},
        {"ERR", [](P &p, F f) { p.ErrorReport(f); }},
    });
    // The span views the static array, so it stays valid for the life of the program.
    return keywords;
}

// Linear search in table order for the first name that is a prefix of the field. "BWL1,5" matches
// "BWL" and not "B" only because "BWL" is listed first.
void TFieldParser::Parse(std::string_view field)
{
    const std::span<const TKeyword> keywords = Keywords();
    const auto kw = std::find_if(keywords.begin(), keywords.end(),
                                 [&](const TKeyword &k) { return field.substr(0, k.Name.size()) == k.Name; });
    if (kw == keywords.end()) {
        Log("Command not found: " + std::string(field));
        outcome.Ok = false;
        return;
    }
    if (kw->Action)   // a field without effect
        kw->Action(*this, field);
}

// The flag is character 4, so "FLG1" sets the current channel's scan flag and "FLG0" clears it.
void TFieldParser::FlagChannel(std::string_view field)
{
    // The index comes from the panel; an index outside the table has no channel to flag.
    if (ctx.CurChanIdx >= 0 && ctx.CurChanIdx < TRXChannels::Count)
        ctx.Channels[ctx.CurChanIdx].ScanFlag = FlagAt(field, 4);
}

// Takes the text after "LINK" and removes every double quote: LINK"9600" gives 9600.
void TFieldParser::LinkParams(std::string_view field)
{
    std::string s = CharsToEnd(field, 5);
    s.erase(std::remove(s.begin(), s.end(), '"'), s.end());
    ctx.LinkParams = s;
}

void TFieldParser::Serial(std::string_view field)
{
    // The text after the first quote with the next quote deleted; without quotes, all after "SN".
    std::string s(field.substr(2));
    // For SN"1234" the text up to and including the first quote is cut, which leaves 1234", and
    // then the closing quote is erased, which gives 1234.
    const auto open = s.find('"');
    if (open != std::string::npos) {
        s.erase(0, open + 1);
        const auto close = s.find('"');
        if (close != std::string::npos)
            s.erase(close, 1);
    }
    ctx.RXSerial = s;
}

// "BWL1,5,2,," loses its last character, which leaves the values "1", "5", "2" and "". Entry 0
// becomes (1, 5), entry 1 becomes (2, -1), and the loop stops there; the entries after it keep
// their old values.
void TFieldParser::FilterList(std::string_view field)
{
    // Keyword and the last character go; the rest is type,number pairs.
    std::string_view list = field.substr(3);
    if (!list.empty())
        list.remove_suffix(1);
    const std::vector<std::string> values = SplitValues(list);
    auto value = [&](std::size_t i) { return i < values.size() ? values[i] : std::string(); };

    auto table = ctx.BWTable;   // written back only when every value converted
    for (std::size_t n = 0; n < table.size(); ++n) {
        const std::string type = value(2 * n);
        const std::string number = value(2 * n + 1);
        // An empty value becomes -1 rather than a conversion error; values past the end of the
        // list read as empty, so the loop always reaches an end marker or the end of the table.
        const auto t = type.empty() ? std::optional<int32_t>(-1) : Integer(type);
        const auto nr = number.empty() ? std::optional<int32_t>(-1) : Integer(number);
        if (!t || !nr) {
            Unconvertible(field);
            return;
        }
        table[n].BWType = *t;
        table[n].BWNumber = *nr;
        if (number.empty())
            break;   // the end marker
    }
    ctx.BWTable = table;
}

// The type is read from characters 2..3 and the number from 5..6, so "B01,12" gives type 1, number
// 12. Both are stored even when BWTable has no entry for them. In that case BWHz is taken from the
// table's last entry.
void TFieldParser::Filter(std::string_view field)
{
    const auto type = Integer(Chars(field, 2, 3));
    const auto number = Integer(Chars(field, 5, 6));
    if (!type || !number) {
        Unconvertible(field);
        return;
    }
    TRXState &st = ctx.State;
    st.BWType = *type;
    st.BWNumber = *number;
    const auto match = std::find_if(ctx.BWTable.begin(), ctx.BWTable.end(), [&](const TBandwidth &b) {
        return b.BWType == *type && b.BWNumber == *number;
    });
    st.BWHz = match != ctx.BWTable.end() ? match->BWHz : ctx.BWTable.back().BWHz;
}

// Traced: for ID"R1","X","5678" the model is the text up to the first quote, "R1". The erase skips
// the three characters "," after it. The identification runs up to the next quote, and only the
// first four characters after the next "," are kept. The result is RXIdent "X SN 5678".
// IdentityRead is set whatever the texts held.
void TFieldParser::Identity(std::string_view field)
{
    // ID"model","identification","serial"
    std::string s = CharsToEnd(field, 4);
    const auto modelEnd = s.find('"');
    ctx.RXModel = s.substr(0, modelEnd);
    s.erase(0, modelEnd == std::string::npos ? s.size() : std::min(s.size(), modelEnd + 3));
    const auto identEnd = s.find('"');
    const std::string serial =
        identEnd == std::string::npos || identEnd + 3 > s.size() ? std::string() : s.substr(identEnd + 3, 4);
    ctx.RXIdent = s.substr(0, identEnd) + " SN " + serial;
    outcome.IdentityRead = true;
}

void TFieldParser::ErrorReport(std::string_view field)
{
    // ERR code,"command","reason"
    const std::vector<std::string> values = SplitValues(field);
    // values[0] always exists, because SplitValues returns at least one value. The code is
    // everything after "ERR", so "ERR2" gives "2".
    const std::string code = values[0].size() > 3 ? values[0].substr(3) : std::string();
    // Only code 2 is logged with its command and reason; for example ERR2,"F99","range" logs
    // Command 'F99' not executed: range. Every error report clears Ok.
    if (code == "2") {
        const std::string command = values.size() > 1 ? WithoutEnds(values[1]) : std::string();
        const std::string reason = values.size() > 2 ? WithoutEnds(values[2]) : std::string();
        Log("Command '" + command + "' not executed: " + reason);
    }
    outcome.Ok = false;
}

}   // namespace

// "F7000000;M1;;G050" parses F and M and stops at the empty field, so G is never read. A final
// field without a ";" is still parsed, and a trailing ";" ends the loop because start reaches the
// reply's size.
TParseOutcome ParseStatusText(std::string_view reply, TStatusContext &ctx)
{
    TParseOutcome outcome;
    TFieldParser parser(ctx, outcome);
    std::size_t start = 0;
    while (start < reply.size()) {
        const auto end = reply.find(';', start);
        const std::string_view field =
            reply.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        if (field.empty())
            break;
        parser.Parse(field);
        if (end == std::string_view::npos)
            break;
        start = end + 1;
    }
    return outcome;
}

// Every "." is replaced; with DecimalSeparator fixed at ".", the text comes back unchanged.
std::string AdjustDecimalSeparator(std::string s)
{
    std::replace(s.begin(), s.end(), '.', DecimalSeparator);
    return s;
}

// A 33-character identification gives its first 31 characters plus "..." (34 in all) and the whole
// text as hint; at exactly 32 characters the text is kept and the hint is empty.
TIdentLabel IdentLabelFor(const std::string &ident)
{
    if (ident.size() > 32)
        return {ident.substr(0, 31) + "...", ident};
    return {ident, {}};
}
