#pragma once
// The receiver's data replies: keyword fields ended by ";", parsed into the
// receiver state and the few globals they carry. A pure function over a context
// of references, so it runs the same on the program's globals and in tests.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "core/receiver/rxstate.h"

struct TStatusContext {
    TRXState &State;
    std::array<TBandwidth, 48> &BWTable;
    TRXChannels &Channels;
    const int32_t &CurChanIdx;   // the "FLG" field sets the scan flag of this channel
    int32_t &CurChannel;
    bool &FaultFlag;
    std::string &RXModel;
    std::string &RXIdent;
    std::string &RXFirmware;
    std::string &RXSerial;
    std::string &LinkParams;
    std::function<void(const std::string &)> Log;   // may be empty
};

struct TParseOutcome {
    bool Ok = true;              // False: an error report, an unknown field or a value that did not convert
    bool IdentityRead = false;   // an "ID" field set RXModel and RXIdent
};

// Parses one reply payload. Fields are cut at every ";" and parsing stops at
// the first empty one. A field goes by the first of the reply keywords it
// begins with; one that begins with none is logged and makes the outcome not
// Ok. A field whose values do not convert changes nothing, is logged and makes
// the outcome not Ok; the other fields are still parsed.
TParseOutcome ParseStatusText(std::string_view reply, TStatusContext &ctx);

// "." replaced by the decimal separator of the number formatting in force.
// The program keeps that separator at "." whatever the locale.
inline constexpr char DecimalSeparator = '.';
std::string AdjustDecimalSeparator(std::string s);

// The identification label's text and hint for RXIdent: texts longer than
// 32 characters are cut to 31 plus "..." and carried whole in the hint.
struct TIdentLabel {
    std::string Text;
    std::string Hint;
};
TIdentLabel IdentLabelFor(const std::string &ident);
