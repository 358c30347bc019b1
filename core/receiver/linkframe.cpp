/*
 * Builds and checks the receiver's serial frames: a command or poll frame is LF, an address field,
 * an optional body with a three-character CRC, then CR, and StripReply takes a received reply
 * apart in the same order. The CRC is run byte by byte through CrcStep from Crc16, and CrcChars
 * prints it; CalcCRC joins the two. TReplyReader gathers bytes until a CR or the length limit, and
 * its text is what StripReply expects. ReplyTimeLimitMs gives how long to wait for one such reply.
 */
#include "core/receiver/linkframe.h"

#include <algorithm>
#include <charconv>

namespace LinkFrame {

uint16_t CrcStep(uint16_t crc, uint8_t byte)
{
    // Reflected form: the byte enters at the low end, and each of the eight shifts drops the low
    // bit, XORing in the polynomial when that bit was 1.
    crc ^= byte;
    for (int i = 0; i < 8; ++i)
        crc = (crc & 1) ? static_cast<uint16_t>((crc >> 1) ^ 0xA001) : static_cast<uint16_t>(crc >> 1);
    return crc;
}

uint16_t Crc16(std::string_view s)
{
    uint16_t crc = 0;
    for (char c : s)
        crc = CrcStep(crc, static_cast<uint8_t>(c));
    return crc;
}

std::string CrcChars(uint16_t crc)
{
    std::string out(3, ' ');
    // Only four bits go into the first character, so it stays within 0x20..0x2F; the other two
    // carry six bits each, at most 0x5F. For example, crc 0xFFFF gives 0x2F, 0x5F, 0x5F.
    out[0] = static_cast<char>(0x20 + ((crc >> 12) & 0x0F));
    out[1] = static_cast<char>(0x20 + ((crc >> 6) & 0x3F));
    out[2] = static_cast<char>(0x20 + (crc & 0x3F));
    return out;
}

std::string ShowControlChars(std::string_view s)
{
    std::string out;
    out.reserve(s.size() * 3);
    for (char ch : s) {
        const auto b = static_cast<uint8_t>(ch);
        // Byte 0 and every byte from 32 up, including bytes above 127, are copied unchanged.
        if (b >= 1 && b <= 31) {
            // U+2400 + b in UTF-8: E2 90 (80 + b).
            out += '\xE2';
            out += '\x90';
            out += static_cast<char>(0x80 + b);
        } else {
            out += ch;
        }
    }
    return out;
}

int ReplyTimeLimitMs(int32_t speed, int firstCharMs)
{
    constexpr int64_t BitsPerChar = 10;
    // Any speed under 50, including 0 and negatives, is replaced here, which also keeps the
    // divisor above zero; at 300 baud the line time is 2,550,000 / 300 = 8500 ms.
    const int64_t baud = speed >= 50 ? speed : 9600;
    const int64_t bits = static_cast<int64_t>(MaxFrameLength) * BitsPerChar * 1000;
    return firstCharMs + static_cast<int>((bits + baud - 1) / baud);   // rounded up
}

namespace {

// Decimal with at least `digits` digits, zero-padded after the sign.
std::string PaddedDecimal(int32_t value, int digits)
{
    char buf[16];
    const int64_t v = value;
    // The magnitude is taken in 64 bits so that INT32_MIN negates without overflow; the sign goes
    // back in front of the zero padding, so -5 with 2 digits gives "-05".
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v < 0 ? -v : v);
    std::string magnitude(buf, ec == std::errc() ? end : buf);
    if (static_cast<int>(magnitude.size()) < digits)
        magnitude.insert(0, static_cast<std::size_t>(digits) - magnitude.size(), '0');
    return v < 0 ? "-" + magnitude : magnitude;
}

}   // namespace

std::string AddressField(int numAddrChars, int32_t address)
{
    switch (numAddrChars) {
    case 1: return PaddedDecimal(address, 1);
    case 2: return PaddedDecimal(address, 2);
    // Any other count, including 0, gives no address characters.
    default: return {};
    }
}

std::string CommandFrame(const TFrameFormat &f, int32_t address, std::string_view cmd, std::string_view param)
{
    const std::string addr = AddressField(f.NumAddrChars, address);
    std::string body = addr;
    body += cmd;
    body += param;
    std::string frame(1, LF);
    frame += body;
    // A frame with neither command nor parameters gets no CRC even when CRC is on; the CRC covers
    // address, command and parameters, but not LF.
    if (f.Crc && !(cmd.empty() && param.empty()))
        frame += CalcCRC(body);
    frame += CR;
    return frame;
}

std::string PollFrame(const TFrameFormat &f, int32_t address)
{
    std::string frame(1, LF);
    frame += AddressField(f.NumAddrChars, address);
    frame += CR;
    return frame;
}

TReplyReader::TStatus TReplyReader::Feed(uint8_t byte)
{
    // Once MaxFrameLength characters are held, further bytes are refused without being stored; the
    // reader has to be cleared before the next reply.
    if (text.size() >= MaxFrameLength)
        return TStatus::TooLong;
    text += static_cast<char>(byte);
    if (byte == static_cast<uint8_t>(CR))
        return TStatus::Complete;
    // A CR that arrives as the 255th byte still reports Complete, because the CR test comes first.
    return text.size() >= MaxFrameLength ? TStatus::TooLong : TStatus::More;
}

TStrippedReply StripReply(const TFrameFormat &f, int32_t expectedAddress, std::string_view raw)
{
    TStrippedReply r;
    std::string_view rest = raw;
    // Framing: the first character (LF) and the last (CR).
    if (!rest.empty())
        rest.remove_prefix(1);
    if (!rest.empty())
        rest.remove_suffix(1);

    // Parts are taken in frame order: the LCC after LF, then the address, then the CRC from the
    // end, and what is left is the payload.
    if (f.NumLccChars > 0 && !rest.empty()) {
        r.HasLcc = true;
        r.Lcc = static_cast<uint8_t>(rest.front());
        rest.remove_prefix(1);
    }

    if (f.NumAddrChars == 1 || f.NumAddrChars == 2) {
        // A reply shorter than the field gives a shorter address text.
        const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(f.NumAddrChars), rest.size());
        r.AddressText = std::string(rest.substr(0, n));
        rest.remove_prefix(n);
    }
    // A NumAddrChars above 2 reaches this point with an empty AddressText and so fails the address
    // check; a value of 0 leaves AddressOk true.
    if (f.NumAddrChars > 0) {
        const std::string &a = r.AddressText;
        r.AddressNumeric = !a.empty();
        for (char c : a)
            r.AddressNumeric = r.AddressNumeric && c >= '0' && c <= '9';
        if (r.AddressNumeric) {
            // There are at most two decimal digits here, so the value cannot overflow int32_t.
            std::from_chars(a.data(), a.data() + a.size(), r.Address);
            r.AddressOk = r.Address == expectedAddress;
        } else {
            r.AddressOk = false;
        }
    }

    if (f.Crc && !rest.empty()) {
        // The CRC is computed again over the address text and the remaining payload, as
        // CommandFrame covers it; the LCC is not part of it.
        const std::size_t n = std::min<std::size_t>(3, rest.size());
        r.CrcReceived = std::string(rest.substr(rest.size() - n));
        rest.remove_suffix(n);
        r.CrcChecked = true;
        r.CrcExpected = CalcCRC(r.AddressText + std::string(rest));
        r.CrcOk = r.CrcReceived == r.CrcExpected;
    }
    r.Payload = std::string(rest);
    return r;
}

}   // namespace LinkFrame
