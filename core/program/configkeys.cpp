/*
 * Reads, writes and defaults the configuration values from one ordered table of keys. Each entry
 * pairs a section and key name with a typed key object. That object knows which member of
 * TConfigValues it fills, the value a read falls back to, and its default, which may keep the
 * current value or, for the window edges, centre the window. ReadConfigValues, WriteConfigValues
 * and SetConfigDefaults each walk the table in order with std::visit, so a key that depends on
 * others must come after them.
 */
#include "core/program/configkeys.h"

#include <algorithm>
#include <type_traits>
#include <variant>
#include <vector>

#include "core/rigctl/serverconfig.h"

namespace {

// The root element that WriteConfigValues clears before writing every key anew.
const QString Root = QStringLiteral("OmbrixConfig");
const char *const Comms = "CommsSetup";
const char *const Program = "ProgramConfig";

using TValues = TConfigValues;

// The defaults leave the value in force.
struct TKept {};
// A default of Kept makes SetDefault leave the field untouched.
constexpr TKept Kept;

// The window edge that centres a window of the default size on the screen.
enum class TCentred { Across, Down };

struct TScreen {
    int Width, Height;
};

// One key of a type: where its value is held, its read default and its default.
template <class T, class D, class Default = std::variant<TKept, D>> struct TKeyOf {
    T TValues::*Field;
    D ReadDefault;
    Default Defaults;

    // A missing or unconvertible key takes ReadDefault. A port is read as a 32-bit integer and
    // narrowed, keeping the low 16 bits: 70000 in the file becomes 70000 - 65536 = 4464.
    void Read(const TXMLConfig &cfg, const char *section, const char *name, TValues &v) const
    {
        if constexpr (std::is_same_v<T, std::string>)
            v.*Field = cfg.GetValue(section, name, ReadDefault).toStdString();
        else if constexpr (std::is_same_v<T, uint16_t>)
            v.*Field = static_cast<uint16_t>(cfg.GetValue(section, name, int32_t{ReadDefault}));
        else
            v.*Field = cfg.GetValue(section, name, ReadDefault);
    }

    // Ports are written widened to 32 bits and strings through QString, so they read back with the
    // same conversions Read uses.
    void Write(TXMLConfig &cfg, const char *section, const char *name, const TValues &v) const
    {
        if constexpr (std::is_same_v<T, std::string>)
            cfg.SetValue(section, name, QString::fromStdString(v.*Field));
        else if constexpr (std::is_same_v<T, uint16_t>)
            cfg.SetValue(section, name, int32_t{v.*Field});
        else
            cfg.SetValue(section, name, v.*Field);
    }

    // A plain default is assigned and Kept does nothing. TCentred, possible only for integer keys,
    // uses the width and height already in v, so it must run after them. With a 1920 x 1080 screen
    // and the default 1109 x 320 window, left is (1920 - 1109) / 2 = 405 and top is (1080 - 320) /
    // 2 = 380; a screen narrower than the window gives a negative edge.
    void SetDefault(TValues &v, TScreen screen) const
    {
        if (const auto *value = std::get_if<D>(&Defaults))
            v.*Field = *value;
        else if constexpr (std::is_same_v<Default, std::variant<TKept, D, TCentred>>) {
            if (const auto *centred = std::get_if<TCentred>(&Defaults))
                v.*Field = *centred == TCentred::Across ? (screen.Width - v.MainWindowWidth) / 2
                                                        : (screen.Height - v.MainWindowHeight) / 2;
        }
    }
};

using TTextKey = TKeyOf<std::string, const char *>;
using TIntKey = TKeyOf<int32_t, int32_t, std::variant<TKept, int32_t, TCentred>>;
using TFlagKey = TKeyOf<bool, bool>;
using TPortKey = TKeyOf<uint16_t, uint16_t>;

// RXAddressKey(3) gives "RX3Address".
QString RXAddressKey(int i) { return QStringLiteral("RX%1Address").arg(i); }

// "RX1Address" .. one key per receiver on the line, present only while there
// are address characters; a missing one reads as the receiver's own number.
struct TAddressKeys {
    // Relies on NumRX and NumAddrChars having been read first. A count of -1 or 100 becomes 1,
    // while a count of 0 stays and reads no addresses. A missing address key reads as the
    // receiver's own number, so receiver 3 falls back to address 3. Addresses beyond NumRX keep
    // their previous values.
    void Read(const TXMLConfig &cfg, const char *section, const char *, TValues &v) const
    {
        // 0 is kept as read, for the save to report; what cannot be served becomes 1.
        if (v.NumRX < 0 || v.NumRX > ConfigMaxRX)
            v.NumRX = 1;
        if (v.NumAddrChars > 0)
            for (int i = 1; i <= v.NumRX; ++i)
                v.RXAddr[static_cast<std::size_t>(i)] = cfg.GetValue(section, RXAddressKey(i), int32_t{i});
    }

    // Capping at ConfigMaxRX keeps the loop to receivers 1..99 whatever NumRX holds. With no
    // address characters no address key is written, and since the file is cleared first, none
    // remain in it.
    void Write(TXMLConfig &cfg, const char *section, const char *, const TValues &v) const
    {
        if (v.NumAddrChars > 0)
            for (int i = 1; i <= std::min(v.NumRX, ConfigMaxRX); ++i)
                cfg.SetValue(section, RXAddressKey(i), v.RXAddr[static_cast<std::size_t>(i)]);
    }

    // Only receiver 1's address is reset; the others stay as they were.
    void SetDefault(TValues &v, TScreen) const { v.RXAddr[1] = 1; }
};

// Name is passed to the key's Read and Write; the address keys ignore it and build their own names
// with RXAddressKey.
struct TConfigKey {
    const char *Section;
    const char *Name;
    std::variant<TTextKey, TIntKey, TFlagKey, TPortKey, TAddressKeys> Key;
};

TConfigKey Text(const char *section, const char *name, std::string TValues::*field, const char *readDefault,
                std::variant<TKept, const char *> defaults)
{
    return {section, name, TTextKey{field, readDefault, defaults}};
}

TConfigKey Int(const char *section, const char *name, int32_t TValues::*field, int32_t readDefault,
               std::variant<TKept, int32_t, TCentred> defaults)
{
    return {section, name, TIntKey{field, readDefault, defaults}};
}

TConfigKey Flag(const char *section, const char *name, bool TValues::*field, bool readDefault,
                std::variant<TKept, bool> defaults)
{
    return {section, name, TFlagKey{field, readDefault, defaults}};
}

TConfigKey Port(const char *section, const char *name, uint16_t TValues::*field, uint16_t readDefault,
                std::variant<TKept, uint16_t> defaults)
{
    return {section, name, TPortKey{field, readDefault, defaults}};
}

// In the order of the file. The address keys come after the count and the
// address characters they depend on, the window's edges after its size.
const std::vector<TConfigKey> &Keys()
{
    // Where the read default and the default differ, a file missing a key and a reset give
    // different values: SerialPortParity reads as 0 but defaults to 1.
    static const std::vector<TConfigKey> keys = {
        // section, key, held in, read default, defaults
        Text(Comms, "SerialPortName", &TValues::PortName, "ttyS0", "/dev/ttyS0"),
        Int(Comms, "SerialPortSpeed", &TValues::Speed, 9600, 9600),
        Int(Comms, "SerialPortParity", &TValues::Parity, 0, 1),
        Int(Comms, "SerialPortProtocol", &TValues::Protocol, 0, 1),
        Flag(Comms, "WaitCTSinRTSProtocol", &TValues::WaitCTS, false, Kept),
        Int(Comms, "NumLCCChars", &TValues::NumLCCChars, 0, 0),
        Int(Comms, "NumAddrChars", &TValues::NumAddrChars, 0, 0),
        Flag(Comms, "CRCEnabled", &TValues::CRCEnabled, false, false),
        Int(Comms, "NumRX", &TValues::NumRX, 1, 1),
        {Comms, "RX%dAddress", TAddressKeys{}},
        Int(Comms, "CurrentRXNumber", &TValues::CurrentRXNumber, 1, 1),

        Flag(Program, "ShowMeter", &TValues::ShowMeter, false, true),
        Flag(Program, "MeterMode", &TValues::MeterMode, false, true),
        Flag(Program, "ShowHamlibCmds", &TValues::ShowHamlibCmds, false, Kept),
        Flag(Program, "ShowRXCmds", &TValues::ShowRXCmds, false, Kept),
        Flag(Program, "EnableAllCmds", &TValues::EnableAllCmds, false, Kept),
        Flag(Program, "ContinuousBITE", &TValues::ContinuousBITE, true, Kept),
        Text(Program, "LCDColor", &TValues::LCDColor, "yellow", "yellow"),
        Int(Program, "HzPerTurn", &TValues::HzPerTurn, 1000, Kept),
        Flag(Program, "UseProgramChannels", &TValues::UseProgramChannels, false, false),
        Int(Program, "FontMagnification", &TValues::FontMagnification, 100, Kept),
        Flag(Program, "MagnifyAllFonts", &TValues::MagnifyAllFonts, false, Kept),
        Flag(Program, "LockRXInRemote", &TValues::LockRXInRemote, true, true),
        Int(Program, "RFAmplifier", &TValues::RFAmplifier, 0, 0),
        Flag(Program, "RestoreStateAfterScan", &TValues::RestoreStateAfterScan, false, Kept),
        Int(Program, "MainWindowWidth", &TValues::MainWindowWidth, 1077, 1109),
        Int(Program, "MainWindowHeight", &TValues::MainWindowHeight, 371, 320),
        Int(Program, "MainWindowLeft", &TValues::MainWindowLeft, 0, TCentred::Across),
        Int(Program, "MainWindowTop", &TValues::MainWindowTop, 0, TCentred::Down),
        Text(Program, "TCPServerHost", &TValues::TCPServerHost, DefaultTCPServerHost, Kept),
        Port(Program, "TCPServerPort", &TValues::TCPServerPort, DefaultTCPServerPort, Kept),
    };
    return keys;
}

}   // namespace

QString ConfigFileVersion() { return QStringLiteral("1"); }

QString ConfigVersionOf(const TXMLConfig &cfg)
{
    return cfg.GetValue(QString(), QStringLiteral("ConfigVersion"), QString());
}

void ReadConfigValues(const TXMLConfig &cfg, TConfigValues &values)
{
    for (const TConfigKey &k : Keys())
        std::visit([&](const auto &key) { key.Read(cfg, k.Section, k.Name, values); }, k.Key);
    // Checked after the whole table, since NumRX is known only then: with NumRX 2 a stored
    // receiver 5 becomes 1, and with NumRX 0 every number becomes 1.
    if (values.CurrentRXNumber < 1 || values.CurrentRXNumber > values.NumRX)
        values.CurrentRXNumber = 1;
}

void WriteConfigValues(TXMLConfig &cfg, const TConfigValues &values)
{
    cfg.Clear(Root);
    cfg.SetValue(QString(), "ConfigVersion", ConfigFileVersion());
    for (const TConfigKey &k : Keys())
        std::visit([&](const auto &key) { key.Write(cfg, k.Section, k.Name, values); }, k.Key);
}

void SetConfigDefaults(TConfigValues &values, int screenWidth, int screenHeight)
{
    // The window's edges come after its size in the table: they centre the default size.
    for (const TConfigKey &k : Keys())
        std::visit([&](const auto &key) { key.SetDefault(values, {screenWidth, screenHeight}); }, k.Key);
}
