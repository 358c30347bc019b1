// Frame building, CRC and reply stripping of the receiver link.
#include <gtest/gtest.h>

#include "core/receiver/linkframe.h"

using namespace LinkFrame;

namespace {

// Builds a string from byte values, for frames that hold bytes not easily written as literals.
std::string Bytes(std::initializer_list<int> b)
{
    std::string s;
    for (int c : b)
        s += static_cast<char>(c);
    return s;
}

}   // namespace

// Crc16 gives the 16-bit value and CalcCRC its three-character printable form. Empty text gives 0
// and three blanks.
TEST(LinkCrc, KnownValuesAndPrintableForm)
{
    struct Case {
        std::string text;
        uint16_t crc;
        std::string chars;
    };
    // The first case ties the two forms together: the printable CRC of a text is CrcChars of its
    // Crc16.
    const Case cases[] = {
        {"123456789", 0xBB3D, CrcChars(0xBB3D)},
        {"QALL", 0xDD75, Bytes({0x2D, 0x55, 0x55})},
        {"abc", 0x9738, Bytes({0x29, 0x3C, 0x58})},
        {"05F10000000", 0xB859, Bytes({0x2B, 0x41, 0x39})},
        {"", 0x0000, "   "},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Crc16(c.text), c.crc);
        EXPECT_EQ(CalcCRC(c.text), c.chars);
    }
    // Every character of the printable form stays within 0x20..0x5F.
    const std::string top = CrcChars(0xFFFF);
    EXPECT_EQ(top, Bytes({0x2F, 0x5F, 0x5F}));
}

// A command frame is LF, address field, command, parameter, an optional CRC, then CR. The CRC
// covers the address and the command text, as "05F10000000" above shows. A poll frame is only LF,
// address and CR. An empty command gets no CRC even with CRC on.
TEST(LinkFrame, CommandAndPollFrames)
{
    struct Case {
        const char *name;
        TFrameFormat format;
        int32_t address;
        std::string cmd, param;
        std::string frame, poll;
    };
    const Case cases[] = {
        {"two address chars, no CRC", {2, 0, false}, 5, "F", "10000000", "\n05F10000000\r", "\n05\r"},
        {"two address chars, CRC",
         {2, 0, true},
         5,
         "F",
         "10000000",
         "\n05F10000000" + Bytes({0x2B, 0x41, 0x39}) + "\r",
         "\n05\r"},
        {"no address, no CRC", {0, 0, false}, 5, "QALL", "", "\nQALL\r", "\n\r"},
        {"no address, CRC", {0, 0, true}, 3, "QALL", "", "\nQALL" + Bytes({0x2D, 0x55, 0x55}) + "\r", "\n\r"},
        {"one address char", {1, 0, false}, 7, "M", "1", "\n7M1\r", "\n7\r"},
        {"empty command never carries a CRC", {2, 0, true}, 5, "", "", "\n05\r", "\n05\r"},
        {"empty command, no address, CRC on", {0, 0, true}, 1, "", "", "\n\r", "\n\r"},
        {"link-control setting does not change sending",
         {2, 1, false},
         12,
         "REM",
         "1",
         "\n12REM1\r",
         "\n12\r"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CommandFrame(c.format, c.address, c.cmd, c.param), c.frame);
        EXPECT_EQ(PollFrame(c.format, c.address), c.poll);
    }
}

// The address is zero-padded to the width but never cut: 12 in one character stays "12", and 100
// in two stays "100". −5 gives "−05", and a width of 3 gives an empty field, as 0 does.
TEST(LinkFrame, AddressField)
{
    struct Case {
        int chars;
        int32_t address;
        std::string text;
    };
    const Case cases[] = {{0, 5, ""},    {1, 5, "5"},     {2, 5, "05"},   {2, 99, "99"},
                          {1, 12, "12"}, {2, 100, "100"}, {2, -5, "-05"}, {3, 5, ""}};
    for (const Case &c : cases)
        EXPECT_EQ(AddressField(c.chars, c.address), c.text) << c.chars << " " << c.address;
}

// Bytes 0x01..0x1F become the Unicode control picture U+2400 plus the byte, so LF (0x0A) shows as
// U+240A.
TEST(LinkFrame, ShowControlChars)
{
    EXPECT_EQ(ShowControlChars("\n05F1\r"), "\u240A05F1\u240D");
    EXPECT_EQ(ShowControlChars(Bytes({0x01, 0x1F})), "\u2401\u241F");
    // NUL, blank, DEL and high bytes pass unchanged.
    const std::string kept = Bytes({0x00, 0x20, 0x7F, 0xC3, 0xA9});
    EXPECT_EQ(ShowControlChars(kept), kept);
    EXPECT_EQ(ShowControlChars(""), "");
}

// Feed returns More until a CR arrives, and Text keeps both the LF and the CR. Once the reader is
// TooLong it holds exactly MaxFrameLength bytes, and later bytes, even a CR, keep it TooLong.
TEST(LinkReplyReader, StopsAtCrAndBoundsLength)
{
    TReplyReader r;
    for (char c : std::string("\nAB"))
        EXPECT_EQ(r.Feed(static_cast<uint8_t>(c)), TReplyReader::TStatus::More);
    EXPECT_EQ(r.Feed('\r'), TReplyReader::TStatus::Complete);
    EXPECT_EQ(r.Text(), "\nAB\r");

    // A frame of exactly the limit, CR last, is complete; one byte more is not.
    TReplyReader full;
    for (std::size_t i = 0; i + 1 < MaxFrameLength; ++i)
        ASSERT_EQ(full.Feed('x'), TReplyReader::TStatus::More) << i;
    EXPECT_EQ(full.Feed('\r'), TReplyReader::TStatus::Complete);

    TReplyReader endless;
    TReplyReader::TStatus s = TReplyReader::TStatus::More;
    std::size_t fed = 0;
    // fed caps the loop at ten frames' worth of bytes, so a reader that never reports TooLong
    // fails the test instead of looping forever.
    while (s == TReplyReader::TStatus::More && fed < 10 * MaxFrameLength) {
        s = endless.Feed('x');
        ++fed;
    }
    EXPECT_EQ(s, TReplyReader::TStatus::TooLong);
    EXPECT_EQ(endless.Text().size(), MaxFrameLength);
    EXPECT_EQ(endless.Feed('\r'), TReplyReader::TStatus::TooLong);
}

// StripReply drops the LF and CR, removes a leading link-control byte when the format's second
// value is 1, checks the address, then the trailing CRC. Ok needs both checks to pass. A
// non-numeric address leaves AddressNumeric false, and Address is then not compared. Without CRC,
// CrcOk is true. A reply shorter than a CRC fails the CRC with an empty payload, and a lone CR
// fails the address.
TEST(LinkStripReply, AddressCrcAndLinkControl)
{
    const std::string payload = "FRQ10000000";
    // The CRC covers the address plus the payload, as the reply carries them.
    const std::string goodCrc = CalcCRC("05" + payload);
    struct Case {
        const char *name;
        TFrameFormat format;
        int32_t expected;
        std::string raw;
        bool ok;
        std::string payload;
        bool addressOk, addressNumeric;
        int32_t address;
        bool crcOk;
    };
    const Case cases[] = {
        {"empty reply, CRC on", {0, 0, true}, 1, "\n\r", true, "", true, false, 0, true},
        {"plain payload", {0, 0, false}, 1, "\nQALL;F7000000\r", true, "QALL;F7000000", true, false, 0, true},
        {"07 for address 7", {2, 0, false}, 7, "\n07\r", true, "", true, true, 7, true},
        {"08 for address 7", {2, 0, false}, 7, "\n08\r", false, "", false, true, 8, true},
        {"one address char", {1, 0, false}, 3, "\n3X\r", true, "X", true, true, 3, true},
        {"address not a number", {2, 0, false}, 7, "\nx7\r", false, "", false, false, 0, true},
        {"address missing", {2, 0, false}, 7, "\n\r", false, "", false, false, 0, true},
        {"CRC matches",
         {2, 0, true},
         5,
         "\n05" + payload + goodCrc + "\r",
         true,
         payload,
         true,
         true,
         5,
         true},
        {"CRC differs", {2, 0, true}, 5, "\n05" + payload + "ABC\r", false, payload, true, true, 5, false},
        {"payload shorter than a CRC", {0, 0, true}, 1, "\nA\r", false, "", true, false, 0, false},
        {"link-control character",
         {2, 1, false},
         7,
         "\n\x85"
         "07OK\r",
         true,
         "OK",
         true,
         true,
         7,
         true},
        {"a lone CR", {2, 0, true}, 7, "\r", false, "", false, false, 0, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const TStrippedReply r = StripReply(c.format, c.expected, c.raw);
        EXPECT_EQ(r.Ok(), c.ok);
        EXPECT_EQ(r.Payload, c.payload);
        EXPECT_EQ(r.AddressOk, c.addressOk);
        EXPECT_EQ(r.AddressNumeric, c.addressNumeric);
        if (c.addressNumeric) {
            EXPECT_EQ(r.Address, c.address);
        }
        EXPECT_EQ(r.CrcOk, c.crcOk);
    }
}

TEST(LinkStripReply, ReportsBothCrcFormsAndLinkControlByte)
{
    // On a mismatch the received three characters and the expected form are both reported, and
    // CrcChecked is set.
    const TStrippedReply bad = StripReply({2, 0, true}, 5, "\n05OKxyz\r");
    EXPECT_EQ(bad.CrcReceived, "xyz");
    EXPECT_EQ(bad.CrcExpected, CalcCRC("05OK"));
    EXPECT_TRUE(bad.CrcChecked);

    // The CRC covers the address characters as received.
    const std::string crc = CalcCRC("08OK");
    // Address 08 is wrong for 7, yet the CRC over "08OK" passes, so the two checks are
    // independent.
    const TStrippedReply wrongAddr = StripReply({2, 0, true}, 7, "\n08OK" + crc + "\r");
    EXPECT_FALSE(wrongAddr.AddressOk);
    EXPECT_TRUE(wrongAddr.CrcOk);

    // Even with no payload, the byte 0x9F is taken as the link-control byte.
    const TStrippedReply lcc = StripReply({0, 1, false}, 1, "\n\x9F\r");
    EXPECT_TRUE(lcc.HasLcc);
    EXPECT_EQ(lcc.Lcc, 0x9F);
    EXPECT_EQ(lcc.Payload, "");
}

// The limit is the first-character time plus ceil(255 × 10 × 1000 / speed) ms. For 9600 that is
// 2550000 / 9600 ≈ 265.6, rounded up to 266. For 115200 it is ≈ 22.1, giving 23. Zero and negative
// speeds give the same 266 as 9600.
TEST(LinkTiming, ReplyLimitIsTheFirstCharacterPlusOneFrameAtTheLineSpeed)
{
    struct Case {
        int32_t speed;
        int limitMs;
    };
    // 255 characters of 10 bits, rounded up to whole ms, after 300 ms for the first.
    const Case cases[] = {{9600, 300 + 266}, {1200, 300 + 2125}, {115200, 300 + 23},
                          {50, 300 + 51000}, {0, 300 + 266},     {-9600, 300 + 266}};
    for (const Case &c : cases)
        EXPECT_EQ(ReplyTimeLimitMs(c.speed, 300), c.limitMs) << c.speed;
}
