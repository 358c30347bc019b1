#pragma once
// The receiver's frequency-scan settings read back by position from the
// replies to "QSCFR" and "QSCAN", for the frequency-scan window.
#include <cstdint>
#include <optional>
#include <string_view>

// "SCFR" at p, then 8-character fields at p + 4, p + 13, p + 22 and p + 31
// (start, stop, step in Hz, sweep rate in Hz/s) and the COR choice at p + 40.
// Each field is there only when it reads as a number.
struct TScanFreqSettings {
    std::optional<double> StartKHz, StopKHz, StepKHz, RateKHz;
    std::optional<int32_t> Cor;
    bool Complete() const { return StartKHz && StopKHz && StepKHz && RateKHz && Cor; }
};
// Nothing when the reply holds no "SCFR".
std::optional<TScanFreqSettings> ReadScanFreqSettings(std::string_view reply);

// The direction digit six characters after "SCAN"; nothing when there is no
// "SCAN" or no digit there.
std::optional<int32_t> ReadScanDirection(std::string_view reply);
