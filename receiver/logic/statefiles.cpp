#include "receiver/logic/statefiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <algorithm>
#include <array>
#include <memory>

#include "receiver/logic/textconv.h"

namespace {

template <std::size_t N> TReadResult ReadImage(const QString &path, std::array<uint8_t, N> &image)
{
    const QFileInfo info(path);
    if (!info.exists())
        return TReadResult::Missing;
    // Only regular files: a folder cannot be read and a pipe could block the panel.
    if (!info.isFile())
        return TReadResult::Error;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return TReadResult::Error;
    qint64 got = 0;
    while (got < qint64(N)) {
        const qint64 r = file.read(reinterpret_cast<char *>(image.data()) + got, qint64(N) - got);
        if (r < 0)
            return TReadResult::Error;
        if (r == 0)
            break;
        got += r;
    }
    return got == qint64(N) ? TReadResult::Ok : TReadResult::Short;
}

template <std::size_t N> bool WriteImage(const QString &path, const std::array<uint8_t, N> &image)
{
    // The old file is replaced only when the whole new one is on disk.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // commit() can report success after a short write (full disk), so the
    // flush and the size on disk are checked before the file is replaced.
    if (file.write(reinterpret_cast<const char *>(image.data()), qint64(N)) != qint64(N) || !file.flush() ||
        file.size() != qint64(N)) {
        file.cancelWriting();   // the temporary file goes with the object
        return false;
    }
    return file.commit();
}

}   // namespace

TReadResult ReadStateFile(const QString &path, TRXState &state)
{
    TRXState::Image image{};
    const TReadResult r = ReadImage(path, image);
    if (r == TReadResult::Ok)
        state = TRXState::FromImage(image);
    return r;
}

TReadResult ReadChannelsFile(const QString &path, TRXChannels &channels)
{
    // Channel tables are big enough to keep off the stack.
    auto image = std::make_unique<std::array<uint8_t, TRXChannels::ImageSize>>();
    const TReadResult r = ReadImage(path, *image);
    if (r == TReadResult::Ok)
        channels = TRXChannels::FromImage(*image);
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
        const QString name = file.left(file.size() - 4);
        if (name.isEmpty())
            continue;
        const auto less = [](const QString &a, const QString &b) {
            return QString::compare(a, b, Qt::CaseInsensitive) < 0;
        };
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
    if (mode < 0 || mode > 8)
        return QString();
    return QString::fromLatin1(texts[mode]);
}

QString DefaultStateFileName(int32_t freqHz, int32_t mode)
{
    QString freq = QString::fromStdString(FormatFixed(freqHz / 1000.0, 9, 3)).trimmed();
    freq.remove(QLatin1Char('.'));
    return freq + QLatin1Char('-') + ModeFileText(mode) + QLatin1String(".dat");
}
