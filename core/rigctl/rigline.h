#pragma once
// The command lines of one rig-control client, collected from its byte
// stream. TCP keeps no message boundaries: a line may come in pieces, and
// several lines may come at once.
#include <cstddef>
#include <string>
#include <string_view>

// A line ends at a line feed or a carriage return (a CR LF pair gives an
// empty line after it, which the parser ignores). Of a longer line the first
// MaxRemoteText characters are kept and the rest is dropped up to its end, so
// a line that never ends holds no more than that.
class TRigLineCollector {
public:
    // Takes bytes up to and including the end of the current line and
    // returns how many it took; the rest belongs to the lines after it.
    std::size_t Feed(std::string_view bytes);
    bool Complete() const { return complete; }
    // The complete line without its end; collecting starts on the next one.
    std::string Take();

private:
    std::string line;
    bool complete = false;
};
