#pragma once
// Name rules of the state and preset manager, on plain path texts.
#include <functional>
#include <optional>
#include <string>

namespace ManagerNames {

using TExists = std::function<bool(const std::string &path)>;

// The folder part (up to and with the last "/") and the name part of a path.
std::string FolderOf(const std::string &path);
std::string NameOf(const std::string &path);

// A name the manager writes under: one that stays in the folder it is given
// for, so neither a path separator nor "..". Anything else is the user's choice.
bool StaysInFolder(const std::string &typed);

// Rename: the typed text exactly as typed, in the selected file's folder;
// nothing for a name that would leave the folder.
std::optional<std::string> RenameTarget(const std::string &selected, const std::string &typed);

// Copy: the typed name in the source's folder (nothing for a name that would
// leave it); while a file of that name exists, "<source path> - (copy n)" with
// n = 1, 2, ... (always built from the source, not from the typed name).
std::optional<std::string> CopyTarget(const std::string &source, const std::string &typed,
                                      const TExists &exists);

// Move: the selected file's name in the other folder (ending in "/").
std::string MoveTarget(const std::string &selected, const std::string &otherFolder);

}   // namespace ManagerNames
