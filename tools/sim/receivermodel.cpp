/*
 * Simulates a receiver's remote-control protocol over a polled serial line. HandleFrame takes each
 * frame, checks the address and the three CRC characters, and runs the command through scripted
 * answers, Execute, Query or Bite. Each command frame gets an immediate acknowledgement, and its
 * reply is held in pendingReply until the next empty poll frame fetches it, so calls must
 * alternate command and poll. All handlers share one TSimState plus the channel-browse cursors,
 * the BITE run cursor, the injected-fault counter and the swallowPoll flag. The default filter,
 * carrier and channel tables at the end seed that state.
 */
#include "tools/sim/receivermodel.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <set>

// Numbers are written with std::to_chars / std::to_string and read with
// std::from_chars: the simulator may run inside a program whose C locale uses
// a decimal comma.

namespace Sim {

// Bitwise reflected CRC-16 starting from zero, taking the low bit of each byte first; an empty
// string gives 0.
uint16_t Crc16Arc(std::string_view s)
{
    uint16_t crc = 0;
    for (unsigned char c : s) {
        crc ^= c;
        for (int i = 0; i < 8; ++i)
            crc = (crc & 1) ? uint16_t((crc >> 1) ^ 0xA001) : uint16_t(crc >> 1);
    }
    return crc;
}

std::string CrcChars(uint16_t crc)
{
    // Splits the 16 bits into 4, 6 and 6 bits and offsets each by 0x20, so all three characters
    // are printable (0x20 to 0x5F). For example 0x1234 gives 0x21, 0x28 and 0x54, that is "!(T".
    return {char(0x20 + (crc >> 12)), char(0x20 + ((crc >> 6) & 0x3F)), char(0x20 + (crc & 0x3F))};
}

const std::vector<int> &BiteTestNumbers()
{
    // Built once, in ascending order, which the lower_bound and binary_search calls in Bite rely
    // on; the twelve groups give 109 tests.
    static const std::vector<int> numbers = [] {
        // first and last test of each module group
        const int groups[][2] = {{1, 14},    {51, 55},   {101, 104}, {151, 157}, {201, 211}, {251, 260},
                                 {301, 316}, {351, 361}, {401, 408}, {451, 457}, {501, 512}, {551, 554}};
        std::vector<int> v;
        for (const auto &g : groups)
            for (int t = g[0]; t <= g[1]; ++t)
                v.push_back(t);
        return v;
    }();
    return numbers;
}

namespace {

std::string_view Trim(std::string_view s)
{
    // Only spaces are stripped, so a tab makes the number unreadable.
    while (!s.empty() && s.front() == ' ')
        s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ')
        s.remove_suffix(1);
    return s;
}

bool ToInt(std::string_view s, int &value)
{
    s = Trim(s);
    // from_chars refuses a leading '+', so one is dropped here. The whole text must be consumed:
    // "12a" and "1 2" fail, and so does a value out of int range.
    if (!s.empty() && s.front() == '+')
        s.remove_prefix(1);
    if (s.empty())
        return false;
    const auto r = std::from_chars(s.data(), s.data() + s.size(), value);
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

bool ToIntIn(std::string_view s, int lo, int hi, int &value)
{
    // On failure the caller's value is left untouched, which CHAN and STRE rely on to keep their
    // default channel.
    int v = 0;
    if (!ToInt(s, v) || v < lo || v > hi)
        return false;
    value = v;
    return true;
}

bool ToDouble(std::string_view s, double &value)
{
    s = Trim(s);
    if (!s.empty() && s.front() == '+')
        s.remove_prefix(1);
    if (s.empty())
        return false;
    // Fixed format only, so "1e3" stops after "1" and fails the whole-string check; infinities and
    // NaN are refused as well.
    const auto r = std::from_chars(s.data(), s.data() + s.size(), value, std::chars_format::fixed);
    return r.ec == std::errc() && r.ptr == s.data() + s.size() && std::isfinite(value);
}

// Every separator counts: "a,,b" gives three parts.
std::vector<std::string_view> Split(std::string_view s, char sep)
{
    // Empty input still yields one empty part, so a check such as parts.size() == 2 needs exactly
    // one separator.
    std::vector<std::string_view> parts;
    for (;;) {
        const auto p = s.find(sep);
        parts.push_back(s.substr(0, p));
        if (p == std::string_view::npos)
            return parts;
        s.remove_prefix(p + 1);
    }
}

// Zero-padded to `width` characters, the sign included.
std::string Pad0(long long v, int width)
{
    // Digits are never cut to fit: Pad0(-5, 3) gives "-05", but Pad0(1234, 2) gives "1234".
    std::string digits = std::to_string(v < 0 ? -v : v);
    const int room = width - (v < 0 ? 1 : 0);
    if (int(digits.size()) < room)
        digits.insert(0, std::size_t(room) - digits.size(), '0');
    return v < 0 ? "-" + digits : digits;
}

// Fixed point with `decimals` digits, zero-padded after the sign to `width`.
std::string Fixed(double v, int decimals, int width = 0)
{
    // Negative zero compares equal to 0, so this assignment turns it into positive zero.
    if (v == 0)
        v = 0;   // no "-0.00"
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, decimals);
    std::string t(buf, r.ptr);
    const std::size_t sign = (!t.empty() && t[0] == '-') ? 1 : 0;
    // Zeros go after the sign: Fixed(1.5, 2, 5) gives "01.50", and Fixed(-1.5, 2, 5) is already
    // "-1.50".
    if (int(t.size()) < width)
        t.insert(sign, std::size_t(width) - t.size(), '0');
    return t;
}

std::string Quoted(const std::string &s) { return '"' + s + '"'; }

std::string Err(int code, std::string_view word, std::string_view reason)
{
    // Err(2, "F", "invalid parameter") gives ERR2,"F","invalid parameter"; and Message sets the
    // error status bit for any payload starting with "ERR".
    return "ERR" + std::to_string(code) + ",\"" + std::string(word) + "\",\"" + std::string(reason) + "\";";
}

std::string Flag(bool b) { return b ? "1" : "0"; }

// Filter type that suits a mode: upper sideband, lower sideband, symmetric.
int FilterTypeFor(int mode)
{
    // Modes 1 and 7 map to type 1, modes 2 and 8 to type 2, and every other mode to type 3.
    switch (mode) {
    case 1:
    case 7: return 1;
    case 2:
    case 8: return 2;
    default: return 3;
    }
}

const TSimFilter *FindFilter(const TSimState &s, int type, int number)
{
    // Returns the first match, pointing into s.filters; the pointer stays valid only while that
    // vector is unchanged.
    for (const auto &f : s.filters)
        if (f.type == type && f.number == number)
            return &f;
    return nullptr;
}

void ApplyChannel(TSimState &s, int n)
{
    // n must lie in 0..99 because the index is unchecked; callers get it from ToIntIn, from the
    // clamp in SetState or from the scan range. Only the six tuning fields and the channel number
    // change.
    const TSimChannel &c = s.channels[std::size_t(n)];
    s.freqHz = c.freqHz;
    s.mode = c.mode;
    s.bwType = c.bwType;
    s.bwNumber = c.bwNumber;
    s.agcMode = c.agcMode;
    s.agcTime = c.agcTime;
    s.channel = n;
}

void StoreChannel(TSimState &s, int n)
{
    // Stores the live tuning into a channel but leaves its scan flag as it was.
    TSimChannel &c = s.channels[std::size_t(n)];
    c.freqHz = s.freqHz;
    c.mode = s.mode;
    c.bwType = s.bwType;
    c.bwNumber = s.bwNumber;
    c.agcMode = s.agcMode;
    c.agcTime = s.agcTime;
}

constexpr std::string_view InvalidParameter = "invalid parameter";

}   // namespace

TReceiverModel::TReceiverModel(const TSimConfig &c) : config(c)
{
    // The browse cursor and the selected channel both start at the state's current channel.
    shownChannel = selectedChannel = state.channel;
}

void TReceiverModel::SetState(const TSimState &s, TSteadyClock::time_point now)
{
    // The scan clock restarts only when scanning switches on from off, so replacing the state
    // during a scan keeps its position continuous.
    if (s.scanAction != 0 && state.scanAction == 0)
        scanStart = now;
    state = s;
    state.channel = std::clamp(state.channel, 0, 99);
}

void TReceiverModel::ClearLog()
{
    frames.clear();
    commands.clear();
}

void TReceiverModel::SetFault(TSimFault f, int count)
{
    // A count of zero clears the fault. A negative count never runs down, because TakeFault only
    // decrements positive counts, so the fault then hits every eligible message.
    fault = count == 0 ? TSimFault::None : f;
    faultCount = fault == TSimFault::None ? 0 : count;
}

void TReceiverModel::Restart()
{
    // The held reply is dropped and the next wake-up poll reports the power-on BITE again.
    pendingReply.reset();
    bootReported = false;
}

bool TReceiverModel::TakeFault(TSimFault kind)
{
    if (fault != kind || faultCount == 0)
        return false;
    // Each affected message uses up one count; the fault clears itself when the count reaches
    // zero.
    if (faultCount > 0 && --faultCount == 0)
        fault = TSimFault::None;
    return true;
}

std::string TReceiverModel::AddressText(int address) const
{
    // With one character, address 7 is "7"; with two it is "07"; any other setting means frames
    // carry no address.
    switch (config.numAddrChars) {
    case 1: return std::to_string(address);
    case 2: return Pad0(address, 2);
    default: return {};
    }
}

int TReceiverModel::FaultCode() const { return (state.fault || !state.biteFaults.empty()) ? 5 : 0; }

std::vector<TOutgoing> TReceiverModel::HandleFrame(std::string_view body, TSteadyClock::time_point now)
{
    // Every frame is logged, even one that is later rejected; commands are logged only once
    // accepted.
    frames.emplace_back(body);
    std::string_view rest = body;
    const std::string address = AddressText(config.address);
    if (config.numAddrChars > 0) {
        // another receiver on the line: not ours to answer
        if (rest.substr(0, address.size()) != address)
            return {};
        rest.remove_prefix(address.size());
    }
    // The CRC covers the address plus the body and sits in the last three characters. A bare poll
    // carries none, so an empty body is not checked.
    if (config.crc && !rest.empty()) {
        // A corrupted frame gets no answer, and neither does the poll that
        // follows it: to the computer the command was not acknowledged.
        const bool ok =
            rest.size() >= 3 && CrcChars(Crc16Arc(address + std::string(rest.substr(0, rest.size() - 3)))) ==
                                    rest.substr(rest.size() - 3);
        if (!ok) {
            pendingReply.reset();
            swallowPoll = true;
            return {};
        }
        rest.remove_suffix(3);
    }
    // After a corrupted frame or a scripted non-reply answer, the next poll with nothing held is
    // swallowed once; any other frame clears the flag.
    if (rest.empty() && !pendingReply && swallowPoll) {
        swallowPoll = false;
        return {};
    }
    swallowPoll = false;

    // The scan is advanced before answering, so replies and polls report the current scan
    // position.
    AdvanceScan(now);
    std::vector<TOutgoing> out;
    // A poll collects the held reply, preceded by any scripted empty messages. Replies go out as
    // non-acknowledgements.
    if (rest.empty() && pendingReply) {
        const std::string reply = *pendingReply;
        pendingReply.reset();
        for (; pendingEmpties > 0; --pendingEmpties)
            Emit(out, std::string(), false);
        Emit(out, reply, false);
        return out;
    }

    commands.emplace_back(rest);
    std::string ack;
    // A poll with nothing held acts as a wake-up. It holds an empty reply, so the following poll
    // gets an empty message.
    if (rest.empty()) {
        // wake-up: the receiver's power-on test report comes first
        if (config.powerOnBite && !bootReported)
            ack = "BITE1,0999;";
        bootReported = true;
        pendingReply = std::string();
    } else {
        // The command word is the run of leading capitals and the rest is its parameter:
        // "BITE2,0001" splits into "BITE" and "2,0001".
        std::size_t n = 0;
        while (n < rest.size() && rest[n] >= 'A' && rest[n] <= 'Z')
            ++n;
        // A scripted answer replaces Execute. Silent sends no acknowledgement at all; any kind
        // other than Reply is acknowledged with nothing held.
        if (const auto scripted = TakeScripted(std::string(rest.substr(0, n)))) {
            pendingReply.reset();
            pendingEmpties = std::max(0, scripted->emptyBefore);
            swallowPoll = scripted->kind != TSimAnswer::Reply;   // the poll after it gets nothing
            if (scripted->kind == TSimAnswer::Silent)
                return out;
            if (scripted->kind == TSimAnswer::Reply)
                pendingReply = scripted->reply;
        } else {
            // A setting that succeeds returns an empty string, which is held and later sent as an
            // empty reply.
            pendingReply = Execute(rest.substr(0, n), rest.substr(n), now);
        }
    }
    // The acknowledgement payload is empty except for the first wake-up with power-on BITE
    // enabled.
    Emit(out, ack, true);
    return out;
}

void TReceiverModel::ScriptAnswers(const std::string &word, std::vector<TSimAnswer> answers, bool keepLast)
{
    // Answers are appended to any queue the word already has, and keepLast is overwritten each
    // time.
    Script &s = scripts[word];
    s.answers.insert(s.answers.end(), answers.begin(), answers.end());
    s.keepLast = keepLast;
}

void TReceiverModel::ClearScripts() { scripts.clear(); }

std::optional<TSimAnswer> TReceiverModel::TakeScripted(const std::string &word)
{
    const auto it = scripts.find(word);
    if (it == scripts.end() || it->second.answers.empty())
        return std::nullopt;
    Script &s = it->second;
    TSimAnswer a = s.answers.front();
    // With keepLast, the final answer is never removed and repeats forever. Without it, the queue
    // drains and the word falls back to Execute.
    if (!s.keepLast || s.answers.size() > 1)
        s.answers.pop_front();
    return a;
}

void TReceiverModel::Emit(std::vector<TOutgoing> &out, const std::string &payload, bool isAck)
{
    const TSimFault kind = fault;
    // DropAck leaves replies untouched and does not use up its count on them; with no fault set,
    // every message goes out as built.
    if (kind == TSimFault::None || (kind == TSimFault::DropAck && !isAck) || !TakeFault(kind)) {
        out.push_back({Message(payload, isAck, false, false), isAck});
        return;
    }
    switch (kind) {
    case TSimFault::Silence:
    case TSimFault::SlowNoise:   // the noise itself comes from the line's own pace
    // These kinds send nothing for the message.
    case TSimFault::DropAck: return;
    case TSimFault::BadCrc: out.push_back({Message(payload, isAck, false, true), isAck}); return;
    case TSimFault::WrongAddress: out.push_back({Message(payload, isAck, true, false), isAck}); return;
    case TSimFault::Garbage: {
        // The garbage is 5 to 20 random bytes, none of them CR or LF, followed by a CR so the line
        // still ends.
        std::uniform_int_distribution<int> length(5, 20), byte(1, 255);
        std::string g;
        for (int i = length(garbage); i > 0; --i) {
            int b = byte(garbage);
            while (b == '\n' || b == '\r')
                b = byte(garbage);
            g += char(b);
        }
        out.push_back({g + '\r', isAck});
        return;
    }
    case TSimFault::EndlessReply: {
        std::string m = Message(payload, isAck, false, false);
        m.pop_back();   // never the CR
        out.push_back({m, isAck, true});
        return;
    }
    case TSimFault::None: break;
    }
}

std::string TReceiverModel::Message(const std::string &payload, bool isAck, bool wrongAddress,
                                    bool badCrc) const
{
    // Layout: LF, an optional status character, the address, the payload, an optional CRC and a
    // CR.
    std::string m = "\n";
    if (config.lcc) {
        // 0x40 keeps the status character printable. For example, an acknowledgement while remote
        // is set, with no fault and no scan, gives 0x49, that is 'I'.
        int bits = 0x40;
        if (isAck)
            bits |= 0x01;
        if (payload.rfind("ERR", 0) == 0)
            bits |= 0x02;
        if (FaultCode() != 0)
            bits |= 0x04;
        if (state.remote != 0)
            bits |= 0x08;
        if (state.scanAction != 0)
            bits |= 0x10;
        m += char(bits);
    }
    // The wrong address is one more, wrapping at the width: 99 becomes 00 with two characters, and
    // 9 becomes 0 with one.
    const int modulus = config.numAddrChars == 1 ? 10 : 100;
    const std::string address = AddressText(wrongAddress ? (config.address + 1) % modulus : config.address);
    m += address;
    m += payload;
    // Flipping the low bit guarantees three characters that fail the check. This CRC is added even
    // when config.crc is off or the payload is empty.
    if (badCrc)
        m += CrcChars(uint16_t(Crc16Arc(address + payload) ^ 0x0001));
    else if (config.crc && !payload.empty())
        m += CrcChars(Crc16Arc(address + payload));
    m += '\r';
    return m;
}

int TReceiverModel::RFLevelAt(const TSimState &s) const
{
    // Lower codes mean stronger signals, and rfLevel is the floor. Taking the minimum means
    // overlapping carriers do not add up: the strongest one at this frequency wins.
    double code = s.rfLevel;
    for (const TSimCarrier &sig : s.carriers) {
        const double d = std::abs(double(s.freqHz) - sig.freqHz);
        if (sig.widthHz <= 0 || d >= sig.widthHz)
            continue;
        // a raised-cosine hump: full strength at the centre, the floor at its edges
        const double shape = (1 + std::cos(M_PI * d / sig.widthHz)) / 2;
        code = std::min(code, s.rfLevel - (s.rfLevel - sig.levelCode) * shape);
    }
    // The ripple is a fixed hash of the frequency, so it adds the same offset in
    // -rfRipple..rfRipple on every call. It applies only when at least one carrier is set.
    if (s.rfRipple > 0 && !s.carriers.empty()) {
        // the same noise at the same frequency on every pass
        uint32_t h = uint32_t(s.freqHz) * 2654435761u;
        h ^= h >> 15;
        code += int(h % uint32_t(2 * s.rfRipple + 1)) - s.rfRipple;
    }
    return std::clamp(int(std::lround(code)), 0, 255);
}

TSimState TReceiverModel::Shown() const
{
    TSimState s = state;
    // While browsing after DLTA, queries report the browsed channel instead of the live tuning;
    // the live state itself is not changed.
    if (dlta)
        ApplyChannel(s, shownChannel);
    return s;
}

void TReceiverModel::AdvanceScan(TSteadyClock::time_point now)
{
    if (state.scanAction == 0)
        return;
    // The position comes from the time elapsed since scanStart and not from stepping, so the rate
    // of polling does not matter.
    const double elapsed = std::chrono::duration<double>(now - scanStart).count();
    if (state.scanAction == 1) {
        long long lo = std::llround(state.scfrStartKHz * 1000), hi = std::llround(state.scfrStopKHz * 1000);
        if (hi < lo)
            std::swap(lo, hi);
        const long long step = std::max(1LL, std::llround(state.scfrStepKHz * 1000));
        const double stepsPerSecond = std::max(0.0, state.scfrRate * 1000 / double(step));
        // Example: start 100 kHz, stop 110 kHz, step 1 kHz and rate 0.5 give 0.5 steps per second
        // over 11 positions. After 7 s, k is 3, giving 103000 Hz upward or 107000 Hz downward. A
        // zero rate stays at the first position.
        const long long count = (hi - lo) / step + 1;
        const long long k = (long long)(elapsed * stepsPerSecond) % count;
        const long long f = state.scanDir == 0 ? lo + k * step : hi - k * step;
        state.freqHz = int32_t(std::clamp(f, 0LL, 29999999LL));
    } else if (state.scanAction == 2) {
        // Only flagged channels in the range are scanned, or the whole range when none is flagged.
        // With flags on 0, 10 and 20 over 0..20 and a 2 s dwell, 5 s gives k = 2: channel 20
        // upward, channel 0 downward.
        std::vector<int> list, all;
        for (int n = std::min(state.scchStart, state.scchEnd); n <= std::max(state.scchStart, state.scchEnd);
             ++n) {
            all.push_back(n);
            if (state.channels[std::size_t(n)].scanFlag)
                list.push_back(n);
        }
        if (list.empty())
            list = all;
        if (list.empty())
            return;
        const long long k = (long long)(elapsed / std::max(0.01, state.scchDwell)) % (long long)list.size();
        ApplyChannel(state,
                     state.scanDir == 0 ? list[std::size_t(k)] : list[list.size() - 1 - std::size_t(k)]);
    }
}

std::string TReceiverModel::Execute(std::string_view word, std::string_view p, TSteadyClock::time_point now)
{
    // An unknown Q word gets an empty answer from Query and so falls through to "unknown command".
    // QBCON is the exception, because its empty reply is a valid answer.
    if (!word.empty() && word.front() == 'Q')
        if (std::string r = Query(word, p); !r.empty() || word == "QBCON")
            return r;

    int v = 0;
    // a setting with a single number
    auto single = [&](int lo, int hi, auto apply) -> std::string {
        if (!ToIntIn(p, lo, hi, v))
            return Err(2, word, InvalidParameter);
        apply(v);
        return {};
    };
    // Exactly two comma-separated integers are required; range checks are left to the caller.
    auto pair = [&](int &a, int &b) {
        const auto parts = Split(p, ',');
        return parts.size() == 2 && ToInt(parts[0], a) && ToInt(parts[1], b);
    };

    // Setting a frequency also stops any scan.
    if (word == "F")
        return single(0, 29999999, [&](int f) {
            state.freqHz = f;
            state.scanAction = 0;
        });
    if (word == "M")
        return single(0, 8, [&](int m) {
            state.mode = m;
            // a filter of the mode's type, unless one is selected already
            const int type = FilterTypeFor(m);
            if (state.bwType != type)
                for (const auto &f : state.filters)
                    if (f.type == type) {
                        state.bwType = f.type;
                        state.bwNumber = f.number;
                        break;
                    }
        });
    if (word == "B") {
        int t = 0, n = 0;
        // Only a filter that exists in the list is accepted.
        if (!pair(t, n) || !FindFilter(state, t, n))
            return Err(2, word, InvalidParameter);
        state.bwType = t;
        state.bwNumber = n;
        return {};
    }
    if (word == "AGC") {
        int m = 0, t = 0;
        if (!pair(m, t) || m < 0 || m > 2 || t < 0 || t > 4)
            return Err(2, word, InvalidParameter);
        state.agcMode = m;
        state.agcTime = t;
        return {};
    }
    if (word == "BFO")
        return single(-9900, 9900, [&](int b) { state.bfoHz = b; });
    if (word == "SQU")
        return single(0, 1, [&](int b) { state.squelchOn = b; });
    if (word == "MUTE")
        return single(0, 1, [&](int b) { state.mute = b; });
    if (word == "CORL")
        return single(0, 255, [&](int b) { state.corLevel = b; });
    if (word == "G")
        return single(0, 255, [&](int b) { state.ifGain = b; });
    if (word == "RFAMP")
        return single(0, 2, [&](int b) { state.rfAmp = b; });
    if (word == "REM")
        return single(0, 2, [&](int b) { state.remote = b; });
    if (word == "FLG")
        return single(0, 1, [&](int b) {
            // While browsing, the flag goes to the browsed channel rather than the live one.
            state.channels[std::size_t(dlta ? shownChannel : state.channel)].scanFlag = b;
        });
    if (word == "CHGF")
        return single(0, 1, [&](int b) {
            for (auto &c : state.channels)
                c.scanFlag = b;
        });
    if (word == "CHAN") {
        // An empty parameter keeps the current cursor. While browsing, only the cursors move;
        // otherwise the scan stops and the receiver retunes.
        int n = dlta ? shownChannel : selectedChannel;
        if (!Trim(p).empty() && !ToIntIn(p, 0, 99, n))
            return Err(2, word, InvalidParameter);
        if (dlta) {
            shownChannel = selectedChannel = n;
        } else {
            state.scanAction = 0;
            ApplyChannel(state, n);
            selectedChannel = n;
        }
        return {};
    }
    if (word == "STRE") {
        // The live tuning is stored into channel n, which then becomes the current channel.
        int n = selectedChannel;
        if (!Trim(p).empty() && !ToIntIn(p, 0, 99, n))
            return Err(2, word, InvalidParameter);
        StoreChannel(state, n);
        state.channel = selectedChannel = n;
        return {};
    }
    if (word == "DLTA") {
        // Browsing starts at the live channel; the tuning is untouched until RCL ends browsing.
        dlta = true;
        shownChannel = state.channel;
        return {};
    }
    if (word == "RCL") {
        // RCL keeps the browsed channel as the selection. It also resets runLevel, so QBITE falls
        // back to the stored level and test.
        if (dlta) {
            dlta = false;
            selectedChannel = shownChannel;
        }
        runLevel = 0;
        return {};
    }
    if (word == "BITE")
        return Bite(p);
    if (word == "SCAN") {
        int a = 0, d = 0;
        if (!pair(a, d) || a < 0 || a > 2 || d < 0 || d > 1)
            return Err(2, word, InvalidParameter);
        // The scan clock restarts only from stopped. Reversing direction mid-scan keeps k, so the
        // frequency jumps from lo + k * step to hi - k * step.
        if (a != 0 && state.scanAction == 0)
            scanStart = now;
        state.scanAction = a;
        state.scanDir = d;
        return {};
    }
    if (word == "SCCH") {
        const auto parts = Split(p, ',');
        int s = 0, e = 0, cor = 0;
        double dwell = 0;
        // The dwell must lie between 0.01 and 99.99 seconds.
        if (parts.size() != 4 || !ToIntIn(parts[0], 0, 99, s) || !ToIntIn(parts[1], 0, 99, e) ||
            !ToDouble(parts[2], dwell) || dwell < 0.01 || dwell > 99.99 || !ToIntIn(parts[3], 0, 1, cor))
            return Err(2, word, InvalidParameter);
        state.scchStart = s;
        state.scchEnd = e;
        state.scchDwell = dwell;
        state.scchCor = cor;
        return {};
    }
    if (word == "SCFR") {
        // 15.000K,30000.000K,1.0K,0.50K,0;
        std::string_view q = p;
        // A trailing ';' and a K or k after each of the first four values are optional. Start may
        // exceed stop, since AdvanceScan swaps them.
        if (!q.empty() && q.back() == ';')
            q.remove_suffix(1);
        const auto parts = Split(q, ',');
        double kHz[4] = {};
        int cor = 0;
        bool ok = parts.size() == 5 && ToIntIn(parts[4], 0, 1, cor);
        for (std::size_t i = 0; ok && i < 4; ++i) {
            std::string_view f = parts[i];
            if (!f.empty() && (f.back() == 'K' || f.back() == 'k'))
                f.remove_suffix(1);
            ok = ToDouble(f, kHz[i]);
        }
        if (!ok || kHz[0] < 0 || kHz[0] > 30000 || kHz[1] < 0 || kHz[1] > 30000 || kHz[2] <= 0 || kHz[3] <= 0)
            return Err(2, word, InvalidParameter);
        state.scfrStartKHz = kHz[0];
        state.scfrStopKHz = kHz[1];
        state.scfrStepKHz = kHz[2];
        state.scfrRate = kHz[3];
        state.scfrCor = cor;
        return {};
    }
    return Err(1, word, "unknown command");
}

std::string TReceiverModel::Query(std::string_view word, std::string_view p)
{
    // Every answer is built from the Shown snapshot; an empty return means the word is no known
    // query.
    const TSimState s = Shown();
    const std::string b = "B" + Pad0(s.bwType, 2) + "," + Pad0(s.bwNumber, 2) + ";";
    const std::string agc = "AGC" + std::to_string(s.agcMode) + "," + std::to_string(s.agcTime) + ";";
    // Hz become kHz with two decimals: 1500 gives "01.50" and -250 gives "-0.25".
    const std::string bfo = "BFO" + Fixed(s.bfoHz / 1000.0, 2, 5) + ";";
    const std::string g = "G" + Pad0(s.ifGain, 3) + ";";
    const std::string corl = "CORL" + Pad0(s.corLevel, 3) + ";";
    const std::string mute = "MUTE" + Flag(s.mute) + ";";

    if (word == "QALL") {
        // The C, DIVM, PASSB and PASSF fields are constant, AUDIO is the inverse of mute, and FLG
        // is added only while browsing.
        std::string r = "F" + std::to_string(s.freqHz) + ";M" + std::to_string(s.mode) + ";" + b + agc + bfo +
                        g + corl + "ANT" + std::to_string(s.antenna) + ";" + mute + "FAULT" +
                        std::to_string(FaultCode()) + ";COR" + Flag(s.squelchOn) + ";C0,0;AUDIO" +
                        Flag(!s.mute) + ";DIVM0;PASSB00,00;PASSF00.00;";
        if (dlta)
            r += "FLG" + Flag(s.channels[std::size_t(shownChannel)].scanFlag) + ";";
        return r;
    }
    if (word == "QF")
        return "F" + std::to_string(s.freqHz) + ";";
    if (word == "QM")
        return "M" + std::to_string(s.mode) + ";";
    if (word == "QB")
        return b;
    if (word == "QAGC")
        return agc;
    if (word == "QBFO")
        return bfo;
    if (word == "QG")
        return g;
    if (word == "QCORL")
        return corl;
    if (word == "QMUTE")
        return mute;
    if (word == "QSQU")
        return "SQU" + Flag(s.squelchOn) + ";";
    if (word == "QCHAN")
        return "CHAN" + Pad0(s.channel, 2) + ";";
    if (word == "QRFAMP")
        return "RFAMP" + std::to_string(s.rfAmp) + ";";
    if (word == "QREM")
        return "REM" + std::to_string(s.remote) + ";";
    if (word == "QAFL")
        return "AFL" + Pad0(std::clamp(s.afLevel, 0, 255), 3) + ";";
    if (word == "QRFL")
        return "RFL" + Pad0(RFLevelAt(s), 3) + ";";
    if (word == "QSN")
        return "SN" + Quoted(s.serial) + ";";
    if (word == "QID")
        return "ID" + Quoted(s.id) + "," + Quoted(s.ident) + "," + Quoted(s.serial) + ";";
    if (word == "QSW")
        return "SW" + Quoted(s.swMain) + "," + Quoted(s.swDsp) + ";";
    if (word == "QLINK")
        return "LINK" + Quoted(s.link) + ";";
    if (word == "QBWL") {
        std::string r = "BWL";
        // At most 48 filters are listed, each followed by a comma. The defaults give
        // "BWL1,01,1,02,2,01,3,01,3,02,3,03,;".
        for (std::size_t i = 0; i < s.filters.size() && i < 48; ++i)
            r += std::to_string(s.filters[i].type) + "," + Pad0(s.filters[i].number, 2) + ",";
        return r + ";";
    }
    if (word == "QBCON") {
        // an unknown filter has no details: empty reply
        int t = 0, n = 0;
        const auto parts = Split(p, ',');
        const TSimFilter *f =
            parts.size() == 2 && ToInt(parts[0], t) && ToInt(parts[1], n) ? FindFilter(s, t, n) : nullptr;
        if (!f)
            return {};
        return "BCON" + std::to_string(f->type) + "," + Pad0(f->number, 2) + "," +
               std::to_string(f->position) + "," + Fixed(f->lowKHz, 3) + "K," + Fixed(f->highKHz, 3) + "K," +
               Fixed(f->offsetKHz, 3) + "K;";
    }
    if (word == "QSCCH")
        return "SCCH" + Pad0(s.scchStart, 2) + "," + Pad0(s.scchEnd, 2) + "," + Fixed(s.scchDwell, 2, 5) +
               "," + std::to_string(s.scchCor) + ";";
    if (word == "QSCAN")
        return "SCAN" + std::to_string(s.scanAction) + "," + std::to_string(s.scanDir) + ";";
    if (word == "QSCFR") {
        // kHz become whole Hz padded to eight digits: 15 kHz gives "00015000", and the rate is
        // printed the same way.
        auto hz = [](double kHz) { return Pad0(std::llround(kHz * 1000), 8); };
        return "SCFR" + hz(s.scfrStartKHz) + "," + hz(s.scfrStopKHz) + "," + hz(s.scfrStepKHz) + "," +
               hz(s.scfrRate) + "," + std::to_string(s.scfrCor) + ";";
    }
    if (word == "QBITE")
        return QueryBite();
    if (word == "QFAULT")
        return "FAULT" + std::to_string(FaultCode()) + ";";
    return {};
}

namespace {

bool IsFaulty(const TSimState &s, int test)
{
    return std::find(s.biteFaults.begin(), s.biteFaults.end(), test) != s.biteFaults.end();
}

std::string BiteReport(int level, int test)
{
    // BiteReport(2, 51) gives "BITE2,0051;", and FaultReport adds "FAULT TEST051;".
    return "BITE" + std::to_string(level) + "," + Pad0(test, 4) + ";";
}

std::string FaultReport(int level, int test)
{
    return BiteReport(level, test) + "FAULT TEST" + Pad0(test, 3) + ";";
}

}   // namespace

std::string TReceiverModel::Bite(std::string_view p)
{
    const auto parts = Split(p, ',');
    int level = 0, test = 0;
    // The level is not range-checked here; any integer reaches the switch, and unknown ones get
    // "invalid level".
    if (parts.size() != 2 || !ToInt(parts[0], level) || !ToIntIn(parts[1], 0, 999, test))
        return Err(2, "BITE", InvalidParameter);
    const auto &tests = BiteTestNumbers();
    switch (level) {
    case 2:
    case 5: {
        // A run starts at the first listed test at or above the given one: BITE2,15 starts at 51.
        // A number above 554 ends the run at once.
        const auto it = std::lower_bound(tests.begin(), tests.end(), test);
        runLevel = level;
        runIndex = std::size_t(it - tests.begin());
        runEnded = it == tests.end();
        runHalted = false;
        runFirstReport = true;
        state.biteLevel = level;
        return {};
    }
    case 4:
        if (!std::binary_search(tests.begin(), tests.end(), test))
            return Err(2, "BITE", "invalid test number");
        runLevel = 4;
        state.biteLevel = 4;
        state.biteTest = test;
        return {};
    case 7:
        runLevel = 7;
        errorIndex = test;
        state.biteLevel = 7;
        // Only level 7 answers straight away; the other levels hold an empty reply.
        return BiteReport(7, test);
    default: return Err(2, "BITE", "invalid level");
    }
}

std::string TReceiverModel::QueryBite()
{
    const auto &tests = BiteTestNumbers();
    switch (runLevel) {
    case 2:
    case 5: {
        // A halted run repeats the same fault report until a new BITE command restarts it.
        if (runHalted)
            return FaultReport(runLevel, tests[runIndex]);
        // every report after the first one finds the next test under way
        if (!runEnded && !runFirstReport && ++runIndex >= tests.size()) {
            if (runLevel == 5)
                runIndex = 0;
            else
                runEnded = true;
        }
        runFirstReport = false;
        if (runEnded) {
            state.biteTest = 999;
            return BiteReport(runLevel, 999);
        }
        const int t = tests[runIndex];
        state.biteTest = t;
        if (IsFaulty(state, t)) {
            runHalted = true;
            return FaultReport(runLevel, t);
        }
        return BiteReport(runLevel, t);
    }
    case 4:
        return IsFaulty(state, state.biteTest) ? FaultReport(4, state.biteTest)
                                               : BiteReport(4, state.biteTest);
    case 7: {
        const std::set<int> faults(state.biteFaults.begin(), state.biteFaults.end());
        // errorIndex is a 1-based position among the distinct faults in ascending order. With
        // faults 301 and 55, index 2 reports 0301, and any index outside the list gives 999.
        if (errorIndex < 1 || errorIndex > int(faults.size()))
            return BiteReport(7, 999);
        const int t = *std::next(faults.begin(), errorIndex - 1);
        return "BITE7," + Pad0(t, 4) + ",\"Out of tolerance\";";
    }
    // With no run active, such as after RCL, the stored level and test are reported.
    default: return BiteReport(state.biteLevel, state.biteTest);
    }
}

}   // namespace Sim

std::vector<TSimFilter> DefaultSimFilters()
{
    // Each filter type that FilterTypeFor can return appears at least once here, so the M command
    // always finds a filter.
    return {
        {1, 1, 1, 0.300, 2.700, 1.500},  {1, 2, 2, 0.300, 3.300, 1.800},  {2, 1, 3, -2.700, -0.300, -1.500},
        {3, 1, 4, -0.250, 0.250, 0.000}, {3, 2, 5, -3.000, 3.000, 0.000}, {3, 3, 6, -6.000, 6.000, 0.000},
    };
}

std::vector<TSimCarrier> DefaultSimCarriers()
{
    // centre, half width, level code (lower is stronger)
    return {
        {1'215'000, 40'000, 150},   {3'650'000, 150'000, 185},  {5'960'000, 60'000, 140},
        {6'090'000, 50'000, 125},   {7'100'000, 120'000, 160},  {9'550'000, 70'000, 130},
        {9'720'000, 60'000, 150},   {11'750'000, 90'000, 135},  {13'700'000, 100'000, 155},
        {14'200'000, 200'000, 190}, {15'400'000, 120'000, 120}, {17'750'000, 90'000, 145},
        {21'550'000, 120'000, 165}, {25'800'000, 60'000, 175},  {27'185'000, 300'000, 195},
    };
}

std::array<TSimChannel, 100> DefaultSimChannels()
{
    std::array<TSimChannel, 100> channels{};
    for (int n = 0; n < 100; ++n) {
        TSimChannel &c = channels[std::size_t(n)];
        // Channels are 250 kHz apart, from 3 MHz at channel 0 to 27.75 MHz at channel 99, all
        // within the 0..29999999 range that F accepts.
        c.freqHz = 3000000 + n * 250000;
        // Modes cycle 1, 2, 3, each paired with a filter type and number that exist in
        // DefaultSimFilters.
        static const int modes[3][3] = {{1, 1, 1}, {2, 2, 1}, {3, 3, 2}};   // mode, filter type, number
        c.mode = modes[n % 3][0];
        c.bwType = modes[n % 3][1];
        c.bwNumber = modes[n % 3][2];
        c.agcMode = 0;
        c.agcTime = 1;
        // Channels 0, 10 and so on up to 90 are flagged for channel scanning.
        c.scanFlag = n % 10 == 0;
    }
    return channels;
}
