#pragma once
// Framing of the receiver's remote-control messages: the CRC and its
// three-character form, command and poll frames, the reply reader and the
// stripping and checking of a received reply. Pure functions, no I/O.
#include <cstdint>
#include <string>
#include <string_view>

namespace LinkFrame {

inline constexpr char LF = '\x0A';
inline constexpr char CR = '\x0D';
inline constexpr std::size_t MaxFrameLength = 255;   // LF and CR included

// CRC-16/ARC (reflected 0xA001, initial 0, no final XOR).
uint16_t CrcStep(uint16_t crc, uint8_t byte);
uint16_t Crc16(std::string_view s);
// Three printable characters: 0x20 + bits 15..12, 0x20 + bits 11..6, 0x20 + bits 5..0.
std::string CrcChars(uint16_t crc);
inline std::string CalcCRC(std::string_view s) { return CrcChars(Crc16(s)); }

// Each byte 1..31 becomes its Unicode control picture (U+2401..U+241F, UTF-8).
std::string ShowControlChars(std::string_view s);

// The link settings that shape a frame.
struct TFrameFormat {
    int NumAddrChars = 0;   // 0: no address, 1: "%1d", 2: "%2.2d"
    int NumLccChars = 0;    // replies only: 1 = a link-control character after LF
    bool Crc = false;
};

std::string AddressField(int numAddrChars, int32_t address);
// LF, address, command, parameters, CRC (only for a non-empty command + parameters), CR.
std::string CommandFrame(const TFrameFormat &f, int32_t address, std::string_view cmd,
                         std::string_view param);
// LF, address, CR.
std::string PollFrame(const TFrameFormat &f, int32_t address);

// The longest a whole reply may take to read, in ms. The longest legal reply is
// one frame of MaxFrameLength characters of 10 bits (start, 7 data, parity,
// stop); after `firstCharMs` for the first character to come, the line needs
// 255 x 10 x 1000 / speed ms for a whole frame: at 9600 baud 300 + 266 = 566 ms,
// at 1200 baud 300 + 2125 ms. A speed below 50 baud is no line speed: the
// default 9600 is assumed.
int ReplyTimeLimitMs(int32_t speed, int firstCharMs);

// Collects a reply one byte at a time up to its CR, bounded by the frame limit.
class TReplyReader {
public:
    enum class TStatus { More, Complete, TooLong };
    TStatus Feed(uint8_t byte);
    const std::string &Text() const { return text; }
    void Clear() { text.clear(); }

private:
    std::string text;
};

// A complete reply (LF ... CR) taken apart and checked.
struct TStrippedReply {
    std::string Payload;   // what is left for the caller
    bool HasLcc = false;
    uint8_t Lcc = 0;
    std::string AddressText;       // the address characters as received
    bool AddressNumeric = false;   // all decimal digits and not empty
    int32_t Address = 0;           // their value when numeric
    bool AddressOk = true;         // no address expected, or the expected one
    bool CrcChecked = false;
    std::string CrcReceived, CrcExpected;
    bool CrcOk = true;
    bool Ok() const { return AddressOk && CrcOk; }
};

TStrippedReply StripReply(const TFrameFormat &f, int32_t expectedAddress, std::string_view raw);

}   // namespace LinkFrame
