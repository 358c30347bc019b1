/*
 * Reads files only when they are regular and replaces files by writing a temporary copy and
 * renaming it over the old one. OpenRegularFile checks the type by path, opens without blocking
 * and checks the opened descriptor again; ReadRegularFile and ReadTextFile build on it.
 * ReplaceFile and ReplaceEntry both get a mode from ModeOf and hand over to WriteAndRename, whose
 * flush goes through syncSeam, so SetSyncFunction changes what every later replacement calls.
 */
#include "core/program/fileio.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/program/seam.h"

namespace {

// constinit makes the seam hold fdatasync from static initialisation on, before any dynamic
// initialiser could save a file.
constinit TSeam<TSyncFunction> syncSeam(&::fdatasync);

// Always returns false, so a failing step can return Fail(...) directly; a null error just drops
// the text.
bool Fail(QString *error, const QString &why)
{
    if (error)
        *error = why;
    return false;
}

QString ErrnoText(int err) { return QString::fromLocal8Bit(std::strerror(err)); }

bool IsRegular(const struct stat &st) { return S_ISREG(st.st_mode); }

}   // namespace

TFileRead OpenRegularFile(const QString &path, TUniqueFd &fd, QString *error)
{
    const QByteArray native = QFile::encodeName(path);
    struct stat st {};
    if (::stat(native.constData(), &st) != 0) {
        const int err = errno;
        // A missing last component and a missing folder on the way both count as Missing; other
        // failures such as EACCES are Error.
        if (err == ENOENT || err == ENOTDIR)
            return TFileRead::Missing;
        Fail(error, ErrnoText(err));
        return TFileRead::Error;
    }
    // Checked before opening too: opening a device can have effects of its own.
    if (!IsRegular(st)) {
        Fail(error, QStringLiteral("not a regular file"));
        return TFileRead::Error;
    }
    // Non-blocking, so a pipe put in its place meanwhile cannot hold the open.
    TUniqueFd opened(::open(native.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    // fstat on the descriptor confirms the type of what was actually opened, in case the entry was
    // swapped after the stat above.
    if (!opened.Valid() || ::fstat(opened.Get(), &st) != 0 || !IsRegular(st)) {
        Fail(error, opened.Valid() ? QStringLiteral("not a regular file") : ErrnoText(errno));
        return TFileRead::Error;
    }
    // fd changes only on success; on failure `opened` closes its descriptor when it leaves scope.
    fd = std::move(opened);
    return TFileRead::Ok;
}

TFileRead ReadRegularFile(const QString &path, qint64 maxBytes, QByteArray &data, QString *error)
{
    TUniqueFd fd;
    if (const TFileRead opened = OpenRegularFile(path, fd, error); opened != TFileRead::Ok)
        return opened;
    QByteArray bytes;
    char buffer[4096];
    while (bytes.size() < maxBytes) {
        // With maxBytes 5000 the reads ask for 4096, then 904; a limit of zero or less skips the
        // loop and gives Ok with empty data.
        const qint64 want = std::min<qint64>(qint64(sizeof buffer), maxBytes - bytes.size());
        const ssize_t n = ::read(fd.Get(), buffer, static_cast<std::size_t>(want));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            Fail(error, ErrnoText(errno));
            return TFileRead::Error;
        }
        if (n == 0)
            break;
        bytes.append(buffer, static_cast<qsizetype>(n));
    }
    // Assigned only here, so an error leaves the caller's data unchanged.
    data = bytes;
    return TFileRead::Ok;
}

bool IsPlainFile(const std::string &path)
{
    struct stat st {};
    // stat follows links, so a link to a regular file counts; any stat failure gives false.
    return ::stat(path.c_str(), &st) == 0 && IsRegular(st);
}

QString ReadTextFile(const QString &path)
{
    QByteArray bytes;
    if (ReadRegularFile(path, TextFileLimit, bytes) != TFileRead::Ok)
        return QString();
    return QString::fromUtf8(bytes);
}

namespace {

// The permissions the file at `native` has, or those a new file gets.
mode_t ModeOf(const QByteArray &native, bool followLink)
{
    struct stat old {};
    const int found = followLink ? ::stat(native.constData(), &old) : ::lstat(native.constData(), &old);
    if (found == 0 && IsRegular(old))
        return old.st_mode & 07777;
    // umask can only be read by setting it, so it is set to 0 and restored at once; a mask of 022
    // gives 0644.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// `data` in a temporary file beside `target`, flushed, then renamed over the
// entry `target` itself.
bool WriteAndRename(const QString &target, const QByteArray &data, mode_t mode, QString *error)
{
    const QFileInfo targetInfo(target);
    // The same folder keeps the rename on one file system; the name is the form IsReplaceTempName
    // recognises.
    QByteArray temp = QFile::encodeName(targetInfo.absolutePath() + QStringLiteral("/.") +
                                        targetInfo.fileName() + QStringLiteral(".save-XXXXXX"));
    TUniqueFd fd(::mkostemp(temp.data(), O_CLOEXEC));
    if (!fd.Valid())
        return Fail(error, ErrnoText(errno));
    const auto failAndRemove = [&](int err, const QString &step) {
        // After Release the descriptor is -1, so Reset closes nothing twice.
        fd.Reset();
        ::unlink(temp.constData());
        return Fail(error, step + ErrnoText(err));
    };
    // mkostemp creates the file with mode 0600, so the old or default mode is set explicitly.
    if (::fchmod(fd.Get(), mode) != 0)
        return failAndRemove(errno, QString());

    qsizetype done = 0;
    while (done < data.size()) {
        const ssize_t n =
            ::write(fd.Get(), data.constData() + done, static_cast<std::size_t>(data.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        // A write of zero bytes is reported as a full disk rather than retried.
        if (n <= 0)
            return failAndRemove(n < 0 ? errno : ENOSPC, QString());
        done += n;
    }
    // Only contents that reached the disk may replace the old file.
    if (syncSeam.Get()(fd.Get()) != 0)
        return failAndRemove(errno, QStringLiteral("flush to disk failed: "));
    // Some file systems report a failed write only here.
    if (::close(fd.Release()) != 0)
        return failAndRemove(errno, QString());
    if (::rename(temp.constData(), QFile::encodeName(target).constData()) != 0)
        return failAndRemove(errno, QString());

    // The rename itself on disk; a failure here no longer concerns the contents.
    TUniqueFd folder(
        ::open(QFile::encodeName(targetInfo.absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    // A folder that cannot be opened or synced still leaves the result true.
    if (folder.Valid())
        ::fsync(folder.Get());
    return true;
}

}   // namespace

bool ReplaceFile(const QString &path, const QByteArray &data, QString *error)
{
    // A symbolic link stays a link: its target gets the new contents.
    QString target = path;
    const QFileInfo info(path);
    // A dangling link has no canonical path, so the link entry itself is then replaced.
    if (info.isSymLink() && !info.canonicalFilePath().isEmpty())
        target = info.canonicalFilePath();
    return WriteAndRename(target, data, ModeOf(QFile::encodeName(target), true), error);
}

bool ReplaceEntry(const QString &path, const QByteArray &data, QString *error)
{
    return WriteAndRename(path, data, ModeOf(QFile::encodeName(path), false), error);
}

bool IsReplaceTempName(const QString &fileName)
{
    static const QRegularExpression pattern(QStringLiteral("^\\..+\\.save-[A-Za-z0-9]{6}$"));
    return pattern.match(fileName).hasMatch();
}

int RemoveLeftoverTempFiles(const QString &dir)
{
    int removed = 0;
    const QDir folder(dir);
    // Links are skipped, and lstat checks the entry again in case the folder changed after
    // listing.
    for (const QString &name : folder.entryList(QDir::Files | QDir::Hidden | QDir::NoSymLinks)) {
        if (!IsReplaceTempName(name))
            continue;
        const QString path = folder.filePath(name);
        struct stat st {};
        if (::lstat(QFile::encodeName(path).constData(), &st) == 0 && IsRegular(st) && QFile::remove(path))
            ++removed;
    }
    return removed;
}

TSyncFunction SetSyncFunction(TSyncFunction sync) { return syncSeam.Set(sync); }
