/*
 * Converts TRXState to and from its fixed 124-byte image, and builds the 100-record channel table
 * from consecutive images. One table, Fields, gives each member's byte offset and kind, and both
 * ToImage and FromImage walk it, so the two directions share one layout. Bytes that no field
 * covers are carried through Padding, so a record read and written back keeps them. TLCC unpacks
 * selected bits of a reply's link-control character.
 */
#include "core/receiver/rxstate.h"

#include <algorithm>

namespace {

// Field layout of the 124-byte image: one table drives both directions.
enum class TKind { Int, Bool };
struct TField {
    std::size_t offset;
    TKind kind;
    // Only the member pointer that matches kind is set; the other one stays null.
    int32_t TRXState::*i = nullptr;
    bool TRXState::*b = nullptr;
};

constexpr TField I(std::size_t off, int32_t TRXState::*m) { return {off, TKind::Int, m, nullptr}; }
constexpr TField B(std::size_t off, bool TRXState::*m) { return {off, TKind::Bool, nullptr, m}; }

// Offsets must not overlap, with an Int taking four bytes and a Bool one. The four booleans at
// 112..115 share one four-byte slot, and bytes such as 17..19 and 121..123 are padding.
constexpr TField Fields[] = {
    I(0, &TRXState::AFLevel),       I(4, &TRXState::AGCMode),      I(8, &TRXState::AGCTime),
    I(12, &TRXState::Antenna),      B(16, &TRXState::AudioOn),     I(20, &TRXState::BWHz),
    I(24, &TRXState::BFOHz),        I(28, &TRXState::FaultCode),   I(32, &TRXState::BiteLevel),
    I(36, &TRXState::BiteTest),     I(40, &TRXState::BWNumber),    I(44, &TRXState::BWType),
    B(48, &TRXState::COROn),        I(52, &TRXState::CORValue),    B(56, &TRXState::CFlag1),
    I(60, &TRXState::CORLevel),     B(64, &TRXState::DiversityOn), I(68, &TRXState::FreqHz),
    I(72, &TRXState::TuneStep),     I(76, &TRXState::IFGain),      B(80, &TRXState::MeterMode),
    I(84, &TRXState::Mode),         B(88, &TRXState::MuteOn),      I(92, &TRXState::PassB1),
    I(96, &TRXState::PassB2),       I(100, &TRXState::PassFHz),    I(104, &TRXState::RFAmp),
    I(108, &TRXState::RFLevel),     B(112, &TRXState::Reserved1),  B(113, &TRXState::ScanFlag),
    B(114, &TRXState::CFlag2),      B(115, &TRXState::SquelchOn),  I(116, &TRXState::Reserved2),
    B(120, &TRXState::TuneEnabled),
};

void PutInt(uint8_t *p, int32_t v)
{
    // Going through uint32_t stores negative values in two's complement, lowest byte first,
    // whatever the host byte order.
    const auto u = static_cast<uint32_t>(v);
    p[0] = static_cast<uint8_t>(u);
    p[1] = static_cast<uint8_t>(u >> 8);
    p[2] = static_cast<uint8_t>(u >> 16);
    p[3] = static_cast<uint8_t>(u >> 24);
}

int32_t GetInt(const uint8_t *p)
{
    // The bytes are put together the same way, so GetInt(PutInt(v)) gives back v for every
    // int32_t.
    const uint32_t u = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
    return static_cast<int32_t>(u);
}

// Called once for each image byte; a byte belongs to a field when it lies inside that field's
// width from its offset.
bool IsFieldByte(std::size_t pos)
{
    for (const TField &f : Fields) {
        const std::size_t width = f.kind == TKind::Int ? 4 : 1;
        if (pos >= f.offset && pos < f.offset + width)
            return true;
    }
    return false;
}

}   // namespace

TRXState::TImage TRXState::ToImage() const
{
    TImage img{};
    // Padding is copied first and the fields second, so field bytes always come from the members
    // and never from Padding.
    for (std::size_t pos = 0; pos < ImageSize; ++pos)
        if (!IsFieldByte(pos))
            img[pos] = Padding[pos];
    for (const TField &f : Fields) {
        if (f.kind == TKind::Int)
            PutInt(img.data() + f.offset, this->*f.i);
        else
            img[f.offset] = (this->*f.b) ? 1 : 0;
    }
    return img;
}

TRXState TRXState::FromImage(std::span<const uint8_t, ImageSize> image)
{
    TRXState s;
    for (std::size_t pos = 0; pos < ImageSize; ++pos)
        if (!IsFieldByte(pos))
            s.Padding[pos] = image[pos];
    for (const TField &f : Fields) {
        if (f.kind == TKind::Int)
            s.*f.i = GetInt(image.data() + f.offset);
        else
            s.*f.b = image[f.offset] != 0;
    }
    return s;
}

std::array<uint8_t, TRXChannels::ImageSize> TRXChannels::ToImage() const
{
    std::array<uint8_t, ImageSize> img{};
    // Record i takes bytes i*124 through i*124+123; for example, channel 99 starts at 12,276.
    for (int i = 0; i < Count; ++i) {
        const auto rec = Entry[static_cast<std::size_t>(i)].ToImage();
        std::copy(rec.begin(), rec.end(), img.begin() + i * TRXState::ImageSize);
    }
    return img;
}

TRXChannels TRXChannels::FromImage(std::span<const uint8_t, ImageSize> image)
{
    TRXChannels t;
    for (int i = 0; i < Count; ++i)
        t.Entry[static_cast<std::size_t>(i)] = TRXState::FromImage(
            image.subspan(static_cast<std::size_t>(i) * TRXState::ImageSize).first<TRXState::ImageSize>());
    return t;
}

TLCC TLCC::FromChar(uint8_t c)
{
    TLCC l;
    // Bits 5 and 6 of the character are not kept.
    l.LCCBit0 = c & 0x01;
    l.LCCBit1 = c & 0x02;
    l.LCCBit2 = c & 0x04;
    l.LCCBit3 = c & 0x08;
    l.LCCBit4 = c & 0x10;
    l.LCCBit7 = c & 0x80;
    return l;
}
