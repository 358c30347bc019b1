/*
 * Turns one received text into one rig-control command and its answer. ParseRemoteCommand cuts and
 * trims the text, splits it into at most three words, and looks up the first word in
 * RemoteCommands: by long name after a leading backslash, otherwise by short name. It then runs
 * the action through TCommandRun and, unless the action returns NoStatusLine, sends "RPRT -n"
 * through SendReply. State is shared with the rest of the program through RXState, BusyFlag,
 * DisplayDirty, ReplyCode and LockMode. CommandNeedsReceiver repeats the same split and lookup, so
 * the server knows before running a text whether the receiver must be free.
 */
#include "core/rigctl/uparse.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/program/globals.h"
#include "core/program/textconv.h"
#include "core/receiver/commands.h"
#include "core/receiver/linkframe.h"
#include "core/receiver/paramformat.h"
#include "core/rigctl/ustate.h"

namespace {

// Action codes: the index of the entry in RemoteCommands.
enum TActionCode : int32_t {
    // The order must be the order of RemoteCommands. Run and ChangesReceiver index that table by
    // this code, so an entry added here must be added at the same place there.
    SetFreq,
    GetFreq,
    SetLockMode,
    GetLockMode,
    SetMode,
    GetMode,
    SetVfo,
    GetVfo,
    SetRit,
    GetRit,
    SetXit,
    GetXit,
    SetPtt,
    GetPtt,
    SetSplitVfo,
    GetSplitVfo,
    SetSplitFreq,
    GetSplitFreq,
    SetSplitMode,
    GetSplitMode,
    SetAnt,
    GetAnt,
    SendMorse,
    GetDcd,
    SetRptrShift,
    GetRptrShift,
    SetRptrOffs,
    GetRptrOffs,
    SetCtcssTone,
    GetCtcssTone,
    SetDcsCode,
    GetDcsCode,
    SetCtcssSql,
    GetCtcssSql,
    SetDcsSql,
    GetDcsSql,
    SetTs,
    GetTs,
    SetFunc,
    GetFunc,
    SetLevel,
    GetLevel,
    SetParm,
    GetParm,
    SetBank,
    SetMem,
    GetMem,
    VfoOp,
    Scan,
    SetChannel,
    GetChannel,
    SetTrn,
    GetTrn,
    Reset,
    SetPowerstat,
    GetPowerstat,
    SendDtmf,
    RecvDtmf,
    GetInfo,
    GetRigInfo,
    GetVfoInfo,
    DumpState,
    DumpCaps,
    Power2mW,
    MW2power,
    SetClock,
    GetClock,
    ChkVfo,
    SetVfoOpt,
    Quit,
    CommandCount
};
// Checks only that the counts agree, not that each table entry sits at the index of its own Code.
static_assert(CommandCount == RemoteCommandCount);

// Result codes of the protocol (answered negated).
constexpr int32_t Done = 0, InvalidArg = 1, NotImplemented = 4, ProtocolError = 8, NotAvailable = 11,
                  Busy = 14;
// The passband "set_mode" takes for "no change".
constexpr int64_t KeepPassband = -1;

// The first three words of a command, as views into the text passed to SplitWords; missing words
// stay empty.
struct TWords {
    std::string_view w[3];
};

// Fields 1 to 3, separated by runs of blanks, tabs and line feeds (clients
// pad their numbers with blanks), each trimmed again.
TWords SplitWords(std::string_view text)
{
    // Words after the third are ignored. A text of only separators leaves all three words empty.
    constexpr std::string_view separators = " \t\n";
    TWords words;
    std::size_t start = text.find_first_not_of(separators);
    for (int i = 0; i < 3 && start != std::string_view::npos; ++i) {
        const std::size_t end = text.find_first_of(separators, start);
        // When no separator follows, end is npos and substr takes the rest. For example, "F
        // 14230000 " gives "F" and "14230000".
        words.w[i] =
            Trim(text.substr(start, end == std::string_view::npos ? end : end - start), BlankAndControls);
        // Searching from npos returns npos, which ends the loop after the last word.
        start = text.find_first_not_of(separators, end);
    }
    return words;
}

// Optional sign and decimal digits, nothing else; out-of-range values saturate.
bool WholeNumber(std::string_view s, int64_t &value)
{
    bool negative = false;
    if (!s.empty() && (s.front() == '-' || s.front() == '+')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    if (s.empty())
        return false;
    // After v reaches about 8.6e9, further digits are still checked but no longer added, so v
    // stays far inside int64_t. A 30-digit number is accepted as a large value that callers then
    // clamp.
    constexpr int64_t limit = std::numeric_limits<int32_t>::max() * int64_t(4);
    int64_t v = 0;
    for (const char c : s) {
        if (c < '0' || c > '9')
            return false;
        if (v < limit)
            v = v * 10 + (c - '0');
    }
    value = negative ? -v : v;
    return true;
}

std::string Decimal(int64_t v) { return std::to_string(v); }

// The reply code of a setting sent to the receiver: a command that did not go
// through is answered as busy, a missing reply as a protocol error.
int32_t ResultOf(IRigHost::TExchangeResult r)
{
    // NoReply, and any value not listed, falls through to ProtocolError.
    switch (r) {
    case IRigHost::TExchangeResult::Done: return Done;
    case IRigHost::TExchangeResult::NotSent: return Busy;
    case IRigHost::TExchangeResult::NoReply: break;
    }
    return ProtocolError;
}

// Holds one command's second and third words; the first word has already been turned into the code
// passed to Run.
class TCommandRun {
public:
    TCommandRun(IRigHost &host, IRigClient &client, const TWords &words)
        : host(host), client(client), word2(words.w[1]), word3(words.w[2])
    {
    }

    // Carries out the action; the result is the reply code.
    int32_t Run(int32_t code);

private:
    // Each call sends one line. A text with an inner "\n", as in get_split_vfo or get_mode,
    // reaches the client as two lines.
    void Answer(std::string text) { SendReply(host, text, client); }

    int32_t DoSetFreq();
    int32_t DoSetMode();
    int32_t DoGetMode();
    int32_t DoSetLevel();
    void DoGetLevel();
    int32_t DoSetLockMode();

    IRigHost &host;
    IRigClient &client;
    std::string_view word2, word3;
};

// Negative codes (unknown commands) never change the receiver. Only set_freq, set_mode and
// set_level are marked Changes in the table.
bool ChangesReceiver(int32_t code)
{
    return code >= 0 && RemoteCommands[static_cast<std::size_t>(code)].Receiver == TReceiverUse::Changes;
}

int32_t TCommandRun::Run(int32_t code)
{
    // Refused before dispatch, so none of the Do functions runs while the receiver is held.
    if (ChangesReceiver(code) && host.ReceiverHeld()) {
        if (code == SetLevel)
            DisplayDirty = true;   // as for any refused level
        return Busy;
    }
    switch (code) {
    case SetFreq: return DoSetFreq();
    case GetFreq: Answer(Decimal(RXState.FreqHz)); return NoStatusLine;
    case SetMode: return DoSetMode();
    case GetMode: return DoGetMode();
    case SetLevel: return DoSetLevel();
    case GetLevel: DoGetLevel(); return NoStatusLine;
    case SetLockMode: return DoSetLockMode();
    case GetLockMode:
        // The value, then "RPRT 0" as a line of its own (both go out
        // together; clients that read only the value discard the rest
        // before their next command).
        Answer(Decimal(LockMode));
        return Done;
    // Sends the fixed lines one by one and stops after "done". Empty entries go out as bare line
    // feeds.
    case DumpState:
        for (const std::string_view line : DumpStateLines) {
            Answer(std::string(line));
            if (line == "done")
                break;
        }
        return NoStatusLine;
    // The answer is written before the connection is closed. NoStatusLine keeps a second "RPRT"
    // from following it.
    case Quit:
        Answer("RPRT 0");
        client.CloseGracefully();
        DisplayDirty = true;
        return NoStatusLine;

    // Fixed answers that do not read any receiver state.
    case GetVfo: Answer("VFOA"); return NoStatusLine;
    case GetPtt: Answer("0"); return NoStatusLine;
    case GetSplitVfo: Answer("0\nVFOA"); return NoStatusLine;
    case GetPowerstat: Answer("1"); return NoStatusLine;
    case ChkVfo: Answer("0"); return NoStatusLine;

    // Accepted and answered "RPRT 0" without any effect.
    case SetVfo:
    case SetPtt: return Done;

    case SetFunc:
    // Whatever function name is given, both answer "RPRT -11".
    case GetFunc: (void)FindRemoteFunc(word2); return NotAvailable;

    default: break;
    }
    // The rest is answered by the command's group alone.
    switch (RemoteCommands[static_cast<std::size_t>(code)].Group) {
    case TAnswerGroup::NotImplemented: return NotImplemented;
    case TAnswerGroup::Own:   // every command of its own is handled above
    case TAnswerGroup::NotAvailable: break;
    }
    return NotAvailable;
}

// For example, "14230000.75" is cut at the point to "14230000". "-5" is clamped to 0, and ".5"
// leaves an empty word, which is refused as InvalidArg.
int32_t TCommandRun::DoSetFreq()
{
    // A frequency written with decimals counts by its whole-number part.
    const std::string_view whole = word2.substr(0, word2.find_first_of(",."));
    if (BusyFlag)
        return Busy;
    int64_t hz = 0;
    if (!WholeNumber(whole, hz))
        return InvalidArg;
    hz = std::clamp<int64_t>(hz, 0, MaxFreqHz);
    // Set while SetRXFreq waits, so commands from other clients that run in the meantime are
    // answered as busy.
    BusyFlag = true;
    const int32_t previous = RXState.FreqHz;
    RXState.FreqHz = static_cast<int32_t>(hz);
    const bool tuned = host.SetRXFreq();
    // A frequency the receiver never took is neither a success for the
    // client nor the frequency "get_freq" should report.
    if (!tuned)
        RXState.FreqHz = previous;
    // The display is marked dirty whether or not the tuning succeeded.
    DisplayDirty = true;
    BusyFlag = false;
    return tuned ? Done : ProtocolError;
}

int32_t TCommandRun::DoSetMode()
{
    if (BusyFlag)
        return Busy;
    // An unknown mode name presses no key, but a filter is still chosen for the current mode.
    if (const TRigMode *m = FindRigMode(word2)) {
        host.PressModeKey(m->Key);
        RXState.BWType = m->FilterType;
    }
    int64_t passband = 0;
    // A missing or non-numeric passband is not an error. It selects the first filter of the list.
    const bool passbandGiven = WholeNumber(word3, passband);
    // A passband of -1 asks to leave the filter as it is.
    if (passbandGiven && passband == KeepPassband)
        return Done;

    // The filter list follows RXState.Mode as it stands after the key press. Modes other than USB
    // and LSB use BWList3.
    const std::array<TBandwidth, 16> *list = &BWList3;
    int32_t count = BWList3Count;
    if (RXState.Mode == RxMode::USB) {
        list = &BWList1;
        count = BWList1Count;
    } else if (RXState.Mode == RxMode::LSB) {
        list = &BWList2;
        count = BWList2Count;
    }
    // Keeps the search inside the 16-entry array even if the stored count is larger.
    count = std::clamp<int32_t>(count, 0, static_cast<int32_t>(list->size()));
    if (count == 0)
        return NotAvailable;   // no filter of that kind to choose

    // Only an exact match on BWHz selects another entry. A passband of 2500 with no 2500 Hz entry
    // falls back to the first filter.
    const TBandwidth *chosen = &(*list)[0];
    if (passbandGiven) {
        for (int32_t i = 0; i < count; ++i) {
            if ((*list)[static_cast<std::size_t>(i)].BWHz == passband) {
                chosen = &(*list)[static_cast<std::size_t>(i)];
                break;
            }
        }
    }
    return ResultOf(host.Exchange(CMD_B, FilterParam(chosen->BWType, chosen->BWNumber)));
}

int32_t TCommandRun::DoGetMode()
{
    // A mode without a table entry is answered as an empty line followed by the bandwidth line.
    const TRigMode *m = RigModeOf(RXState.Mode);
    const std::string_view mode = m ? m->GetName : std::string_view();
    Answer(std::string(mode) + "\n" + Decimal(RXState.BWHz));
    return NoStatusLine;
}

int32_t TCommandRun::DoSetLevel()
{
    // Only AGC can be set; any other level name, known or not, is InvalidArg. Every path marks the
    // display dirty.
    const int32_t level = FindRemoteLevel(word2);
    if (BusyFlag) {
        DisplayDirty = true;
        return Busy;
    }
    if (level != RemoteLevelAGC) {
        DisplayDirty = true;
        return InvalidArg;
    }
    BusyFlag = true;
    struct TAgc {
        int64_t value;
        const char *param;
        int32_t mode, time;
    };
    // Maps the protocol value to the parameter sent with CMD_AGC and to the state stored after
    // success. Values 1 and 2 select the same setting; a value such as 4 matches nothing and is
    // answered InvalidArg.
    static constexpr TAgc agc[] = {
        {0, "1,0", AgcMode::Manual, AgcTime::Short}, {1, "0,0", AgcMode::Auto, AgcTime::Short},
        {2, "0,0", AgcMode::Auto, AgcTime::Short},   {3, "0,2", AgcMode::Auto, AgcTime::Long},
        {5, "0,1", AgcMode::Auto, AgcTime::Med},
    };
    const TAgc *chosen = nullptr;
    int64_t value = 0;
    if (WholeNumber(word3, value)) {
        for (const TAgc &a : agc)
            if (a.value == value)
                chosen = &a;
    }
    int32_t result = InvalidArg;
    if (chosen) {
        result = ResultOf(host.Exchange(CMD_AGC, chosen->param));
        // State changes only after the receiver took the setting, so get_level reports what the
        // receiver actually has.
        if (result == Done) {
            RXState.AGCMode = chosen->mode;
            RXState.AGCTime = chosen->time;
        }
    }
    BusyFlag = false;
    DisplayDirty = true;
    return result;
}

void TCommandRun::DoGetLevel()
{
    const int32_t level = FindRemoteLevel(word2);
    // Short time is reported as 2, so a value set as 1 reads back as 2.
    if (level == RemoteLevelAGC) {
        if (RXState.AGCMode == AgcMode::Manual) {
            Answer("0");
            return;
        }
        switch (RXState.AGCTime) {
        case AgcTime::Short: Answer("2"); break;
        case AgcTime::Med: Answer("5"); break;
        case AgcTime::Long: Answer("3"); break;
        default: break;   // LK11d, LK11n have no protocol value
        }
    } else if (level == RemoteLevelStrength) {
        double db = host.InterpolateRFLevel(RXState.RFLevel) - 40.0;
        // A NaN or infinite interpolation is answered as -40.
        if (!std::isfinite(db))
            db = -40.0;
        // The clamp keeps the cast to int64_t defined. Under the default rounding mode, -12.5
        // gives -12 and -13.5 gives -14.
        db = std::clamp(db, -1.0e9, 1.0e9);
        Answer(Decimal(static_cast<int64_t>(std::nearbyint(db))));   // halves to even
    }
}

int32_t TCommandRun::DoSetLockMode()
{
    // Only the first character is read: "7abc" stores 7 and "12" stores 1.
    if (!word2.empty() && word2.front() >= '0' && word2.front() <= '9') {
        LockMode = word2.front() - '0';
        return Done;
    }
    return InvalidArg;
}

// The caller must pass a non-empty word. A leading backslash selects long names, otherwise short
// names; both are compared exactly, so "F" is set_freq and "f" is get_freq.
int32_t FindCommand(std::string_view word)
{
    const bool longForm = word.front() == '\\';
    if (longForm)
        word.remove_prefix(1);
    for (const TRemoteCommand &c : RemoteCommands) {
        const std::string_view name = longForm ? c.LongName : c.ShortName;
        // Entries without a short name are skipped, so an empty word never matches them.
        if (!name.empty() && name == word)
            return c.Code;
    }
    // Unknown names give -1, which ParseRemoteCommand answers as InvalidArg.
    return -1;
}

}   // namespace

// Entry i must carry Code i, because Run and ChangesReceiver look entries up by index.
const std::array<TRemoteCommand, RemoteCommandCount> RemoteCommands = {{
    {"set_freq", "F", SetFreq, TAnswerGroup::Own, TReceiverUse::Changes},
    {"get_freq", "f", GetFreq, TAnswerGroup::Own, TReceiverUse::None},
    {"set_lock_mode", "", SetLockMode, TAnswerGroup::Own, TReceiverUse::None},
    {"get_lock_mode", "", GetLockMode, TAnswerGroup::Own, TReceiverUse::None},
    {"set_mode", "M", SetMode, TAnswerGroup::Own, TReceiverUse::Changes},
    {"get_mode", "m", GetMode, TAnswerGroup::Own, TReceiverUse::None},
    {"set_vfo", "V", SetVfo, TAnswerGroup::Own, TReceiverUse::None},
    {"get_vfo", "v", GetVfo, TAnswerGroup::Own, TReceiverUse::None},
    {"set_rit", "J", SetRit, TAnswerGroup::NotAvailable, TReceiverUse::None},
    {"get_rit", "j", GetRit, TAnswerGroup::NotAvailable, TReceiverUse::None},
    {"set_xit", "Z", SetXit, TAnswerGroup::NotAvailable, TReceiverUse::None},
    {"get_xit", "z", GetXit, TAnswerGroup::NotAvailable, TReceiverUse::None},
    {"set_ptt", "T", SetPtt, TAnswerGroup::Own, TReceiverUse::None},
    {"get_ptt", "t", GetPtt, TAnswerGroup::Own, TReceiverUse::None},
    {"set_split_vfo", "S", SetSplitVfo, TAnswerGroup::NotAvailable, TReceiverUse::None},
    {"get_split_vfo", "s", GetSplitVfo, TAnswerGroup::Own, TReceiverUse::None},
    {"set_split_freq", "I", SetSplitFreq, TAnswerGroup::NotAvailable, TReceiverUse::None},
    {"get_split_freq", "i", GetSplitFreq, TAnswerGroup::NotAvailable, TReceiverUse::None},
    {"set_split_mode", "X", SetSplitMode, TAnswerGroup::NotAvailable, TReceiverUse::None},
    {"get_split_mode", "x", GetSplitMode, TAnswerGroup::NotAvailable, TReceiverUse::None},
    {"set_ant", "Y", SetAnt, TAnswerGroup::NotAvailable, TReceiverUse::None},
    {"get_ant", "y", GetAnt, TAnswerGroup::NotAvailable, TReceiverUse::None},
    {"send_morse", "b", SendMorse, TAnswerGroup::NotAvailable, TReceiverUse::None},
    {"get_dcd", "\x8B", GetDcd, TAnswerGroup::NotAvailable, TReceiverUse::None},
    {"set_rptr_shift", "R", SetRptrShift, TAnswerGroup::NotAvailable, TReceiverUse::None},
    {"get_rptr_shift", "r", GetRptrShift, TAnswerGroup::NotAvailable, TReceiverUse::None},
    {"set_rptr_offs", "O", SetRptrOffs, TAnswerGroup::NotAvailable, TReceiverUse::None},
    {"get_rptr_offs", "o", GetRptrOffs, TAnswerGroup::NotAvailable, TReceiverUse::None},
    {"set_ctcss_tone", "C", SetCtcssTone, TAnswerGroup::NotAvailable, TReceiverUse::None},
    {"get_ctcss_tone", "c", GetCtcssTone, TAnswerGroup::NotAvailable, TReceiverUse::None},
    {"set_dcs_code", "D", SetDcsCode, TAnswerGroup::NotAvailable, TReceiverUse::None},
    {"get_dcs_code", "d", GetDcsCode, TAnswerGroup::NotAvailable, TReceiverUse::None},
    {"set_ctcss_sql", "\x90", SetCtcssSql, TAnswerGroup::NotAvailable, TReceiverUse::None},
    {"get_ctcss_sql", "\x91", GetCtcssSql, TAnswerGroup::NotAvailable, TReceiverUse::None},
    {"set_dcs_sql", "\x92", SetDcsSql, TAnswerGroup::NotAvailable, TReceiverUse::None},
    {"get_dcs_sql", "\x93", GetDcsSql, TAnswerGroup::NotAvailable, TReceiverUse::None},
    {"set_ts", "N", SetTs, TAnswerGroup::NotAvailable, TReceiverUse::None},
    {"get_ts", "n", GetTs, TAnswerGroup::NotAvailable, TReceiverUse::None},
    {"set_func", "U", SetFunc, TAnswerGroup::NotAvailable, TReceiverUse::None},
    {"get_func", "u", GetFunc, TAnswerGroup::NotAvailable, TReceiverUse::None},
    {"set_level", "L", SetLevel, TAnswerGroup::Own, TReceiverUse::Changes},
    {"get_level", "l", GetLevel, TAnswerGroup::Own, TReceiverUse::None},
    {"set_parm", "P", SetParm, TAnswerGroup::NotImplemented, TReceiverUse::None},
    {"get_parm", "p", GetParm, TAnswerGroup::NotImplemented, TReceiverUse::None},
    {"set_bank", "B", SetBank, TAnswerGroup::NotAvailable, TReceiverUse::None},
    {"set_mem", "E", SetMem, TAnswerGroup::NotAvailable, TReceiverUse::None},
    {"get_mem", "e", GetMem, TAnswerGroup::NotAvailable, TReceiverUse::None},
    {"vfo_op", "G", VfoOp, TAnswerGroup::NotImplemented, TReceiverUse::None},
    {"scan", "g", Scan, TAnswerGroup::NotImplemented, TReceiverUse::None},
    {"set_channel", "H", SetChannel, TAnswerGroup::NotImplemented, TReceiverUse::None},
    {"get_channel", "h", GetChannel, TAnswerGroup::NotImplemented, TReceiverUse::None},
    {"set_trn", "A", SetTrn, TAnswerGroup::NotAvailable, TReceiverUse::None},
    {"get_trn", "a", GetTrn, TAnswerGroup::NotAvailable, TReceiverUse::None},
    {"reset", "*", Reset, TAnswerGroup::NotAvailable, TReceiverUse::None},
    {"set_powerstat", "\x87", SetPowerstat, TAnswerGroup::NotAvailable, TReceiverUse::None},
    {"get_powerstat", "\x88", GetPowerstat, TAnswerGroup::Own, TReceiverUse::None},
    {"send_dtmf", "\x89", SendDtmf, TAnswerGroup::NotAvailable, TReceiverUse::None},
    {"recv_dtmf", "\x8A", RecvDtmf, TAnswerGroup::NotAvailable, TReceiverUse::None},
    {"get_info", "_", GetInfo, TAnswerGroup::NotAvailable, TReceiverUse::None},
    {"get_rig_info", "\xF5", GetRigInfo, TAnswerGroup::NotImplemented, TReceiverUse::None},
    {"get_vfo_info", "\xF3", GetVfoInfo, TAnswerGroup::NotImplemented, TReceiverUse::None},
    {"dump_state", "", DumpState, TAnswerGroup::Own, TReceiverUse::None},
    {"dump_caps", "1", DumpCaps, TAnswerGroup::NotImplemented, TReceiverUse::None},
    {"power2mW", "2", Power2mW, TAnswerGroup::NotAvailable, TReceiverUse::None},
    {"mW2power", "4", MW2power, TAnswerGroup::NotAvailable, TReceiverUse::None},
    {"set_clock", "", SetClock, TAnswerGroup::NotAvailable, TReceiverUse::None},
    {"get_clock", "", GetClock, TAnswerGroup::NotAvailable, TReceiverUse::None},
    {"chk_vfo", "", ChkVfo, TAnswerGroup::Own, TReceiverUse::None},
    {"set_vfo_opt", "", SetVfoOpt, TAnswerGroup::NotImplemented, TReceiverUse::None},
    {"quit", "q", Quit, TAnswerGroup::Own, TReceiverUse::None},
}};

// Codes equal indices; RemoteLevelAGC (19) is "AGC" and RemoteLevelStrength (30) is "STRENGTH".
const std::array<TRemoteName, RemoteLevelCount> RemoteLevels = {{
    {"PREAMP", 0},
    {"ATT", 1},
    {"VOX", 2},
    {"AF", 3},
    {"RF", 4},
    {"SQL", 5},
    {"IF", 6},
    {"APF", 7},
    {"NR", 8},
    {"PBT_IN", 9},
    {"PBT_OUT", 10},
    {"CWPITCH", 11},
    {"RFPOWER", 12},
    {"RFPOWER_METER", 13},
    {"RFPOWER_METER_WATTS", 14},
    {"MICGAIN", 15},
    {"KEYSPD", 16},
    {"NOTCHF", 17},
    {"COMP", 18},
    {"AGC", 19},
    {"BKINDL", 20},
    {"BAL", 21},
    {"METER", 22},
    {"VOXGAIN", 23},
    {"ANTIVOX", 24},
    {"SLOPE_LOW", 25},
    {"SLOPE_HIGH", 26},
    {"RAWSTR", 27},
    {"SWR", 28},
    {"ALC", 29},
    {"STRENGTH", 30},
}};

// Names for FindRemoteFunc; their codes equal their indices.
const std::array<TRemoteName, RemoteFuncCount> RemoteFuncs = {{
    {"FAGC", 0},    {"NB", 1},      {"COMP", 2},   {"VOX", 3},   {"TONE", 4}, {"TSQL", 5},     {"SBKIN", 6},
    {"FBKIN", 7},   {"ANF", 8},     {"NR", 9},     {"AIP", 10},  {"APF", 11}, {"MON", 12},     {"MN", 13},
    {"RF", 14},     {"ARO", 15},    {"LOCK", 16},  {"MUTE", 17}, {"VSC", 18}, {"REV", 19},     {"SQL", 20},
    {"ABM", 21},    {"BC", 22},     {"MBC", 23},   {"RIT", 24},  {"AFC", 25}, {"SATMODE", 26}, {"SCOPE", 27},
    {"RESUME", 28}, {"TBURST", 29}, {"TUNER", 30}, {"XIT", 31},
}};

// A linear search with an exact, case-sensitive comparison. The not-found value 31 matches neither
// AGC nor STRENGTH.
int32_t FindRemoteLevel(std::string_view name)
{
    for (const TRemoteName &l : RemoteLevels)
        if (l.Name == name)
            return l.Code;
    return static_cast<int32_t>(RemoteLevelCount);
}

int32_t FindRemoteFunc(std::string_view name)
{
    for (const TRemoteName &f : RemoteFuncs)
        if (f.Name == name)
            return f.Code;
    return static_cast<int32_t>(RemoteFuncCount);
}

void SendReply(IRigHost &host, std::string &text, IRigClient &client)
{
    // The line feed is added before the cut. A 300-character text is sent as its first 255
    // characters, with no line feed.
    text += '\n';
    if (text.size() > MaxRemoteText)
        text.resize(MaxRemoteText);
    client.Write(text);
    if (host.ShowHamlibCommands())
        host.LogMessage("Sent: " + LinkFrame::ShowControlChars(text) + " to port " +
                        Decimal(client.PeerPort()));
}

void ParseRemoteCommand(IRigHost &host, std::string &text, IRigClient &client)
{
    // Cut before anything else. An empty text, or one of only blanks, sends no answer.
    if (text.size() > MaxRemoteText)
        text.resize(MaxRemoteText);
    if (text.empty())
        return;
    const TWords words = SplitWords(Trim(text, BlankAndControls));
    const std::string_view word1 = words.w[0];
    if (word1.empty())
        return;

    const char first = word1.front();
    // Extended-protocol prefixes are answered "RPRT -4" and the command is not run.
    if (first == '+' || first == ',' || first == ';' || first == '|') {
        host.LogMessage("Extended response protocol is not supported");
        std::string answer = "RPRT -4";
        SendReply(host, answer, client);
        return;
    }

    const int32_t code = FindCommand(word1);
    // The log shows the long name even when the client used the short one, so "F" is logged as
    // set_freq.
    if (host.ShowHamlibCommands()) {
        const std::string name = code >= 0
                                     ? std::string(RemoteCommands[static_cast<std::size_t>(code)].LongName)
                                     : std::string(word1);
        host.LogMessage(LinkFrame::ShowControlChars("Recv: " + name + " " + std::string(words.w[1]) + " " +
                                                    std::string(words.w[2]) + " from port " +
                                                    Decimal(client.PeerPort())));
    }

    // Other clients' commands may run while this one waits on the receiver
    // (the log pumps events), so the result is kept locally until answered.
    ReplyCode = NoStatusLine;
    // An unknown command becomes InvalidArg, which is answered "RPRT -1".
    const int32_t result = code >= 0 ? TCommandRun(host, client, words).Run(code) : InvalidArg;
    ReplyCode = result;
    if (result != NoStatusLine) {
        // Codes are sent negated: Busy (14) becomes "RPRT -14".
        std::string answer = "RPRT " + Decimal(-int64_t(result));
        SendReply(host, answer, client);
    }
}

bool CommandNeedsReceiver(std::string_view text)
{
    // Uses the same cut, trim and split as ParseRemoteCommand, so the server's decision matches
    // the command that is then run.
    const std::string_view word1 = SplitWords(Trim(text.substr(0, MaxRemoteText), BlankAndControls)).w[0];
    if (word1.empty())
        return false;
    return ChangesReceiver(FindCommand(word1));
}

void ResetRemoteParser()
{
    ReplyCode = 0;
    LockMode = 0;
}
