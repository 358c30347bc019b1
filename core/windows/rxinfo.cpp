/*
 * Formats the receiver-information text as a list of lines: fixed identity lines, a heading framed
 * by two rules, then one line per filter-table entry up to the end marker. Type names carry over
 * between entries, and every frequency passes through the float-based KHz conversion before
 * formatting.
 */
#include "core/windows/rxinfo.h"

#include "core/receiver/paramformat.h"

namespace {

// Hz as the table shows them: a 32-bit float divided by 1000 in single precision.
double KHz(int32_t hz) { return static_cast<double>(static_cast<float>(hz) / 1000.0f); }

// Returns 53 em dashes joined into one string.
std::string Rule()
{
    std::string r;
    for (int i = 0; i < 53; ++i)
        r += "\u2014";
    return r;
}

}   // namespace

std::vector<std::string> FilterTableLines(const std::array<TBandwidth, 48> &table)
{
    std::vector<std::string> lines;
    // Kept outside the loop, so an entry of an unnamed type reuses the previous entry's name.
    // Before any named entry it stays empty.
    std::string type;
    for (const TBandwidth &b : table) {
        // If no entry is below UpperSideband, all 48 entries become lines.
        if (b.BWType < FilterList::UpperSideband)
            break;   // the end marker
        switch (b.BWType) {
        case FilterList::UpperSideband: type = "USB"; break;
        case FilterList::LowerSideband: type = "LSB"; break;
        case FilterList::Symmetric: type = "SYM"; break;
        default: break;   // an unnamed type keeps the name of the line before
        }
        // Each Hz field goes through KHz first; for example, 2700 Hz becomes the float 2.7,
        // widened to double.
        lines.push_back(
            Format("%4S  %6D  %3D   %5.2Fk  %5.2Fk  %6.2Fk %8.2Fk",
                   {type, b.BWNumber, b.Position, KHz(b.FLow), KHz(b.FHigh), KHz(b.FOffset), KHz(b.BWHz)}));
    }
    return lines;
}

std::vector<std::string> ReceiverInfoLines(const TReceiverIdentity &id,
                                           const std::array<TBandwidth, 48> &table)
{
    std::vector<std::string> lines = {
        "Receiver ID    : " + id.Ident,
        "Receiver model : " + id.Model,
        "Receiver SN    : " + id.Serial,
        "FW Version     : " + id.Firmware,
        "Link params    : " + id.LinkParams,
        "",
        "Bandwidths configuration:",
        Rule(),
        "TYPE  NUMBER  POS     fLOW   fHIGH  fOFFSET  BANDWIDTH",
        Rule(),
    };
    // The filter lines follow the ten fixed lines, moved out of the temporary vector one by one.
    for (std::string &l : FilterTableLines(table))
        lines.push_back(std::move(l));
    return lines;
}
