#pragma once
// Receiver-state record and the other fixed-layout records. The byte image of
// TRXState is the record of every ".dat" file, so it is encoded field by field
// (little-endian, one-byte booleans) and never dumped from memory.
#include <array>
#include <cstdint>
#include <span>
#include <string>

// The receiver tunes 0 .. 29,999,999 Hz.
inline constexpr int32_t MaxFreqHz = 29999999;

// Receiver modes, the values of TRXState::Mode and of the "M" command.
namespace RxMode {
enum : int32_t {
    AUX = 0,
    USB = 1,
    LSB = 2,
    AM = 3,
    FM = 4,
    CW = 5,
    FSK = 6,
    ISBUpper = 7,
    ISBLower = 8,
};
}   // namespace RxMode

// AGC modes, the values of TRXState::AGCMode (the first value of "AGC").
namespace AgcMode {
enum : int32_t {
    Auto = 0,         // AGC
    Manual = 1,       // MAN
    AutoManual = 2,   // AGC and MAN
};
}   // namespace AgcMode

// AGC times, the values of TRXState::AGCTime (the second value of "AGC").
namespace AgcTime {
enum : int32_t {
    Short = 0,
    Med = 1,
    Long = 2,
    Lk11d = 3,
    Lk11n = 4,
};
}   // namespace AgcTime

// Filter types, the values of BWType: which of BWList1 .. BWList3 holds a filter.
namespace FilterList {
enum : int32_t {
    UpperSideband = 1,   // BWList1: USB and ISB upper
    LowerSideband = 2,   // BWList2: LSB and ISB lower
    Symmetric = 3,       // BWList3: every other mode
};
}   // namespace FilterList

struct TRXState {
    static constexpr std::size_t ImageSize = 124;
    using TImage = std::array<uint8_t, ImageSize>;

    int32_t AFLevel = 0;
    int32_t AGCMode = 0;
    int32_t AGCTime = 0;
    int32_t Antenna = 0;
    bool AudioOn = false;
    int32_t BWHz = 0;
    int32_t BFOHz = 0;
    int32_t FaultCode = 0;
    int32_t BiteLevel = 0;
    int32_t BiteTest = 0;
    int32_t BWNumber = 0;
    int32_t BWType = 0;
    bool COROn = false;
    int32_t CORValue = 0;
    bool CFlag1 = false;
    int32_t CORLevel = 0;
    bool DiversityOn = false;
    int32_t FreqHz = 0;
    int32_t TuneStep = 0;
    int32_t IFGain = 0;
    bool MeterMode = false;
    int32_t Mode = 0;
    bool MuteOn = false;
    int32_t PassB1 = 0;
    int32_t PassB2 = 0;
    int32_t PassFHz = 0;
    int32_t RFAmp = 0;
    int32_t RFLevel = 0;
    bool Reserved1 = false;
    bool ScanFlag = false;
    bool CFlag2 = false;
    bool SquelchOn = false;
    int32_t Reserved2 = 0;
    bool TuneEnabled = false;

    // Padding bytes as read from a file; zero in records the program builds.
    TImage Padding{};

    TImage ToImage() const;
    static TRXState FromImage(std::span<const uint8_t, ImageSize> image);

    bool operator==(const TRXState &) const = default;
};

struct TRXChannels {
    static constexpr int Count = 100;
    static constexpr std::size_t ImageSize = TRXState::ImageSize * Count;   // 12,400

    std::array<TRXState, Count> Entry{};

    TRXState &operator[](int i) { return Entry[static_cast<std::size_t>(i)]; }
    const TRXState &operator[](int i) const { return Entry[static_cast<std::size_t>(i)]; }

    std::array<uint8_t, ImageSize> ToImage() const;
    static TRXChannels FromImage(std::span<const uint8_t, ImageSize> image);

    bool operator==(const TRXChannels &) const = default;
};

struct TBandwidth {
    int32_t BWType = 0;
    int32_t BWNumber = 0;
    int32_t Position = 0;
    int32_t FLow = 0;
    int32_t FHigh = 0;
    int32_t BWHz = 0;
    int32_t FOffset = 0;

    bool operator==(const TBandwidth &) const = default;
};

struct TLCC {
    bool LCCBit0 = false;
    bool LCCBit1 = false;
    bool LCCBit2 = false;
    bool LCCBit3 = false;
    bool LCCBit4 = false;
    bool LCCBit7 = false;

    static TLCC FromChar(uint8_t c);
    bool operator==(const TLCC &) const = default;
};
