/*
 * Pulls scan settings out of a receiver reply at fixed offsets after a keyword. A missing or
 * malformed field leaves only its own optional empty, while a reply without the keyword gives no
 * result at all.
 */
#include "core/windows/scansettings.h"

#include "core/program/textconv.h"
#include "core/program/textpos.h"
#include "core/receiver/statusparser.h"

namespace {

std::optional<double> KHzField(std::string_view reply, int64_t p)
{
    // Exactly eight characters are required; a shorter remainder fails the size check.
    const std::string text = CharsAt(reply, p, 8);
    double hz = 0;
    if (text.size() != 8 || !TextToDouble(AdjustDecimalSeparator(text), hz))
        return std::nullopt;
    // The field is in Hz: "00500000" reads as 500000 and gives 500 kHz.
    return hz / 1000.0;
}

std::optional<int32_t> Digit(std::string_view reply, int64_t p)
{
    const char c = CharAt(reply, p);
    if (c < '0' || c > '9')
        return std::nullopt;
    return c - '0';
}

}   // namespace

std::optional<TScanFreqSettings> ReadScanFreqSettings(std::string_view reply)
{
    const int64_t p = PosOf("SCFR", reply);
    // A position of 0 is taken as the keyword not being found.
    if (p == 0)
        return std::nullopt;
    TScanFreqSettings s;
    // The fields sit nine characters apart, eight characters plus one separator each, starting
    // four past the keyword. The digit follows at 40.
    s.StartKHz = KHzField(reply, p + 4);
    s.StopKHz = KHzField(reply, p + 13);
    s.StepKHz = KHzField(reply, p + 22);
    s.RateKHz = KHzField(reply, p + 31);
    s.Cor = Digit(reply, p + 40);
    return s;
}

std::optional<int32_t> ReadScanDirection(std::string_view reply)
{
    const int64_t p = PosOf("SCAN", reply);
    if (p == 0)
        return std::nullopt;
    // The direction digit sits two characters after the end of "SCAN".
    return Digit(reply, p + 6);
}
