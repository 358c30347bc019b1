#pragma once
// A receiver behind the fake port (tests/support/fakeport.h), framed as the
// link settings say: every command frame gets an acknowledgement, every poll
// frame after it the next queued reply (or an empty one).
#include <cstdint>
#include <deque>
#include <string>

#include "core/receiver/linkframe.h"

struct TFakeReceiver {
    int numAddrChars = 0;
    int32_t address = 1;
    bool crc = false;
    std::string lcc;                   // a link-control character put after LF
    std::deque<std::string> replies;   // payloads answering the polls
    std::string ackPayload;            // payload of the acknowledgements
    bool pollNext = false;

    std::string Message(const std::string &payload) const
    {
        const std::string addr = LinkFrame::AddressField(numAddrChars, address);
        std::string m = "\n" + lcc + addr + payload;
        if (crc && !payload.empty())
            m += LinkFrame::CalcCRC(addr + payload);
        return m + "\r";
    }
    std::string Answer(const std::string &written)
    {
        // The wake-up command looks like a poll: a poll is what follows a command.
        const std::string poll = LinkFrame::PollFrame({numAddrChars, 0, crc}, address);
        if (!pollNext || written != poll) {
            pollNext = true;
            return Message(ackPayload);
        }
        pollNext = false;
        std::string payload;
        if (!replies.empty()) {
            payload = replies.front();
            replies.pop_front();
        }
        return Message(payload);
    }
};
