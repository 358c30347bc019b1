/*
 * Feed adds bytes to the current line until its end and then stops taking bytes; Take hands out
 * the line and resets for the next one.
 */
#include "core/rigctl/rigline.h"

#include "core/rigctl/uparse.h"

std::size_t TRigLineCollector::Feed(std::string_view bytes)
{
    std::size_t taken = 0;
    while (!complete && taken < bytes.size()) {
        const char c = bytes[taken++];
        if (c == '\n' || c == '\r')
            complete = true;
        else if (line.size() < MaxRemoteText)
            line += c;
    }
    return taken;
}

std::string TRigLineCollector::Take()
{
    std::string out;
    out.swap(line);
    complete = false;
    return out;
}
