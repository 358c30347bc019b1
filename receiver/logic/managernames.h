#pragma once
// Name rules of the state and preset manager, on plain path texts.
#include <functional>
#include <string>

namespace ManagerNames {

using TExists = std::function<bool(const std::string &path)>;

// The folder part (up to and with the last "/") and the name part of a path.
std::string FolderOf(const std::string &path);
std::string NameOf(const std::string &path);

// Rename: the typed text exactly as typed, in the selected file's folder.
std::string RenameTarget(const std::string &selected, const std::string &typed);

// Copy: the typed name, in the source's folder unless it has a folder part of
// its own; while a file of that name exists, "<source path> - (copy n)" with
// n = 1, 2, ... (always built from the source, not from the typed name).
std::string CopyTarget(const std::string &source, const std::string &typed, const TExists &exists);

// Move: the selected file's name in the other folder (ending in "/").
std::string MoveTarget(const std::string &selected, const std::string &otherFolder);

}   // namespace ManagerNames
