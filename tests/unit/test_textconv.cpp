#include <gtest/gtest.h>

#include <string>

#include "core/program/textconv.h"

// One character to drop and a set of them are trimmed alike, at both ends or at the end only.
TEST(TextConv, Trim)
{
    struct Case {
        std::string text, chars;
        TTrimEnds ends;
        std::string trimmed;
    };
    const Case cases[] = {
        {"  7 1  ", " ", TTrimEnds::Both, "7 1"},
        {"  7 1  ", " ", TTrimEnds::Back, "  7 1"},
        {"038\r\r", "\r", TTrimEnds::Back, "038"},
        {"\r038\r", "\r", TTrimEnds::Back, "\r038"},
        {"   ", " ", TTrimEnds::Both, ""},
        {"", " ", TTrimEnds::Both, ""},
        {" \t x\t ", " \t", TTrimEnds::Both, "x"},
        {" \t x\t ", " ", TTrimEnds::Both, "\t x\t"},
        {"\x01 f\x1f ", std::string(BlankAndControls), TTrimEnds::Both, "f"},
        {std::string("\0x\0", 3), std::string(BlankAndControls), TTrimEnds::Both, "x"},
        {" x ", "", TTrimEnds::Both, " x "},   // nothing to drop
    };
    for (const Case &c : cases)
        EXPECT_EQ(Trim(c.text, c.chars, c.ends), c.trimmed) << '"' << c.text << "\" by \"" << c.chars << '"';
}
