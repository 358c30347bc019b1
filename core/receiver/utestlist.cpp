/*
 * Holds the fixed BITE table and a lookup from a test number to its two display lines. Entries are
 * grouped by module, and the group names come from a few shared constants. Numbers are compared as
 * exact text, so callers must pass the three-digit form with leading zeros. Each module's numbers
 * start at a multiple of 50 plus 1, from "001" through "551".
 */
#include "core/receiver/utestlist.h"

namespace {
// string_view constants over string literals, so every entry of a group refers to the same text
// without copying it; each name fits the 21-character line.
constexpr std::string_view Proc = "Processor", Config = "RX Config.", Bus = "RX bus", Panel = "Front panel",
                           Ref = "Reference/BFO", LO = "1st LO Synth.", IFAF = "IF/AF",
                           FrontEnd = "Front End", K100 = "100 kHz Module", FSK = "FSK Module",
                           ISB = "ISB Module", Filter = "IF Filter";
}   // namespace

// The 109 entries in twelve groups fill BiteTestCount exactly. With more entries the array does
// not compile. With fewer, the missing elements at the end are value-initialised with empty views,
// so the count must change along with the list. The ascending order is kept by hand.
const std::array<TBiteTestEntry, BiteTestCount> BiteTests = {{
    {"001", Proc, "Checksum PD1"},
    {"002", Proc, "Checksum PD2"},
    {"003", Proc, "RAM test ML17"},
    {"004", Proc, "RAM test ML18"},
    {"005", Proc, "EEPROM test"},
    {"006", Proc, "+5V rail"},
    {"007", Proc, "+15V rail"},
    {"008", Proc, "-15V rail"},
    {"009", Proc, "Watchdog timer"},
    {"010", Proc, "Real-time clock"},
    {"011", Proc, "Serial I/O"},
    {"012", Proc, "Interrupt control"},
    {"013", Proc, "Parallel I/O 1"},
    {"014", Proc, "Parallel I/O 2"},

    {"051", Config, "Option memory"},
    {"052", Config, "Module fit check"},
    {"053", Config, "Calibration data"},
    {"054", Config, "Remote interface"},
    {"055", Config, "IEEE 488 Interface"},

    {"101", Bus, "Bus data lines"},
    {"102", Bus, "Bus address lines"},
    {"103", Bus, "Bus control lines"},
    {"104", Bus, "RX BITE bus"},

    {"151", Panel, "BITE hardware"},
    {"152", Panel, "+5V rail"},
    {"153", Panel, "Display driver"},
    {"154", Panel, "LCD test"},
    {"155", Panel, "Tuning encoder"},
    {"156", Panel, "LED drivers"},
    {"157", Panel, "Keyboard Test"},

    {"201", Ref, "BITE hardware"},
    {"202", Ref, "+5V rail"},
    {"203", Ref, "+15V rail"},
    {"204", Ref, "-15V rail"},
    {"205", Ref, "Ref Osc. level"},
    {"206", Ref, "Ref Osc. varac V"},
    {"207", Ref, "Ref lock detect"},
    {"208", Ref, "BFO synth lock"},
    {"209", Ref, "BFO level"},
    {"210", Ref, "BFO varac V"},
    {"211", Ref, "Ext. ref input"},

    {"251", LO, "BITE hardware"},
    {"252", LO, "+5.2V rail"},
    {"253", LO, "+15V rail"},
    {"254", LO, "-15V rail"},
    {"255", LO, "Loop lock detect"},
    {"256", LO, "VCO 1 varac V"},
    {"257", LO, "VCO 2 varac V"},
    {"258", LO, "VCO 3 varac V"},
    {"259", LO, "LO output level"},
    {"260", LO, "Fine loop lock"},

    {"301", IFAF, "BITE hardware"},
    {"302", IFAF, "+5V rail"},
    {"303", IFAF, "+15V rail"},
    {"304", IFAF, "-15V rail"},
    {"305", IFAF, "2nd LO lock"},
    {"306", IFAF, "2nd LO level"},
    {"307", IFAF, "IF gain control"},
    {"308", IFAF, "AGC detector"},
    {"309", IFAF, "AGC time constant"},
    {"310", IFAF, "Squelch detector"},
    {"311", IFAF, "AM detector"},
    {"312", IFAF, "Product detector"},
    {"313", IFAF, "Line out level"},
    {"314", IFAF, "AF amplifier"},
    {"315", IFAF, "Phones output"},
    {"316", IFAF, "FM detector"},

    {"351", FrontEnd, "BITE hardware"},
    {"352", FrontEnd, "+5V rail"},
    {"353", FrontEnd, "+15V rail"},
    {"354", FrontEnd, "-15V rail"},
    {"355", FrontEnd, "Preselector"},
    {"356", FrontEnd, "RF amplifier"},
    {"357", FrontEnd, "Attenuator"},
    {"358", FrontEnd, "1st mix drive lvl"},
    {"359", FrontEnd, "2nd mix drive lv1"},
    {"360", FrontEnd, "Roofing filter"},
    {"361", FrontEnd, "Antenna switch"},

    {"401", K100, "BITE hardware"},
    {"402", K100, "+5 V rail"},
    {"403", K100, "+15 V rail"},
    {"404", K100, "-15 V rail"},
    {"405", K100, "100 KHz lock"},
    {"406", K100, "100 KHz A"},
    {"407", K100, "100 KHz B"},
    {"408", K100, "10 MHz output"},

    {"451", FSK, "BITE hardware"},
    {"452", FSK, "+5V rail"},
    {"453", FSK, "+15V rail"},
    {"454", FSK, "-15V rail"},
    {"455", FSK, "FSK oscillator"},
    {"456", FSK, "FSK filter"},
    {"457", FSK, "FSK slicer sweep"},

    {"501", ISB, "BITE hardware"},
    {"502", ISB, "+5V rail"},
    {"503", ISB, "+15V rail"},
    {"504", ISB, "-15V rail"},
    {"505", ISB, "ISB LO lock"},
    {"506", ISB, "ISB LO level"},
    {"507", ISB, "USB filter"},
    {"508", ISB, "LSB filter"},
    {"509", ISB, "USB IF gain"},
    {"510", ISB, "LSB IF gain"},
    {"511", ISB, "AGC detector"},
    {"512", ISB, "Product detector"},

    {"551", Filter, "BITE hardware"},
    {"552", Filter, "+5V rail"},
    {"553", Filter, "+15V rail"},
    {"554", Filter, "-15V rail"},
}};

// Linear search over all entries; the first entry whose number equals testNo supplies both lines,
// and both outputs are always assigned.
void LookupBiteTest(const std::string &testNo, std::string &line1, std::string &line2)
{
    for (const TBiteTestEntry &e : BiteTests) {
        if (e.TestNo == testNo) {
            line1 = e.Line1;
            line2 = e.Line2;
            return;
        }
    }
    // Reached only when no entry matched, including for an empty or unpadded number.
    line1 = line2 = "unknown";
}
