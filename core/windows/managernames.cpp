/*
 * Builds the rename, copy and move target paths from plain strings, splitting a path at its last
 * "/". The copy target asks the exists callback until a free name turns up.
 */
#include "core/windows/managernames.h"

namespace ManagerNames {

std::string FolderOf(const std::string &path)
{
    const std::size_t slash = path.rfind('/');
    // With no slash the folder part is empty: "a.txt" gives "", so the target is just the typed
    // name, while "d/a.txt" gives "d/".
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string NameOf(const std::string &path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Only ".." itself is refused; "." and "..x" pass because neither holds a slash.
bool StaysInFolder(const std::string &typed) { return typed.find('/') == std::string::npos && typed != ".."; }

std::optional<std::string> RenameTarget(const std::string &selected, const std::string &typed)
{
    if (!StaysInFolder(typed))
        return std::nullopt;
    return FolderOf(selected) + typed;
}

std::optional<std::string> CopyTarget(const std::string &source, const std::string &typed,
                                      const TExists &exists)
{
    if (!StaysInFolder(typed))
        return std::nullopt;
    std::string target = FolderOf(source) + typed;
    // n counts up once per taken name. For source "d/a" and typed "new", if "d/new" and "d/a -
    // (copy 1)" both exist, the result is "d/a - (copy 2)".
    for (long n = 1; exists(target); ++n)
        target = source + " - (copy " + std::to_string(n) + ")";
    return target;
}

std::string MoveTarget(const std::string &selected, const std::string &otherFolder)
{
    return otherFolder + NameOf(selected);
}

}   // namespace ManagerNames
