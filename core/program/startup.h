#pragma once
// Start-up values: version text, the program's folders and the documentation check.
#include <functional>
#include <string>

struct TProgramVersion {
    int Major = 0, Minor = 0, Revision = 0, Build = 0;
};

// "v" + major + "." + minor + revision + " build " + build: 0.3.0.13 gives "v0.30 build 13".
std::string FormatVersion(const TProgramVersion &v);

// Fills VersionStr, AboutText, the folder globals and DocErrorMsg; creates the
// missing folders under the home folder and removes the temporary files that
// killed saves left in them. `home` ends without "/"; `docDir` is the
// documentation folder ending in "/". Returns false when the version was unreadable.
using TMakeFolder = std::function<bool(const std::string &path)>;
bool InitVersionAndFolders(const TProgramVersion *version, const std::string &home, const std::string &docDir,
                           const TMakeFolder &makeFolder = {});

// The documentation folder: OMBRIX_DOC_DIR when set (running from the build tree, tests), else the installed one.
std::string DefaultDocDir();
