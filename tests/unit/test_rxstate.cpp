/*
 * Checks the 124-byte record form of the receiver state. ToImage writes each field at a fixed
 * offset in little-endian order and leaves the padding zero. FromImage followed by ToImage gives
 * back every byte except the boolean bytes, which come back as 0 or 1. TRXChannels packs 100 such
 * records, channel 0 first, and TLCC keeps selected bits of a link-control character.
 */
#include <gtest/gtest.h>

#include "core/receiver/rxstate.h"

namespace {

// Byte i holds i*7+3 modulo 256, so byte 16 holds 115, and padding and boolean bytes carry nonzero
// values that the round trip must either keep or normalise.
TRXState::TImage PatternImage()
{
    TRXState::TImage img{};
    for (std::size_t i = 0; i < img.size(); ++i)
        img[i] = static_cast<uint8_t>(i * 7 + 3);
    return img;
}

}   // namespace

TEST(RXStateImage, FieldsSitAtTheirOffsetsLittleEndian)
{
    TRXState s;
    s.AFLevel = 0x01020304;
    s.FreqHz = 29999999;
    s.BFOHz = -500;
    s.MeterMode = true;
    s.TuneEnabled = true;
    s.Reserved2 = -1;
    const auto img = s.ToImage();
    ASSERT_EQ(img.size(), 124u);
    EXPECT_EQ(img[0], 0x04);
    EXPECT_EQ(img[3], 0x01);
    // FreqHz occupies the four bytes from offset 68, lowest byte first.
    EXPECT_EQ(img[68] | img[69] << 8 | img[70] << 16 | img[71] << 24, 29999999);
    EXPECT_EQ(img[24], 0x0C);   // -500 = 0xFFFFFE0C
    EXPECT_EQ(img[27], 0xFF);
    EXPECT_EQ(img[80], 1);
    EXPECT_EQ(img[120], 1);
    // Reserved2 is written as it is, so -1 shows as 0xFF.
    EXPECT_EQ(img[116], 0xFF);
    // Padding of a record the program built is zero.
    for (std::size_t pad : {17u, 18u, 19u, 49u, 57u, 65u, 81u, 89u, 121u, 122u, 123u})
        EXPECT_EQ(img[pad], 0) << pad;
}

TEST(RXStateImage, RoundTripKeepsPaddingAndNormalisesBooleans)
{
    TRXState::TImage img = PatternImage();
    img[115] = 2;   // SquelchOn stored as 2
    img[16] = 0;    // AudioOn false
    const TRXState s = TRXState::FromImage(img);
    EXPECT_TRUE(s.SquelchOn);
    EXPECT_FALSE(s.AudioOn);
    const auto back = s.ToImage();
    for (std::size_t i = 0; i < img.size(); ++i) {
        if (i == 115)
            EXPECT_EQ(back[i], 1) << "booleans are written as 0 or 1";
        else if (i == 48 || i == 56 || i == 64 || i == 80 || i == 88 || (i >= 112 && i <= 114) || i == 120)
            EXPECT_EQ(back[i], img[i] != 0 ? 1 : 0) << i;
        else
            EXPECT_EQ(back[i], img[i]) << "byte " << i;
    }
}

TEST(RXChannelsImage, IsTwelveThousandFourHundredBytesChannelZeroFirst)
{
    TRXChannels t;
    t[0].FreqHz = 1000;
    t[99].FreqHz = 2000;
    t[99].ScanFlag = true;
    const auto img = t.ToImage();
    ASSERT_EQ(img.size(), 12400u);
    EXPECT_EQ(img[68] | img[69] << 8, 1000);
    // Channel 99 starts at 99 * 124 = 12276, so its FreqHz starts at byte 12344.
    EXPECT_EQ(img[99 * 124 + 68] | img[99 * 124 + 69] << 8, 2000);
    EXPECT_EQ(img[99 * 124 + 113], 1);
    // Reading the image back gives an equal table, so the record order survives the round trip.
    EXPECT_EQ(TRXChannels::FromImage(img), t);
}

TEST(LinkControlCharacter, KeepsBitsZeroToFourAndSeven)
{
    // 0xE5 has bits 0, 2, 5, 6 and 7 set; bits 5 and 6 are not kept.
    const TLCC l = TLCC::FromChar(0xE5);   // 1110 0101
    EXPECT_TRUE(l.LCCBit0);
    EXPECT_FALSE(l.LCCBit1);
    EXPECT_TRUE(l.LCCBit2);
    EXPECT_FALSE(l.LCCBit3);
    EXPECT_FALSE(l.LCCBit4);
    EXPECT_TRUE(l.LCCBit7);
}
