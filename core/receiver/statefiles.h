#pragma once
// The state, preset, AUX and channel files: raw record images with no header.
// Readers take one whole record from the start of the file (bytes beyond it are
// ignored) and hand it out only when it was complete and every field that goes
// to the receiver is within its range. Writers replace the file atomically, so
// a failed write leaves the previous file as it was.
#include <QString>
#include <QStringList>
#include <cstdint>

#include "core/receiver/rxstate.h"

enum class TReadResult {
    Ok,
    Missing,   // no such file
    Short,     // fewer bytes than one record
    Invalid,   // a field out of its range: a damaged file
    Error,     // not a regular file, or it could not be opened or read
};

// The fields a loaded record sends to the receiver, within what the receiver
// and the program can hold: frequency 0 .. 29,999,999 Hz, BFO -9900 .. 9900 Hz,
// filter type 0 .. 3 and number 0 .. 99, AGC mode 0 .. 2 and time 0 .. 4, tuning
// step -1, 0, 1, 10, 100 or 1000. Zero stands for "never read", as in a record
// saved before the receiver reported. The mode is not checked: a state with an
// unknown mode is restored in CW.
bool WireFieldsInRange(const TRXState &state);

// `state` / `channels` are written only when the result is Ok.
TReadResult ReadStateFile(const QString &path, TRXState &state);
TReadResult ReadChannelsFile(const QString &path, TRXChannels &channels);

// True when the new contents are in place.
bool WriteStateFile(const QString &path, const TRXState &state);
bool WriteChannelsFile(const QString &path, const TRXChannels &channels);

// Preset names from the file names of the presets folder: names ending in ".dat"
// (letter case counts) without it, sorted ignoring letter case, and a name that
// differs from one already taken only in letter case is dropped.
QStringList PresetNames(const QStringList &fileNames);
// The same for the files in `dir`.
QStringList PresetNamesInDir(const QString &dir);

// Mode text of a saved state's default name: "USB" .. "ISBL"; AUX and unknown modes give "".
QString ModeFileText(int32_t mode);
// Default name of a saved state: the frequency as the panel shows it, without blanks
// and decimal point, "-", the mode text and ".dat" (7000000 Hz in LSB: "7000000-LSB.dat").
QString DefaultStateFileName(int32_t freqHz, int32_t mode);
