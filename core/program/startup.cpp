#include "core/program/startup.h"

#include <QDir>
#include <QFileInfo>
#include <cstdlib>

#include "core/program/fileio.h"
#include "core/program/globals.h"

std::string FormatVersion(const TProgramVersion &v)
{
    return "v" + std::to_string(v.Major) + "." + std::to_string(v.Minor) + std::to_string(v.Revision) +
           " build " + std::to_string(v.Build);
}

std::string DefaultDocDir()
{
    if (const char *env = std::getenv("OMBRIX_DOC_DIR"); env && *env) {
        std::string d = env;
        if (d.back() != '/')
            d += '/';
        return d;
    }
    return "/usr/share/doc/ombrix/";
}

bool InitVersionAndFolders(const TProgramVersion *version, const std::string &home, const std::string &docDir,
                           const TMakeFolder &makeFolder)
{
    VersionStr = version ? FormatVersion(*version) : "No version info.";
    AboutText = VersionStr + "\n" + "Remote control for the DE3701 HF receiver.";

    std::string h = home;
    if (h.empty() || h.back() != '/')
        h += '/';
    ConfigDir = h + ".Ombrix/";
    StatesDir = ConfigDir + "States/";
    ChannelsDir = ConfigDir + "Channels/";
    BandScansDir = ConfigDir + "BandScans/";
    DocDir = docDir;
    LicenseDir = docDir + "GPLv3/";

    // One level each; ConfigDir first so that its sub-folders can follow.
    for (const std::string *dir : {&ConfigDir, &StatesDir, &BandScansDir, &ChannelsDir}) {
        const QString d = QString::fromStdString(*dir);
        if (QFileInfo(d).isDir())
            continue;
        if (makeFolder)
            makeFolder(*dir);
        else
            QDir().mkdir(d);
    }

    // A save killed half-way leaves its temporary file; the file it was to
    // replace is intact, so the leftover is of no use.
    for (const std::string *dir : {&ConfigDir, &StatesDir, &BandScansDir, &ChannelsDir})
        RemoveLeftoverTempFiles(QString::fromStdString(*dir));

    DocErrorMsg.clear();
    // A pipe or a device in their place would hold the windows that read them.
    if (!IsPlainFile(DocDir + "Manual-en.txt") || !IsPlainFile(LicenseDir + "gpl-3.0.txt"))
        DocErrorMsg = "Manual and/or license files not found.\nCheck your installation.";
    return version != nullptr;
}
