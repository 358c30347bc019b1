#include "link/link.h"

#include <algorithm>

#include "core/program/activities.h"
#include "core/program/clock.h"
#include "core/program/globals.h"
#include "core/program/seam.h"
#include "core/receiver/commands.h"
#include "core/receiver/linkframe.h"
#include "core/receiver/paramformat.h"

namespace {

constexpr int CharTimeoutMs = 300;
constexpr int CtsPollStepMs = 2;
constexpr int WakeUpLimitMs = 3000;
constexpr int MaxAttempts = 6;

constinit TSeam<TLink::TPortFactory> portFactorySeam(&MakeTermiosPort);

LinkFrame::TFrameFormat CurrentFormat()
{
    return {CommParms.NumAddrChars, CommParms.NumLCCChars, CommParms.CRCEnabled};
}

// However slowly or endlessly the line sends, no reply read lasts longer than
// the longest legal reply takes at the configured speed.
int64_t ReplyLimitMs() { return LinkFrame::ReplyTimeLimitMs(CommParms.Speed, CharTimeoutMs); }

QString Shown(const std::string &text) { return QString::fromStdString(LinkFrame::ShowControlChars(text)); }

}   // namespace

TLink::TPortFactory TLink::SerialPortFactory() { return portFactorySeam.Get(); }

TLink::TPortFactory TLink::SetSerialPortFactory(TPortFactory factory) { return portFactorySeam.Set(factory); }

QString TLink::CommandFailedText() { return tr("Command failed."); }
QString TLink::ReplyNotReceivedText() { return tr("Reply not received."); }
QString TLink::ParseFailedText() { return tr("ParseStatus failed."); }
QString TLink::NotAcknowledgedText() { return tr("Command not acknowledged, reason:"); }

// ---- The port

bool TLink::OpenPort()
{
    if (port)
        ClosePort(false);
    modemLinesUsable = true;
    setupRefusalLogged = false;
    lineRefusalLogged = false;
    replyPending = false;

    ++portOpenings;
    port = SerialPortFactory()();
    if (!port || !port->Open(CommParms.PortName) || port->Handle() <= 0) {
        port.reset();
        SerHandle = 0;
        return false;
    }
    SerHandle = port->Handle();
    host.LogMessage(tr("Serial port opened."));

    // Each log line lets other handlers run: the port may be gone after it.
    if (port && !port->Setup(CommParms.Speed, CommParms.Parity))
        NoteLineRefused(true);
    if (port && !port->SetDTR(true))
        NoteLineRefused(false);
    const std::optional<bool> rts = HandshakeStep(CommParms.Protocol, TLinkMoment::Opened).Rts;
    if (port && rts && !port->SetRTS(*rts))
        NoteLineRefused(false);
    return port != nullptr;
}

void TLink::ClosePort(bool dropLines)
{
    if (port) {
        port->FlushInput();
        port->FlushOutput();
        if (dropLines && modemLinesUsable) {
            port->SetRTS(false);
            port->SetDTR(false);
        }
        port->Close();
        port.reset();
    }
    SerHandle = 0;
    replyPending = false;
    receiverAwaitsRcl = false;   // what the receiver does from now on is its own affair
}

// The device refusing a setting is not fatal (a pseudo-terminal has neither
// 7-bit characters nor modem lines); say so once per opening, then go on.
void TLink::NoteLineRefused(bool setup)
{
    if (setup) {
        if (!setupRefusalLogged)
            host.LogMessage(
                tr("Serial line settings not fully accepted by the device; continuing with its own."));
        setupRefusalLogged = true;
        return;
    }
    modemLinesUsable = false;
    if (!lineRefusalLogged)
        host.LogMessage(tr("Serial device has no modem control lines; RTS, DTR and CTS are not used."));
    lineRefusalLogged = true;
}

// ---- A lost line

// Looks at the line wherever it may have gone since the last look: after a
// log line (other handlers ran, and one may have closed the port) and after
// the port was used (the device may be gone). A line gone ends the
// SendCommand or GetReply under way: only they run this, and they catch it.
void TLink::EnsureLine()
{
    if (port && port->Lost())
        DeviceLost();
    if (!port)
        throw TLineGone{};
}

template <typename Operation> bool TLink::UnlessLineGone(Operation operation)
{
    try {
        return operation();
    } catch (const TLineGone &) {
        RXReply.assign(1, '\0');
        BusyFlag = false;
        replyPending = false;
        return false;
    }
}

// The device went away under an open port (unplugged adapter, line closed):
// nothing more can be sent. The port is closed at once and the polling
// stopped; the host finishes the loss once the handler that met it has
// returned.
void TLink::DeviceLost()
{
    ClosePort(false);
    host.StopPolling();
    LevelReadEnabled = false;
    RXReply.assign(1, '\0');
    BusyFlag = false;
    host.LogMessage(tr("Serial device lost."));
    // A wake-up that loses its device fails, and power-on asks what to do.
    if (!WakeUpRunning())
        host.DeviceLost(portOpenings);
}

// ---- Handshake and frames

// Carries out this moment's step of the protocol's handshake; true when the
// protocol waits for CTS here (a wait that may log, and so let other handlers run).
bool TLink::Handshake(int32_t protocol, TLinkMoment moment)
{
    if (!port)
        return false;
    const THandshakeStep step = HandshakeStep(protocol, moment);
    if (step.PauseMs > 0)
        Clock().SleepMs(step.PauseMs);
    if (step.Rts) {
        port->SetRTS(*step.Rts);
        if (step.PulseMs > 0) {
            Clock().SleepMs(step.PulseMs);
            port->SetRTS(!*step.Rts);
        }
    }
    if (step.CtsWaitMs > 0 && CommParms.WaitCTS && !WaitForCTS(step.CtsWaitMs))
        host.LogMessage(moment == TLinkMoment::BeforeSend ? tr("Timeout waiting for CTS (TX).")
                                                          : tr("Timeout waiting for CTS (RX)."));
    return step.CtsWaitMs > 0;
}

bool TLink::WaitForCTS(int limitMs)
{
    if (!modemLinesUsable)
        return true;   // nothing to wait for on a line without CTS
    const int64_t start = Clock().ElapsedMs();
    for (;;) {
        if (port->GetCTS() || port->Lost())
            return true;
        if (Clock().ElapsedMs() - start >= limitMs)
            return false;
        Clock().SleepMs(CtsPollStepMs);
    }
}

bool TLink::WriteFrame(const std::string &frame)
{
    return port->Write(frame) == static_cast<long>(frame.size());
}

// A frame for the pane when "Show &RX commands" asks for it; the line is looked at either way.
void TLink::Show(const QString &prefix, const std::string &frame)
{
    if (host.ShowReceiverCommands())
        host.LogMessage(prefix + Shown(frame));
    EnsureLine();
}

// ---- Commands

bool TLink::SendCommand(const std::string &cmd, const std::string &param)
{
    return UnlessLineGone([&] { return Send(cmd, param); });
}

bool TLink::Send(const std::string &cmd, const std::string &param)
{
    EnsureLine();
    ++commandsSent;
    const TCommandSettings settings{CommParms.Protocol, CurrentFormat()};
    bool result = false;
    bool done = false;
    for (int attempt = 0; !done && attempt < MaxAttempts; ++attempt) {
        const int64_t attemptStart = Clock().ElapsedMs();
        const bool written = WriteAttempt(settings, cmd, param);
        // The first complete acknowledgement ends the attempts, with or
        // without a link-control character in it.
        done = ReadReply();
        EnsureLine();
        result = done && written;
        if (!done) {
            host.LogMessage(NotAcknowledgedText() + QString::fromStdString(RXReply));
            // A bad acknowledgement still means the poll will be answered.
            replyPending = lastReadComplete;
            if (WakeUpRunning() && lastReadComplete)
                PaceLikeSilence(attemptStart);
        }
        EnsureLine();
    }

    if (const std::optional<bool> poll = host.LevelPollAfterSend())
        LevelReadEnabled = *poll;
    Handshake(settings.protocol, TLinkMoment::SendDone);
    BusyFlag = false;
    replyPending = done || replyPending;
    return result;
}

// One attempt's frames: the command, then the poll that asks for its
// acknowledgement. False when either went out short.
bool TLink::WriteAttempt(const TCommandSettings &settings, const std::string &cmd, const std::string &param)
{
    if (replyPending)
        DiscardPendingReply();
    Handshake(settings.protocol, TLinkMoment::BeforeSend);
    LevelReadEnabled = false;
    EnsureLine();

    const std::string command = LinkFrame::CommandFrame(settings.format, RXAddress, cmd, param);
    Show(tr("Sent: "), command);
    // Whatever is still waiting belongs to an earlier exchange.
    port->FlushInput();
    bool written = WriteFrame(command);
    Handshake(settings.protocol, TLinkMoment::CommandWritten);

    const std::string poll = LinkFrame::PollFrame(settings.format, RXAddress);
    Show(tr("Sent: "), poll);
    if (!WriteFrame(poll))
        written = false;
    Handshake(settings.protocol, TLinkMoment::PollWritten);
    return written;
}

// A caller that sent a setting without reading its reply leaves that reply on
// its way; read it off here so it is not taken for the next acknowledgement.
void TLink::DiscardPendingReply()
{
    replyPending = false;
    const int32_t protocol = CommParms.Protocol;
    Handshake(protocol, TLinkMoment::BeforeDiscard);
    LinkFrame::TReplyReader reader;
    uint8_t byte = 0;
    const int64_t end = Clock().ElapsedMs() + ReplyLimitMs();
    for (;;) {
        const int64_t left = end - Clock().ElapsedMs();
        if (left <= 0 || port->ReadByte(byte, static_cast<int>(std::min<int64_t>(left, CharTimeoutMs))) != 1)
            break;
        if (reader.Feed(byte) != LinkFrame::TReplyReader::TStatus::More)
            break;
    }
    if (host.ShowReceiverCommands() && !reader.Text().empty())
        host.LogMessage(tr("Recv: ") + Shown(reader.Text()));
    Handshake(protocol, TLinkMoment::DiscardDone);
    EnsureLine();
}

// ---- Replies

bool TLink::GetReply()
{
    return UnlessLineGone([this] { return ReadReply(); });
}

bool TLink::ReadReply()
{
    BusyFlag = true;
    replyPending = false;
    lastReadComplete = false;
    EnsureLine();
    const bool complete = ReadFrame();
    lastReadComplete = complete;
    const bool ok = complete && CheckFrame();
    BusyFlag = false;
    return ok;
}

// Reads one message into RXReply, character by character: true when it ended
// with CR. Each character within 0.3 s, and the whole message within the time
// limit; a time-out appends whatever the buffer holds (the last byte, or NUL).
bool TLink::ReadFrame()
{
    const int32_t protocol = CommParms.Protocol;
    if (Handshake(protocol, TLinkMoment::BeforeRead))
        EnsureLine();

    RXReply.clear();
    uint8_t buffer = 0;
    bool complete = false;
    const int64_t readStart = Clock().ElapsedMs();
    const int64_t limit = ReplyLimitMs();
    for (;;) {
        const int64_t start = Clock().ElapsedMs();
        const int wait = static_cast<int>(std::clamp<int64_t>(readStart + limit - start, 0, CharTimeoutMs));
        uint8_t byte = 0;
        const int got = wait > 0 ? port->ReadByte(byte, wait) : 0;
        if (got == 1) {
            buffer = byte;
        } else if (got < 0 && !port->Lost()) {
            // A broken line behaves like a silent one: no tight retry loop.
            const int64_t left = wait - (Clock().ElapsedMs() - start);
            if (left > 0)
                Clock().SleepMs(static_cast<int>(left));
        }
        const int64_t now = Clock().ElapsedMs();
        const bool timedOut = got != 1 || now - start > CharTimeoutMs || now - readStart > limit;
        RXReply += static_cast<char>(buffer);
        if (timedOut)
            break;
        if (buffer == static_cast<uint8_t>(LinkFrame::CR)) {
            complete = true;
            break;
        }
        if (RXReply.size() >= LinkFrame::MaxFrameLength)
            break;   // longer than any frame: a failed read
    }

    Show(tr("Recv: "), RXReply);
    Handshake(protocol, TLinkMoment::ReadDone);
    return complete;
}

// Takes the framing, link-control character, address and CRC off a complete
// message, leaving the payload in RXReply: true when address and CRC are right.
bool TLink::CheckFrame()
{
    const LinkFrame::TStrippedReply r = LinkFrame::StripReply(CurrentFormat(), RXAddress, RXReply);
    if (r.HasLcc)
        LCCBits = TLCC::FromChar(r.Lcc);
    if (!r.AddressOk)
        LogWrongAddress(r.AddressNumeric, r.Address, r.AddressText);
    if (!r.CrcOk)
        host.LogMessage(tr("CRC error: got %1, expected %2")
                            .arg(Shown(r.CrcReceived), QString::fromStdString(r.CrcExpected)));
    RXReply = r.Payload;
    return r.Ok();
}

void TLink::LogWrongAddress(bool numeric, int32_t address, const std::string &text)
{
    // Once per wake-up round: another receiver answering would fill the pane.
    const bool wakeUp = WakeUpRunning();
    if (!(wakeUp && wakeUpAddressLogged)) {
        if (numeric)
            host.LogMessage(tr("Invalid address %1, expected %2").arg(address).arg(RXAddress));
        else
            host.LogMessage(tr("Invalid address \"%1\", expected %2").arg(Shown(text)).arg(RXAddress));
    }
    wakeUpAddressLogged = wakeUp;
}

// ---- Exchanges

bool TLink::Exchange(const std::string &cmd, const std::string &param, TExchangeOptions options)
{
    if (!SendCommand(cmd, param)) {
        if (!options.Quiet)
            host.LogMessage(CommandFailedText());
        return false;
    }
    if (options.Ack)
        *options.Ack = RXReply;
    if (options.ReplyDelayMs > 0)
        Clock().SleepMs(options.ReplyDelayMs);
    if (!GetReply()) {
        if (options.Quiet)
            return false;
        switch (options.OnNoReply) {
        case TNoReplyLog::NotReceived: host.LogMessage(ReplyNotReceivedText()); break;
        case TNoReplyLog::NotAcknowledged: host.LogMessage(NotAcknowledgedText()); break;
        case TNoReplyLog::CommandFailed: host.LogMessage(CommandFailedText()); break;
        case TNoReplyLog::NotAcknowledgedWithReply:
            host.LogMessage(NotAcknowledgedText() + QString::fromStdString(RXReply));
            break;
        }
        return false;
    }
    if (options.Parse && !host.ParseReply()) {
        if (!options.Quiet)
            host.LogMessage(ParseFailedText());
        return false;
    }
    return true;
}

bool TLink::CloseRemote() { return Exchange(CMD_REM, DecimalParam(0)); }

void TLink::ReleaseKBLock()
{
    // No reply is read: the link takes it off the line before the next command, or the port closes first.
    if (!SendCommand(CMD_REM, DecimalParam(1)))
        host.LogMessage(CommandFailedText());
}

bool TLink::SetRXFreq()
{
    if (!Exchange(CMD_F, DecimalParam(RXState.FreqHz), {.OnNoReply = TNoReplyLog::NotAcknowledged}))
        return false;
    SavedRXState = RXState;
    return true;
}

void TLink::SendRcl()
{
    receiverAwaitsRcl = false;
    Exchange(CMD_RCL);
}

// ---- Wake-up

bool TLink::OpenRemote()
{
    const TActivityScope wakeUp(TActivity::WakeUp, this);
    const int64_t start = Clock().ElapsedMs();
    bool answered = false;
    do {
        if (!port)
            return false;
        wakeUpAddressLogged = false;
        answered = WakeUpRound();
    } while (!answered && Clock().ElapsedMs() - start <= WakeUpLimitMs);
    return answered;
}

// One empty command and the reply after it. Its own exchange: the
// acknowledgement is looked at for a BITE report before the reply is read.
bool TLink::WakeUpRound()
{
    if (!SendCommand(CMD_WAKEUP, "")) {
        host.LogMessage(CommandFailedText());
        return false;
    }
    if (RXReply.find("BITE1") != std::string::npos)
        host.LogMessage(tr("Got power-on BITE message: ") + QString::fromStdString(RXReply));
    const int64_t readStart = Clock().ElapsedMs();
    if (!GetReply()) {
        if (lastReadComplete && port)
            PaceLikeSilence(readStart);
        host.LogMessage(ReplyNotReceivedText());
        return false;
    }
    // Only a good empty reply means the receiver is there; a reply that
    // failed its address or CRC check may have an empty payload too.
    return RXReply.empty();
}

// During the wake-up a bad answer (another address, a wrong CRC) takes as long
// as no answer: the rounds keep the pace of a silent receiver instead of racing
// through the 3 s.
void TLink::PaceLikeSilence(int64_t since)
{
    const int64_t left = CharTimeoutMs - (Clock().ElapsedMs() - since);
    if (left > 0)
        Clock().SleepMs(static_cast<int>(left));
}
