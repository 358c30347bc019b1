// Command lines of a rig-control client collected from its byte stream.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/rigctl/rigline.h"
#include "core/rigctl/uparse.h"

namespace {

// Feeds the pieces as they might come off the socket and returns the lines.
std::vector<std::string> Collect(const std::vector<std::string> &pieces)
{
    TRigLineCollector c;
    std::vector<std::string> lines;
    for (const std::string &piece : pieces) {
        std::string_view rest = piece;
        while (!rest.empty()) {
            rest.remove_prefix(c.Feed(rest));
            if (c.Complete())
                lines.push_back(c.Take());
        }
    }
    return lines;
}

TEST(RigLineCollector, LinesFromPiecesAndBursts)
{
    struct Case {
        const char *what;
        std::vector<std::string> pieces;
        std::vector<std::string> lines;
    } cases[] = {
        {"split command", {"F 71", "00000\n"}, {"F 7100000"}},
        {"pipelined", {"f\nm\n"}, {"f", "m"}},
        {"byte by byte", {"f", "\n", "m", "\n"}, {"f", "m"}},
        {"carriage return", {"f\rm\r"}, {"f", "m"}},
        {"CR LF gives an empty line", {"f\r\n"}, {"f", ""}},
        {"no end yet", {"F 7100000"}, {}},
        {"empty lines", {"\n\nf\n"}, {"", "", "f"}},
        {"NUL inside", {std::string("f\0x\n", 4)}, {std::string("f\0x", 3)}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Collect(c.pieces), c.lines) << c.what;
}

TEST(RigLineCollector, LongLinesKeepTheirFirst255Characters)
{
    const std::string head(MaxRemoteText, 'a');
    EXPECT_EQ(Collect({head + "bbbb\nf\n"}), (std::vector<std::string>{head, "f"}));
    // The cut holds across pieces, however long the line grows.
    std::vector<std::string> pieces(1000, std::string(4096, 'b'));
    pieces.front() = head;
    pieces.push_back("\nf\n");
    EXPECT_EQ(Collect(pieces), (std::vector<std::string>{head, "f"}));
}

TEST(RigLineCollector, FeedStopsAtTheEndOfALine)
{
    TRigLineCollector c;
    EXPECT_EQ(c.Feed("f\nm\n"), 2u);   // the rest waits for the next line
    ASSERT_TRUE(c.Complete());
    EXPECT_EQ(c.Feed("m\n"), 0u);   // nothing more until the line is taken
    EXPECT_EQ(c.Take(), "f");
    EXPECT_FALSE(c.Complete());
    EXPECT_EQ(c.Feed("m\n"), 2u);
    EXPECT_EQ(c.Take(), "m");
}

}   // namespace
