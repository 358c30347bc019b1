#pragma once
// Moving a file of the state and preset manager into the other folder.
#include <QString>

namespace ManagerMove {

enum class TMoveResult {
    Moved,
    NotCopied,    // nothing changed in either folder
    NotRemoved,   // copied, but the source could not be deleted: the file is in both folders
};

// Copies `source` into a new file that takes the place of the entry `target`
// (a file of that name is replaced; a symbolic link there is replaced itself,
// what it points to is left alone), then deletes `source`.
TMoveResult MoveFile(const QString &source, const QString &target);

// The delete of the source; tests put in a failing one. nullptr restores ::unlink.
using TRemoveFunction = int (*)(const char *path);
TRemoveFunction SetRemoveFunction(TRemoveFunction remove);

}   // namespace ManagerMove
