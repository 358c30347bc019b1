#include "link/handshake.h"

namespace {

constexpr int32_t ProtocolCTR = 1;
constexpr int32_t ProtocolRTS = 2;

constexpr int CtsTxWaitMs = 500;
constexpr int CtsRxWaitMs = 300;
constexpr int RtsPulseMs = 100;
constexpr int RtsDropPauseMs = 25;

// CTR: RTS is low between commands and high only for a pulse after the
// command frame and while a reply is read. RTS: RTS is high from before the
// command frame to the end of the poll and again while a reply is read, CTS
// answering it. NONE leaves RTS high from the opening on.
THandshakeStep CtrStep(TLinkMoment moment)
{
    switch (moment) {
    case TLinkMoment::Opened:
    case TLinkMoment::BeforeSend:
    case TLinkMoment::PollWritten:
    case TLinkMoment::SendDone:
    case TLinkMoment::DiscardDone: return {.Rts = false};
    case TLinkMoment::CommandWritten: return {.Rts = true, .PulseMs = RtsPulseMs};
    case TLinkMoment::BeforeRead:
    case TLinkMoment::BeforeDiscard: return {.Rts = true};
    case TLinkMoment::ReadDone: return {.PauseMs = RtsDropPauseMs, .Rts = false};
    }
    return {};
}

THandshakeStep RtsStep(TLinkMoment moment)
{
    switch (moment) {
    case TLinkMoment::Opened:
    case TLinkMoment::PollWritten:
    case TLinkMoment::DiscardDone: return {.Rts = false};
    case TLinkMoment::BeforeSend: return {.Rts = true, .CtsWaitMs = CtsTxWaitMs};
    case TLinkMoment::CommandWritten: return {.PauseMs = RtsPulseMs};
    case TLinkMoment::SendDone: return {};
    case TLinkMoment::BeforeRead: return {.Rts = true, .CtsWaitMs = CtsRxWaitMs};
    case TLinkMoment::BeforeDiscard: return {.Rts = true};
    case TLinkMoment::ReadDone: return {.PauseMs = RtsDropPauseMs, .Rts = false};
    }
    return {};
}

}   // namespace

THandshakeStep HandshakeStep(int32_t protocol, TLinkMoment moment)
{
    if (protocol == ProtocolCTR)
        return CtrStep(moment);
    if (protocol == ProtocolRTS)
        return RtsStep(moment);
    if (moment == TLinkMoment::Opened)
        return {.Rts = true};
    return {};
}
