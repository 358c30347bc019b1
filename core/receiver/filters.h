#pragma once
// The receiver's filters as read at power-on: the details of one filter from
// its "QBCON" reply, and the per-type lists (BWList1..3) the bandwidth controls
// choose from. The lists and the table are the shared globals of globals.h.
#include <array>
#include <cstdint>
#include <string>

#include "core/receiver/rxstate.h"

inline constexpr int MaxFilters = 48;          // entries of BWTable
inline constexpr int MaxFiltersPerType = 16;   // entries of each BWList

// A filter frequency of a "QBCON" reply in kHz ("2.700K": the first "K" is
// dropped, "." is the decimal point) to Hz, truncated toward zero. False when
// the text is not a number or the value does not fit.
bool FilterKHzToHz(const std::string &field, int32_t &hz);

// Fills Position, FLow, FHigh and FOffset of `entry` from comma fields 3 to 6
// of a "QBCON" reply and sets BWHz = FHigh - FLow. Every comma counts; the
// reply ends at its first ";". False, with `entry` untouched, when one of
// those fields is missing or not a number.
bool ReadFilterDetails(const std::string &reply, TBandwidth &entry);

// Number of filters in the table: the index of the first entry whose type is
// below 0, or the table size when every entry has a type.
int32_t CountFilters(const std::array<TBandwidth, MaxFilters> &table);

// Sets the counts of BWList1, BWList2 and BWList3 to 0.
void ClearFilterLists();

// Appends a copy of `entry` to the list of its type (1 -> BWList1, 2 -> BWList2,
// 3 -> BWList3) and raises that list's count. False when the type has no list
// or the list already holds MaxFiltersPerType entries (the entry then stays
// only in BWTable).
bool AddToFilterList(const TBandwidth &entry);

// The COR/squelch level of a "QCORL" reply: the integer in the three
// characters after "CORL". False when there is no "CORL" or no number there.
bool ReadCorLevel(const std::string &reply, int32_t &level);
