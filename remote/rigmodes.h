#pragma once
// The receiver's modes as the rig-control commands see them: the panel key
// that selects each mode, the name "set_mode" takes for it and the name
// "get_mode" answers, and the filter type "set_mode" chooses with it.
#include <array>
#include <cstdint>
#include <string_view>

// The panel's mode keys (IRigHost::PressModeKey).
enum class TModeKey : int32_t { None = 0, USB = 1, LSB = 2, AM = 3, FM = 4, CW = 5, FSK = 6, ISB = 7 };

struct TRigMode {
    int32_t Mode;               // RXState.Mode
    TModeKey Key;               // the key that selects it; the ISB key toggles upper and lower
    std::string_view SetName;   // taken by "set_mode"; empty: none
    std::string_view GetName;   // answered by "get_mode"
    int32_t FilterType;         // RXState.BWType after "set_mode"
};

// Indexed by the mode number, 0 (AUX) .. 8 (ISB lower).
inline constexpr std::array<TRigMode, 9> RigModes = {{
    {0, TModeKey::None, "", "", 0},
    {1, TModeKey::USB, "USB", "USB", 1},
    {2, TModeKey::LSB, "LSB", "LSB", 2},
    {3, TModeKey::AM, "AM", "AM", 3},
    {4, TModeKey::FM, "FM", "FM", 3},
    {5, TModeKey::CW, "CW", "CW", 3},
    {6, TModeKey::FSK, "RTTY", "RTTY", 3},
    {7, TModeKey::ISB, "ISBU", "DSB", 3},
    {8, TModeKey::ISB, "ISBL", "DSB", 3},
}};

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
