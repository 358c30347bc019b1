#include "core/rigctl/ustate.h"

// Mode bits: 0x01 AM, 0x02 CW, 0x04 USB, 0x08 LSB, 0x10 RTTY, 0x20 FM.
// Level bits: 0x20000 AGC, 0x40000000 STRENGTH.
const std::array<std::string_view, DumpStateLineCount> DumpStateLines = {
    "1",                                                 // protocol version
    "11003",                                             // rig model
    "0",                                                 // ITU region
    "00015.000000 29999999.000000 0x2f -1 -1 0x1 0x0",   // receive range
    "0 0 0 0 0 0 0",                                     // end of receive ranges
    "0 0 0 0 0 0 0",                                     // no transmit ranges
    "0x2f 1",                                            // tuning step
    "0 0",                                               // end of tuning steps
    "0x20 12000",
    "0x20 12000",
    "0x20 6000",
    "0x10 1000",
    "0x10 2700",
    "0x10 300",
    "0x08 2700",
    "0x08 3200",
    "0x08 2700",
    "0x04 2700",
    "0x04 3200",
    "0x04 2700",
    "0x02 1000",
    "0x02 2700",
    "0x02 300",
    "0x01 6000",
    "0x01 12000",
    "0x01 3200",
    "0 0",          // end of filters
    "0",            // max RIT
    "0",            // max XIT
    "8000",         // max IF shift
    "0",            // announcements
    "",             // preamp steps: none
    "",             // attenuator steps: none
    "0x0",          // functions readable
    "0x0",          // functions settable
    "0x40020000",   // levels readable
    "0x20000",      // levels settable
    "0x0",          // parameters readable
    "0x0",          // parameters settable
    "done",
};
