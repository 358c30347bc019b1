/*
 * Reads and writes receiver-state and channel-table files as the fixed-size images of TRXState and
 * TRXChannels, and lists preset names found in a directory. Reading goes through ReadImage, then
 * FromImage, then WireFieldsInRange. The caller's object is assigned only when all three succeed,
 * so on any other result it keeps its old value. Writing encodes with ToImage and passes the bytes
 * to ReplaceFile, and DefaultStateFileName builds a file name from frequency and mode.
 */
#include "core/receiver/statefiles.h"

#include <QDir>
#include <algorithm>
#include <array>
#include <cstring>
#include <memory>

#include "core/program/fileio.h"
#include "core/program/textconv.h"

namespace {

template <std::size_t N> TReadResult ReadImage(const QString &path, std::array<uint8_t, N> &image)
{
    QByteArray bytes;
    switch (ReadRegularFile(path, qint64(N), bytes)) {
    case TFileRead::Missing: return TReadResult::Missing;
    case TFileRead::Error: return TReadResult::Error;
    case TFileRead::Ok: break;
    }
    // Any byte count other than N, shorter or longer, is reported as Short.
    if (bytes.size() != qsizetype(N))
        return TReadResult::Short;
    std::memcpy(image.data(), bytes.constData(), N);
    return TReadResult::Ok;
}

template <std::size_t N> bool WriteImage(const QString &path, const std::array<uint8_t, N> &image)
{
    return ReplaceFile(path, QByteArray(reinterpret_cast<const char *>(image.data()), qsizetype(N)));
}

}   // namespace

bool WireFieldsInRange(const TRXState &s)
{
    const auto within = [](int32_t v, int32_t low, int32_t high) { return v >= low && v <= high; };
    // TuneStep must be exactly one of -1, 0, 1, 10, 100 or 1000; a value such as 5 fails.
    const bool stepOk = s.TuneStep == -1 || s.TuneStep == 0 || s.TuneStep == 1 || s.TuneStep == 10 ||
                        s.TuneStep == 100 || s.TuneStep == 1000;
    // Only these fields are checked; every other field is accepted whatever it holds.
    return within(s.FreqHz, 0, MaxFreqHz) && within(s.BFOHz, -9900, 9900) &&
           within(s.BWType, 0, FilterList::Symmetric) && within(s.BWNumber, 0, 99) &&
           within(s.AGCMode, AgcMode::Auto, AgcMode::AutoManual) &&
           within(s.AGCTime, AgcTime::Short, AgcTime::Lk11n) && stepOk;
}

TReadResult ReadStateFile(const QString &path, TRXState &state)
{
    TRXState::TImage image{};
    const TReadResult r = ReadImage(path, image);
    if (r != TReadResult::Ok)
        return r;
    const TRXState read = TRXState::FromImage(image);
    // A record with any field out of range is refused as a whole, and state is left untouched.
    if (!WireFieldsInRange(read))
        return TReadResult::Invalid;
    state = read;
    return r;
}

TReadResult ReadChannelsFile(const QString &path, TRXChannels &channels)
{
    // Channel tables are big enough to keep off the stack.
    auto image = std::make_unique<std::array<uint8_t, TRXChannels::ImageSize>>();
    const TReadResult r = ReadImage(path, *image);
    if (r != TReadResult::Ok)
        return r;
    auto read = std::make_unique<TRXChannels>(TRXChannels::FromImage(*image));
    // One bad channel rejects the whole table, so channels is never partly updated.
    for (const TRXState &channel : read->Entry)
        if (!WireFieldsInRange(channel))
            return TReadResult::Invalid;
    channels = *read;
    return r;
}

bool WriteStateFile(const QString &path, const TRXState &state) { return WriteImage(path, state.ToImage()); }

bool WriteChannelsFile(const QString &path, const TRXChannels &channels)
{
    const auto image = std::make_unique<std::array<uint8_t, TRXChannels::ImageSize>>(channels.ToImage());
    return WriteImage(path, *image);
}

QStringList PresetNames(const QStringList &fileNames)
{
    QStringList names;
    for (const QString &file : fileNames) {
        if (!file.endsWith(QLatin1String(".dat"), Qt::CaseSensitive))
            continue;
        // The suffix check is case-sensitive, so "A.DAT" is skipped. A file named just ".dat"
        // gives an empty name and is skipped too.
        const QString name = file.left(file.size() - 4);
        if (name.isEmpty())
            continue;
        const auto less = [](const QString &a, const QString &b) {
            return QString::compare(a, b, Qt::CaseInsensitive) < 0;
        };
        // names stays sorted without regard to case, so a binary search finds both the insert
        // point and any earlier name that differs only in case; the first one seen is kept.
        const auto at = std::lower_bound(names.begin(), names.end(), name, less);
        if (at != names.end() && QString::compare(*at, name, Qt::CaseInsensitive) == 0)
            continue;
        names.insert(at, name);
    }
    return names;
}

QStringList PresetNamesInDir(const QString &dir)
{
    // Name order makes the choice between names equal but for letter case repeatable.
    const QStringList files = QDir(dir).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    return PresetNames(files);
}

QString ModeFileText(int32_t mode)
{
    static const char *const texts[] = {"", "USB", "LSB", "AM", "FM", "CW", "FSK", "ISBU", "ISBL"};
    // Mode 0 and out-of-range modes both give empty text, so the default file name then ends in
    // "-.dat".
    if (mode < RxMode::AUX || mode > RxMode::ISBLower)
        return QString();
    return QString::fromLatin1(texts[mode]);
}

QString DefaultStateFileName(int32_t freqHz, int32_t mode)
{
    // Dividing by 1000.0 gives the frequency in kHz; the decimal point is then removed, so only
    // digits come before the dash.
    QString freq = QString::fromStdString(FormatFixed(freqHz / 1000.0, 9, 3)).trimmed();
    freq.remove(QLatin1Char('.'));
    return freq + QLatin1Char('-') + ModeFileText(mode) + QLatin1String(".dat");
}
