#pragma once
// Reading and replacing the program's own files. A read opens only a regular
// file and never blocks on a pipe or a device. A replacement is written to a
// temporary file in the same folder, flushed to disk and only then renamed over
// the old file, so the old file survives any failure, the final flush included.
#include <QByteArray>
#include <QString>
#include <string>

#include "core/program/uniquefd.h"

enum class TFileRead {
    Ok,
    Missing,   // no such file
    Error,     // not a regular file, or it could not be opened or read
};

// A regular file opened for reading: the check and the open are one, and the
// open never blocks (a pipe or a device at the path is refused, not opened).
// `fd` holds the descriptor when the result is Ok.
TFileRead OpenRegularFile(const QString &path, TUniqueFd &fd, QString *error = nullptr);

// At most `maxBytes` from the start of the file into `data` (fewer when the file
// is shorter). `data` is written only when the result is Ok.
TFileRead ReadRegularFile(const QString &path, qint64 maxBytes, QByteArray &data, QString *error = nullptr);

// A regular file is there (a symbolic link to one counts; a pipe or a device does not).
bool IsPlainFile(const std::string &path);

// The longest documentation text read; a longer file shows its beginning.
inline constexpr qint64 TextFileLimit = 4 * 1024 * 1024;
// The UTF-8 text of a documentation file; empty when it is not a regular
// file or cannot be read.
QString ReadTextFile(const QString &path);

// Replaces the contents of `path` (of the file a symbolic link points to) by
// `data`. False, with the old file as it was and no temporary file left, when
// any step fails.
bool ReplaceFile(const QString &path, const QByteArray &data, QString *error = nullptr);

// The same, but the entry `path` itself is replaced: a symbolic link there
// becomes the new file and what it pointed to is left alone.
bool ReplaceEntry(const QString &path, const QByteArray &data, QString *error = nullptr);

// Temporary files of ReplaceFile: "." + the file's name + ".save-" + six letters
// or digits, e.g. ".Config.xml.save-a8Xk2Q".
bool IsReplaceTempName(const QString &fileName);
// Removes the temporary files a killed save left in `dir`; only regular files
// whose names match the pattern above. Returns how many went.
int RemoveLeftoverTempFiles(const QString &dir);

// The final flush to disk; tests put in a failing one. nullptr restores fdatasync.
using TSyncFunction = int (*)(int fd);
TSyncFunction SetSyncFunction(TSyncFunction sync);
