// Serial link and message framing: the port's set-up, command and poll frames,
// the RTS/CTS handshake, the reply reader and the few link-level operations
// the power sequence and the panel build on.
#include <QAction>
#include <QScopeGuard>
#include <QThread>
#include <QTimer>
#include <algorithm>

#include "receiver/appexit.h"
#include "receiver/de3701.h"
#include "receiver/logic/clock.h"
#include "receiver/logic/commands.h"
#include "receiver/logic/linkframe.h"
#include "receiver/logic/paramformat.h"

namespace {

constexpr int ProtocolCTR = 1;
constexpr int ProtocolRTS = 2;

constexpr int CharTimeoutMs = 300;
constexpr int CtsTxWaitMs = 500;
constexpr int CtsRxWaitMs = 300;
constexpr int CtsPollStepMs = 2;
constexpr int WakeUpLimitMs = 3000;
constexpr int RtsPulseMs = 100;
constexpr int RtsDropPauseMs = 25;
constexpr int MaxAttempts = 6;
constexpr int LostRetryMs = 20;   // how soon a deferred power-off after a lost device looks again

linkframe::FrameFormat CurrentFormat()
{
    return {CommParms.NumAddrChars, CommParms.NumLCCChars, CommParms.CRCEnabled};
}

// However slowly or endlessly the line sends, no reply read lasts longer than
// the longest legal reply takes at the configured speed.
int64_t ReplyLimitMs() { return linkframe::ReplyTimeLimitMs(CommParms.Speed, CharTimeoutMs); }

}   // namespace

bool TDE3701::OpenPort()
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
    LogMessage(tr("Serial port opened."));

    // Each log line lets other handlers run: the port may be gone after it.
    if (port && !port->Setup(CommParms.Speed, CommParms.Parity))
        NoteLineRefused(true);
    if (port && !port->SetDTR(true))
        NoteLineRefused(false);
    const bool rtsOn = CommParms.Protocol != ProtocolCTR && CommParms.Protocol != ProtocolRTS;
    if (port && !port->SetRTS(rtsOn))
        NoteLineRefused(false);
    return port != nullptr;
}

void TDE3701::ClosePort(bool dropLines)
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
void TDE3701::NoteLineRefused(bool setup)
{
    if (setup) {
        if (!setupRefusalLogged)
            LogMessage(tr("Serial line settings not fully accepted by the device; continuing with its own."));
        setupRefusalLogged = true;
        return;
    }
    modemLinesUsable = false;
    if (!lineRefusalLogged)
        LogMessage(tr("Serial device has no modem control lines; RTS, DTR and CTS are not used."));
    lineRefusalLogged = true;
}

bool TDE3701::WaitForCTS(int limitMs)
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

bool TDE3701::WriteFrame(const std::string &frame)
{
    return port->Write(frame) == static_cast<long>(frame.size());
}

// A caller that sent a setting without reading its reply leaves that reply on
// its way; read it off here so it is not taken for the next acknowledgement.
void TDE3701::DiscardPendingReply()
{
    replyPending = false;
    const int protocol = CommParms.Protocol;
    if (protocol == ProtocolCTR || protocol == ProtocolRTS)
        port->SetRTS(true);
    linkframe::ReplyReader reader;
    uint8_t byte = 0;
    const int64_t end = Clock().ElapsedMs() + ReplyLimitMs();
    for (;;) {
        const int64_t left = end - Clock().ElapsedMs();
        if (left <= 0 || port->ReadByte(byte, static_cast<int>(std::min<int64_t>(left, CharTimeoutMs))) != 1)
            break;
        if (reader.Feed(byte) != linkframe::ReplyReader::Status::More)
            break;
    }
    if (MSHOWC->isChecked() && !reader.Text().empty())
        LogMessage(tr("Recv: ") + QString::fromStdString(ShowControlChars(reader.Text())));
    if (port && (protocol == ProtocolCTR || protocol == ProtocolRTS))
        port->SetRTS(false);
}

// LogMessage lets other handlers run; one of them may have closed the port.
// Or the device itself is gone.
bool TDE3701::PortLost()
{
    if (port && port->Lost())
        DeviceLost();
    if (port)
        return false;
    RXReply.assign(1, '\0');
    BusyFlag = false;
    replyPending = false;
    return true;
}

bool TDE3701::SendCommand(const std::string &Cmd, const std::string &Param)
{
    const TReceiverOperation operation(*this);
    if (PortLost())
        return false;
    ++commandsSent;
    const int protocol = CommParms.Protocol;
    const linkframe::FrameFormat format = CurrentFormat();

    bool result = false;
    bool done = false;
    int attempt = 0;
    do {
        const int64_t attemptStart = Clock().ElapsedMs();
        if (replyPending)
            DiscardPendingReply();
        if (PortLost())
            return false;
        if (protocol == ProtocolCTR) {
            port->SetRTS(false);
        } else if (protocol == ProtocolRTS) {
            port->SetRTS(true);
            if (CommParms.WaitCTS && !WaitForCTS(CtsTxWaitMs))
                LogMessage(tr("Timeout waiting for CTS (TX)."));
        }
        LevelReadEnabled = false;
        if (PortLost())
            return false;

        const std::string frame = linkframe::CommandFrame(format, RXAddress, Cmd, Param);
        result = true;
        if (MSHOWC->isChecked())
            LogMessage(tr("Sent: ") + QString::fromStdString(ShowControlChars(frame)));
        if (PortLost())
            return false;
        // Whatever is still waiting belongs to an earlier exchange.
        port->FlushInput();
        if (!WriteFrame(frame))
            result = false;

        if (protocol == ProtocolCTR) {
            port->SetRTS(true);
            Clock().SleepMs(RtsPulseMs);
            port->SetRTS(false);
        } else if (protocol == ProtocolRTS) {
            Clock().SleepMs(RtsPulseMs);
        }

        const std::string poll = linkframe::PollFrame(format, RXAddress);
        if (MSHOWC->isChecked())
            LogMessage(tr("Sent: ") + QString::fromStdString(ShowControlChars(poll)));
        if (PortLost())
            return false;
        if (!WriteFrame(poll))
            result = false;
        if (protocol == ProtocolCTR || protocol == ProtocolRTS)
            port->SetRTS(false);

        // The first complete acknowledgement ends the attempts, with or
        // without a link-control character in it.
        const bool acknowledged = GetReply();
        if (PortLost())
            return false;
        if (acknowledged) {
            done = true;
        } else {
            LogMessage(NotAcknowledgedText() + QString::fromStdString(RXReply));
            result = false;
            // A bad acknowledgement still means the poll will be answered.
            replyPending = lastReadComplete;
            if (wakeUpRunning && lastReadComplete)
                PaceLikeSilence(attemptStart);
        }
        if (PortLost())
            return false;
        ++attempt;
    } while (!done && attempt < MaxAttempts);

    if (MSmeter->isChecked())
        LevelReadEnabled = isEnabled();
    if (protocol == ProtocolCTR)
        port->SetRTS(false);
    BusyFlag = false;
    replyPending = done || replyPending;
    return result;
}

bool TDE3701::GetReply()
{
    const TReceiverOperation operation(*this);
    BusyFlag = true;
    replyPending = false;
    lastReadComplete = false;
    if (PortLost())
        return false;
    const int protocol = CommParms.Protocol;
    if (protocol == ProtocolCTR) {
        port->SetRTS(true);
    } else if (protocol == ProtocolRTS) {
        port->SetRTS(true);
        if (CommParms.WaitCTS && !WaitForCTS(CtsRxWaitMs))
            LogMessage(tr("Timeout waiting for CTS (RX)."));
        if (PortLost())
            return false;
    }

    RXReply.clear();
    uint8_t buffer = 0;   // a time-out appends whatever it holds: the last byte, or NUL
    bool complete = false;
    // Each character within 0.3 s, and the whole reply within the time limit.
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
        if (buffer == static_cast<uint8_t>(linkframe::CR)) {
            complete = true;
            break;
        }
        if (RXReply.size() >= linkframe::MaxFrameLength)
            break;   // longer than any frame: a failed read
    }

    if (MSHOWC->isChecked())
        LogMessage(tr("Recv: ") + QString::fromStdString(ShowControlChars(RXReply)));
    if (PortLost())
        return false;
    if (protocol == ProtocolCTR || protocol == ProtocolRTS) {
        Clock().SleepMs(RtsDropPauseMs);
        port->SetRTS(false);
    }

    lastReadComplete = complete;
    bool result = complete;
    if (complete) {
        const linkframe::StrippedReply r = linkframe::StripReply(CurrentFormat(), RXAddress, RXReply);
        if (r.hasLcc)
            LCCBits = TLCC::FromChar(r.lcc);
        if (!r.addressOk) {
            // Once per wake-up round: another receiver answering would fill the pane.
            if (!(wakeUpRunning && wakeUpAddressLogged)) {
                if (r.addressNumeric)
                    LogMessage(tr("Invalid address %1, expected %2").arg(r.address).arg(RXAddress));
                else
                    LogMessage(tr("Invalid address \"%1\", expected %2")
                                   .arg(QString::fromStdString(ShowControlChars(r.addressText)))
                                   .arg(RXAddress));
            }
            wakeUpAddressLogged = wakeUpRunning;
            result = false;
        }
        if (!r.crcOk) {
            LogMessage(tr("CRC error: got %1, expected %2")
                           .arg(QString::fromStdString(ShowControlChars(r.crcReceived)),
                                QString::fromStdString(r.crcExpected)));
            result = false;
        }
        RXReply = r.payload;
    }
    BusyFlag = false;
    return result;
}

bool TDE3701::GetAck() { return GetReply(); }

std::string TDE3701::CalcCRC(const std::string &s) { return linkframe::CalcCRC(s); }

std::string TDE3701::ShowControlChars(const std::string &s) { return linkframe::ShowControlChars(s); }

// During the wake-up a bad answer (another address, a wrong CRC) takes as long
// as no answer: the rounds keep the pace of a silent receiver instead of racing
// through the 3 s.
void TDE3701::PaceLikeSilence(int64_t since)
{
    const int64_t left = CharTimeoutMs - (Clock().ElapsedMs() - since);
    if (left > 0)
        Clock().SleepMs(static_cast<int>(left));
}

bool TDE3701::OpenRemote()
{
    const TReceiverOperation operation(*this);
    wakeUpRunning = true;
    const auto wakeUpEnds = qScopeGuard([this] { wakeUpRunning = false; });
    const int64_t start = Clock().ElapsedMs();
    bool answered = false;
    do {
        if (!port)
            return false;
        wakeUpAddressLogged = false;
        bool replyOk = false;
        // Own exchange: the acknowledgement is looked at for a BITE report before the reply is read.
        if (SendCommand(CMD_WAKEUP, "")) {
            if (RXReply.find("BITE1") != std::string::npos)
                LogMessage(tr("Got power-on BITE message: ") + QString::fromStdString(RXReply));
            const int64_t readStart = Clock().ElapsedMs();
            replyOk = GetReply();
            if (!replyOk && lastReadComplete && port)
                PaceLikeSilence(readStart);
            if (!replyOk)
                LogMessage(ReplyNotReceivedText());
        } else {
            LogMessage(CommandFailedText());
        }
        // Only a good empty reply means the receiver is there; a reply that
        // failed its address or CRC check may have an empty payload too.
        answered = replyOk && RXReply.empty();
    } while (!answered && Clock().ElapsedMs() - start <= WakeUpLimitMs);
    return answered;
}

bool TDE3701::CloseRemote() { return Exchange(CMD_REM, DecimalParam(0)); }

void TDE3701::ReleaseKBLock()
{
    const TReceiverOperation operation(*this);
    // No reply is read: the link takes it off the line before the next command, or the port closes first.
    if (!SendCommand(CMD_REM, DecimalParam(1)))
        LogMessage(CommandFailedText());
}

bool TDE3701::ReceiverReachable(unsigned opening) const
{
    return port && SerHandle > 0 && opening == portOpenings && PanelState != Panel::Off &&
           !ProcessExitRequested();
}

void TDE3701::SendRcl()
{
    receiverAwaitsRcl = false;
    Exchange(CMD_RCL);
}

bool TDE3701::SetRXFreq()
{
    if (!Exchange(CMD_F, DecimalParam(RXState.FreqHz), {.OnNoReply = NoReplyLog::NotAcknowledged}))
        return false;
    SavedRXState = RXState;
    return true;
}

QString TDE3701::CommandFailedText() { return tr("Command failed."); }
QString TDE3701::ReplyNotReceivedText() { return tr("Reply not received."); }
QString TDE3701::ParseFailedText() { return tr("ParseStatus failed."); }
QString TDE3701::NotAcknowledgedText() { return tr("Command not acknowledged, reason:"); }

bool TDE3701::Exchange(const std::string &Cmd, const std::string &Param, ExchangeOptions Options)
{
    const TReceiverOperation operation(*this);
    if (!SendCommand(Cmd, Param)) {
        if (!Options.Quiet)
            LogMessage(CommandFailedText());
        return false;
    }
    if (Options.Ack)
        *Options.Ack = RXReply;
    if (Options.ReplyDelayMs > 0)
        Clock().SleepMs(Options.ReplyDelayMs);
    if (!GetReply()) {
        if (Options.Quiet)
            return false;
        switch (Options.OnNoReply) {
        case NoReplyLog::NotReceived: LogMessage(ReplyNotReceivedText()); break;
        case NoReplyLog::NotAcknowledged: LogMessage(NotAcknowledgedText()); break;
        case NoReplyLog::CommandFailed: LogMessage(CommandFailedText()); break;
        case NoReplyLog::NotAcknowledgedWithReply:
            LogMessage(NotAcknowledgedText() + QString::fromStdString(RXReply));
            break;
        }
        return false;
    }
    if (Options.Parse && !ParseStatus()) {
        if (!Options.Quiet)
            LogMessage(ParseFailedText());
        return false;
    }
    return true;
}

// The device went away under an open port (unplugged adapter, line closed):
// nothing more can be sent. The port is closed at once and the level poll
// stopped; the panel goes to its off look as at power-off once the handler
// that met the loss has returned. The next click on the switch powers on.
void TDE3701::DeviceLost()
{
    ClosePort(false);
    TSmeter->stop();
    TSMDISP->stop();
    TBITE->stop();
    LevelReadEnabled = false;
    RXReply.assign(1, '\0');
    BusyFlag = false;
    LogMessage(tr("Serial device lost."));
    // A wake-up that loses its device fails, and power-on asks what to do.
    if (!wakeUpRunning)
        QTimer::singleShot(0, this, [this, opening = portOpenings] { FinishDeviceLost(opening); });
}

void TDE3701::FinishDeviceLost(unsigned opening)
{
    if (opening != portOpenings || port || PanelState == Panel::Off)
        return;   // switched off meanwhile, or on again on a new opening
    // Power-off redraws the whole panel: not in the middle of a handler that
    // still draws, nor in a sequence or a box.
    const bool nested = pumpDepth > 0 || QThread::currentThread()->loopLevel() > 1;
    if (nested || PowerSequenceActive) {
        QTimer::singleShot(LostRetryMs, this, [this, opening] { FinishDeviceLost(opening); });
        return;
    }
    PowerOff();
}
