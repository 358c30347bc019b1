#pragma once
// Names of parameterised test cases: a test name may hold only letters, digits
// and underscores, so the characters of a format or a number are spelled out.
#include <sstream>
#include <string>
#include <string_view>

inline std::string NamePart(std::string_view text)
{
    std::string name;
    for (const char c : text) {
        if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))
            name += c;
        else if (c == '.')
            name += 'p';
        else if (c == '-')
            name += "minus";
        else if (c == '|')
            name += "_bar";
        // '%' and the rest add nothing a reader needs
    }
    return name;
}

// "<what>_of_<value>", e.g. "2p2D_of_minus5" for "%2.2D" and -5.
template <typename Value> std::string FormatCaseName(std::string_view fmt, Value value)
{
    std::ostringstream v;
    v.precision(12);
    v << value;
    return NamePart(fmt) + "_of_" + NamePart(v.str());
}
