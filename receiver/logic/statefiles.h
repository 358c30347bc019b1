#pragma once
// The state, preset, AUX and channel files: raw record images with no header.
// Readers take one whole record from the start of the file (bytes beyond it are
// ignored) and hand it out only when it was complete. Writers replace the file
// atomically, so a failed write leaves the previous file as it was.
#include <QString>
#include <QStringList>
#include <cstdint>

#include "receiver/logic/rxstate.h"

enum class TReadResult {
    Ok,
    Missing,   // no such file
    Short,     // fewer bytes than one record
    Error,     // could not be opened or read
};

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
