#pragma once
// The receiver's modes as the rig-control commands see them: the panel key
// that selects each mode, the name "set_mode" takes for it and the name
// "get_mode" answers, and the filter type "set_mode" chooses with it.
#include <array>
#include <cstdint>
#include <string_view>

#include "core/receiver/rxstate.h"

// The panel's mode keys (IRigHost::PressModeKey).
enum class TModeKey : int32_t { None = 0, USB = 1, LSB = 2, AM = 3, FM = 4, CW = 5, FSK = 6, ISB = 7 };

struct TRigMode {
    int32_t Mode;               // RXState.Mode
    TModeKey Key;               // the key that selects it; the ISB key toggles upper and lower
    std::string_view SetName;   // taken by "set_mode"; empty: none
    std::string_view GetName;   // answered by "get_mode"
    int32_t FilterType;         // RXState.BWType after "set_mode"
};

// Indexed by the mode number, RxMode::AUX .. RxMode::ISBLower.
inline constexpr std::array<TRigMode, 9> RigModes = {{
    {RxMode::AUX, TModeKey::None, "", "", 0},
    {RxMode::USB, TModeKey::USB, "USB", "USB", FilterList::UpperSideband},
    {RxMode::LSB, TModeKey::LSB, "LSB", "LSB", FilterList::LowerSideband},
    {RxMode::AM, TModeKey::AM, "AM", "AM", FilterList::Symmetric},
    {RxMode::FM, TModeKey::FM, "FM", "FM", FilterList::Symmetric},
    {RxMode::CW, TModeKey::CW, "CW", "CW", FilterList::Symmetric},
    {RxMode::FSK, TModeKey::FSK, "RTTY", "RTTY", FilterList::Symmetric},
    {RxMode::ISBUpper, TModeKey::ISB, "ISBU", "DSB", FilterList::Symmetric},
    {RxMode::ISBLower, TModeKey::ISB, "ISBL", "DSB", FilterList::Symmetric},
}};
static_assert(
    [] {
        for (std::size_t i = 0; i < RigModes.size(); ++i)
            if (RigModes[i].Mode != int32_t(i))
                return false;
        return true;
    }(),
    "RigModes is indexed by the mode number");

// The mode "set_mode" names, or nullptr.
inline const TRigMode *FindRigMode(std::string_view setName)
{
    for (const TRigMode &m : RigModes)
        if (!setName.empty() && m.SetName == setName)
            return &m;
    return nullptr;
}

// The entry of a mode number, or nullptr outside 0 .. 8.
inline const TRigMode *RigModeOf(int32_t mode)
{
    return mode >= 0 && mode < int32_t(RigModes.size()) ? &RigModes[std::size_t(mode)] : nullptr;
}
