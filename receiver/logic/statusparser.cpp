/*
 * Decodes a receiver reply of ";"-separated fields into the status context. ParseStatusText cuts
 * the fields and hands each one to TFieldParser::Parse. Parse takes the first entry of
 * ReplyKeywords that begins the field, so the order of that list decides between keywords such as
 * "B", "BFO" and "BWL". It then reads the values by character position or by comma into ctx.State
 * and the other context members. A value that does not convert leaves its target unchanged and
 * clears outcome.Ok, and later fields are still parsed.
 */
#include "receiver/logic/statusparser.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "receiver/logic/textconv.h"

namespace {

// Characters p..q of a field, counted from 1, as far as the field reaches.
std::string Chars(std::string_view field, std::size_t p, std::size_t q)
{
    // Positions are counted from 1 and q is clipped to the field: Chars("AFL12", 4, 6) gives "12".
    if (p < 1 || p > field.size() || q < p)
        return {};
    return std::string(field.substr(p - 1, q - p + 1));
}

std::string CharsToEnd(std::string_view field, std::size_t p)
{
    // A start past the end gives "", which then fails to convert.
    if (p < 1 || p > field.size())
        return {};
    return std::string(field.substr(p - 1));
}

bool FlagAt(std::string_view field, std::size_t p)
{
    // Only a '1' counts; a missing character reads as false.
    return p >= 1 && p <= field.size() && field[p - 1] == '1';
}

std::optional<int32_t> Integer(const std::string &text)
{
    int32_t v = 0;
    if (!TextToInt(text, v))
        return std::nullopt;
    return v;
}

std::optional<int32_t> KHzToHz(const std::string &text)
{
    int32_t hz = 0;
    // The '.' is swapped for DecimalSeparator before rounding to the nearest Hz; text that is not
    // a number or is outside int32_t gives nullopt.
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
        out.emplace_back(s.substr(start, comma - start));
        start = comma + 1;
    }
}

// The text between the n-th double quote and the next one (n counted from 0), empty when missing.
std::string Quoted(std::string_view s, int n)
{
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

std::string WithoutEnds(const std::string &s)
{
    // This drops the first and last characters, which are the quotes around an ERR value.
    return s.size() < 2 ? std::string() : s.substr(1, s.size() - 2);
}

// Holds references only, so the context and the outcome must outlive the parser.
class TFieldParser {
public:
    TFieldParser(TStatusContext &ctx, TParseOutcome &outcome) : ctx(ctx), outcome(outcome) {}

    void Parse(std::string_view field);

private:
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
    void FilterList(std::string_view field);
    void Filter(std::string_view field);
    void Identity(std::string_view field);
    void ErrorReport(std::string_view field);

    TStatusContext &ctx;
    TParseOutcome &outcome;
};

void TFieldParser::Parse(std::string_view field)
{
    const auto kw = std::find_if(ReplyKeywords.begin(), ReplyKeywords.end(),
                                 [&](std::string_view k) { return field.substr(0, k.size()) == k; });
    if (kw == ReplyKeywords.end()) {
        Log("Command not found: " + std::string(field));
        outcome.Ok = false;
        return;
    }
    TRXState &st = ctx.State;
    // Integer fields: convert first, store only when it converted.
    auto setInt = [&](int32_t &target, const std::string &text) {
        if (const auto v = Integer(text))
            target = *v;
        else
            Unconvertible(field);
    };
    const std::string_view k = *kw;

    if (k == "AFL") {
        setInt(st.AFLevel, Chars(field, 4, 6));
    } else if (k == "AGC") {
        // Mode and time are stored together or not at all.
        const auto mode = Integer(Chars(field, 4, 4));
        const auto time = Integer(Chars(field, 6, 6));
        if (mode && time) {
            st.AGCMode = *mode;
            st.AGCTime = *time;
        } else {
            Unconvertible(field);
        }
    } else if (k == "ANT") {
        setInt(st.Antenna, CharsToEnd(field, 4));
    } else if (k == "AUDIO") {
        st.AudioOn = FlagAt(field, 6);
    } else if (k == "BFO") {
        if (const auto hz = KHzToHz(Chars(field, 4, 8)))
            st.BFOHz = *hz;
        else
            Unconvertible(field);
    } else if (k == "BCON") {
        // Filter details are read by position at power-on only.
        Log("NOT GOOD: Got BCON message in ParseStatus");
    } else if (k == "BWL") {
        FilterList(field);
    } else if (k == "B") {
        Filter(field);
    } else if (k == "CHAN") {
        // The channel number goes to ctx, not to the receiver state.
        setInt(ctx.CurChannel, Chars(field, 5, 6));
    } else if (k == "CORL") {
        setInt(st.CORLevel, Chars(field, 5, 7));
    } else if (k == "COR") {
        st.COROn = FlagAt(field, 4);
        // Every COR field sets CORValue to 10, whatever flag it carries.
        st.CORValue = 10;
    } else if (k == "C") {
        st.CFlag1 = FlagAt(field, 2);
        st.CFlag2 = FlagAt(field, 4);
    } else if (k == "DIVM") {
        st.DiversityOn = FlagAt(field, 5);
    } else if (k == "FLG") {
        // The index comes from the panel; an index outside the table has no channel to flag.
        if (ctx.CurChanIdx >= 0 && ctx.CurChanIdx < TRXChannels::Count)
            ctx.Channels[ctx.CurChanIdx].ScanFlag = FlagAt(field, 4);
    } else if (k == "FAULT") {
        // Only a sixth character of '0' clears the flag: "FAULT0" gives false, and "FAULT" or
        // "FAULT1" gives true.
        ctx.FaultFlag = field.size() < 6 || field[5] != '0';
    } else if (k == "F") {
        setInt(st.FreqHz, CharsToEnd(field, 2));
    } else if (k == "G") {
        setInt(st.IFGain, Chars(field, 2, 4));
    } else if (k == "ID") {
        Identity(field);
    } else if (k == "LINK") {
        std::string s = CharsToEnd(field, 5);
        // Every double quote in the text after "LINK" is removed, not just the outer ones.
        s.erase(std::remove(s.begin(), s.end(), '"'), s.end());
        ctx.LinkParams = s;
    } else if (k == "MUTE") {
        st.MuteOn = FlagAt(field, 5);
    } else if (k == "M") {
        setInt(st.Mode, Chars(field, 2, 2));
    } else if (k == "PASSB") {
        const auto b1 = Integer(Chars(field, 6, 7));
        const auto b2 = Integer(Chars(field, 9, 10));
        // Both passband values must convert before either one is stored.
        if (b1 && b2) {
            st.PassB1 = *b1;
            st.PassB2 = *b2;
        } else {
            Unconvertible(field);
        }
    } else if (k == "PASSF") {
        if (const auto hz = KHzToHz(Chars(field, 6, 10)))
            st.PassFHz = *hz;
        else
            Unconvertible(field);
    } else if (k == "RFAMP") {
        setInt(st.RFAmp, Chars(field, 6, 6));
    } else if (k == "RFL") {
        setInt(st.RFLevel, Chars(field, 4, 6));
    } else if (k == "SN") {
        // The text after the first quote with the next quote deleted; without quotes, all after "SN".
        std::string s(field.substr(2));
        const auto open = s.find('"');
        if (open != std::string::npos) {
            s.erase(0, open + 1);
            const auto close = s.find('"');
            if (close != std::string::npos)
                s.erase(close, 1);
        }
        // For SN"1234" the text after "SN" goes from "\"1234\"" to "1234\"" and then to 1234.
        ctx.RXSerial = s;
    } else if (k == "SQU") {
        st.SquelchOn = FlagAt(field, 4);
    } else if (k == "SW") {
        // The two quoted texts are joined with "/", and a missing one shows as empty.
        ctx.RXFirmware = Quoted(field, 0) + "/" + Quoted(field, 1);
    } else if (k == "ERR") {
        ErrorReport(field);
    }
    // "BITE", "DLTA", "REM", "SCAN" and "SCCH" change nothing here: their
    // callers read the reply by position.
}

// For "BWL1,5,2,7,," the list "1,5,2,7," gives entries (1,5) and (2,7), then (-1,-1) as the end
// marker. Entries after the marker keep their old values.
void TFieldParser::FilterList(std::string_view field)
{
    // Keyword and the last character go; the rest is type,number pairs.
    std::string_view list = field.substr(3);
    if (!list.empty())
        list.remove_suffix(1);
    const std::vector<std::string> values = SplitValues(list);
    auto value = [&](std::size_t i) { return i < values.size() ? values[i] : std::string(); };

    // Working on a copy means that a bad value in a later pair leaves the whole table untouched.
    auto table = ctx.BWTable;   // written back only when every value converted
    for (std::size_t n = 0; n < table.size(); ++n) {
        const std::string type = value(2 * n);
        const std::string number = value(2 * n + 1);
        // An empty or missing value counts as -1, and a missing number ends the loop after it is
        // stored.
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
    // When no table entry has this type and number, the bandwidth of the last table entry is used.
    st.BWHz = match != ctx.BWTable.end() ? match->BWHz : ctx.BWTable.back().BWHz;
}

// For ID"ABC","XYZ","12345" the model is ABC and RXIdent becomes "XYZ SN 1234". Only four serial
// characters are kept, taken three places after the identification's closing quote.
void TFieldParser::Identity(std::string_view field)
{
    // ID"model","identification","serial"
    std::string s = CharsToEnd(field, 4);
    const auto modelEnd = s.find('"');
    ctx.RXModel = s.substr(0, modelEnd);
    // The three extra characters skipped are the closing quote, the comma and the next opening
    // quote.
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
    // The code is what follows "ERR" in the first comma value: "ERR2" gives "2".
    const std::string code = values[0].size() > 3 ? values[0].substr(3) : std::string();
    if (code == "2") {
        const std::string command = values.size() > 1 ? WithoutEnds(values[1]) : std::string();
        const std::string reason = values.size() > 2 ? WithoutEnds(values[2]) : std::string();
        // Only code 2 is logged, but any ERR field clears Ok.
        Log("Command '" + command + "' not executed: " + reason);
    }
    outcome.Ok = false;
}

}   // namespace

// An empty field, as in ";;" or a leading ";", ends parsing, and fields after it are ignored. A
// last field without a closing ";" is still parsed.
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

std::string AdjustDecimalSeparator(std::string s)
{
    std::replace(s.begin(), s.end(), '.', DecimalSeparator);
    return s;
}

TIdentLabel IdentLabelFor(const std::string &ident)
{
    // A text longer than 32 characters becomes its first 31 characters plus "...", with the full
    // text as the second member. Shorter text leaves that member empty.
    if (ident.size() > 32)
        return {ident.substr(0, 31) + "...", ident};
    return {ident, {}};
}
