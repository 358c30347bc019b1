/*
 * Reads the receiver's filter details from "QBCON" replies, turning kHz fields into Hz, and files
 * each filter into the per-type global lists BWList1..3 with their counts. ClearFilterLists must
 * run before a new round of AddToFilterList calls, since adding only appends at the current count.
 * CountFilters measures the filled part of BWTable, and ReadCorLevel reads the squelch level
 * reply.
 */
#include "core/receiver/filters.h"

#include <cmath>
#include <limits>
#include <vector>

#include "core/program/globals.h"
#include "core/program/textconv.h"

namespace {

std::vector<std::string> CommaFields(const std::string &text)
{
    std::vector<std::string> fields;
    std::string::size_type start = 0;
    for (;;) {
        const auto comma = text.find(',', start);
        // Each comma starts a new field, so "a,,b" gives three fields, a trailing comma gives an
        // empty last field, and an empty text gives one empty field.
        fields.push_back(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos)
            return fields;
        start = comma + 1;
    }
}

}   // namespace

bool FilterKHzToHz(const std::string &field, int32_t &hz)
{
    std::string t = field;
    if (const auto k = t.find('K'); k != std::string::npos)
        t.erase(k, 1);
    double kHz = 0;
    if (!TextToDouble(t, kHz))
        return false;
    // Truncation as the receiver means it, without binary noise: 2.010 kHz is
    // 2010 Hz even though 2.010 * 1000 is a hair below 2010 in binary.
    const double x = kHz * 1000.0;
    const double nearest = std::round(x);
    // Away from a whole number the value is truncated toward zero: "2.7005K" gives 2700.5 and then
    // 2700.
    const double v = std::fabs(x - nearest) < 1e-6 ? nearest : std::trunc(x);
    // Range check before the cast, since converting an out-of-range double to int32_t is
    // undefined.
    if (v > std::numeric_limits<int32_t>::max() || v < std::numeric_limits<int32_t>::min())
        return false;
    hz = static_cast<int32_t>(v);
    return true;
}

bool ReadFilterDetails(const std::string &reply, TBandwidth &entry)
{
    const std::vector<std::string> f = CommaFields(reply.substr(0, reply.find(';')));
    if (f.size() < 6)
        return false;
    int32_t position = 0, low = 0, high = 0, offset = 0;
    // Fields 0 and 1 are skipped. "1,05,3,0.300K,3.000K,1.500K;" gives position 3, low 300, high
    // 3000, offset 1500 and BWHz 2700. Values are stored only after all four parse.
    if (!TextToInt(f[2], position) || !FilterKHzToHz(f[3], low) || !FilterKHzToHz(f[4], high) ||
        !FilterKHzToHz(f[5], offset))
        return false;
    entry.Position = position;
    entry.FLow = low;
    entry.FHigh = high;
    entry.FOffset = offset;
    entry.BWHz = static_cast<int32_t>(static_cast<int64_t>(high) - low);
    return true;
}

int32_t CountFilters(const std::array<TBandwidth, MaxFilters> &table)
{
    for (int32_t i = 0; i < MaxFilters; ++i)
        if (table[static_cast<std::size_t>(i)].BWType < 0)
            return i;
    return MaxFilters;
}

void ClearFilterLists() { BWList1Count = BWList2Count = BWList3Count = 0; }

bool AddToFilterList(const TBandwidth &entry)
{
    std::array<TBandwidth, MaxFiltersPerType> *list = nullptr;
    int32_t *count = nullptr;
    switch (entry.BWType) {
    case FilterList::UpperSideband:
        list = &BWList1;
        count = &BWList1Count;
        break;
    case FilterList::LowerSideband:
        list = &BWList2;
        count = &BWList2Count;
        break;
    case FilterList::Symmetric:
        list = &BWList3;
        count = &BWList3Count;
        break;
    default: return false;
    }
    // The count is checked before it indexes the list. A negative or full count adds nothing.
    if (*count < 0 || *count >= MaxFiltersPerType)
        return false;
    (*list)[static_cast<std::size_t>(*count)] = entry;
    ++*count;
    return true;
}

bool ReadCorLevel(const std::string &reply, int32_t &level)
{
    const auto p = reply.find("CORL");
    if (p == std::string::npos)
        return false;
    // substr tolerates "CORL" at the very end, giving an empty text that TextToInt rejects.
    // "CORL128;" reads "128".
    return TextToInt(reply.substr(p + 4, 3), level);
}
