/*
 * Moves a file by reading it whole, writing it over the target entry, then deleting the source
 * through a replaceable remove function. Each step returns before the next on failure, so the
 * source is only removed once the copy has succeeded.
 */
#include "core/windows/managermove.h"

#include <QFile>
#include <unistd.h>

#include "core/program/fileio.h"
#include "core/program/seam.h"

namespace ManagerMove {

namespace {

// The folders hold 124-byte records; anything far larger is not read into memory.
constexpr qint64 MaxMovedBytes = 16 * 1024 * 1024;

constinit TSeam<TRemoveFunction> removeSeam(&::unlink);

}   // namespace

TMoveResult MoveFile(const QString &source, const QString &target)
{
    QByteArray data;
    // Asking for one byte more than the limit tells a file over 16 MiB from one exactly at it. A
    // read result other than Ok also counts as not copied.
    if (ReadRegularFile(source, MaxMovedBytes + 1, data) != TFileRead::Ok || data.size() > MaxMovedBytes)
        return TMoveResult::NotCopied;
    if (!ReplaceEntry(target, data))
        return TMoveResult::NotCopied;
    // Only a nonzero return counts as a failure, as ::unlink reports it.
    if (removeSeam.Get()(QFile::encodeName(source).constData()) != 0)
        return TMoveResult::NotRemoved;
    return TMoveResult::Moved;
}

TRemoveFunction SetRemoveFunction(TRemoveFunction remove) { return removeSeam.Set(remove); }

}   // namespace ManagerMove
