/*
 * Checks start-up: the version text, creation of the config folder and its subfolders, the result
 * when no version is given, and the test that the manual and licence texts are regular files.
 * InitVersionAndFolders fills shared globals such as ConfigDir, VersionStr, AboutText, DocErrorMsg
 * and LicenseDir. Each test therefore calls ResetSharedGlobals first, so values from an earlier
 * test stay out of its checks. An optional callback makes each folder, which lets a test record
 * the paths in order.
 */
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "core/program/globals.h"
#include "core/program/startup.h"

namespace {

// An ASSERT in a helper returns only from the helper: a failed open marks the test failed, but the
// caller carries on.
void MakeFile(const QString &path)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
}

}   // namespace

TEST(Startup, VersionTextJoinsMinorAndRevision)
{
    // The middle two fields are joined as text after the dot, so 12 and 4 give "v1.124", with no
    // padding or separator.
    EXPECT_EQ(FormatVersion({0, 3, 0, 13}), "v0.30 build 13");
    EXPECT_EQ(FormatVersion({1, 12, 4, 0}), "v1.124 build 0");
}

TEST(Startup, FoldersAreCreatedConfigFirstThenStatesBandScansChannels)
{
    QTemporaryDir home, doc;
    ResetSharedGlobals();
    std::vector<std::string> created;
    const TProgramVersion v{0, 3, 0, 13};
    InitVersionAndFolders(&v, home.path().toStdString(), doc.path().toStdString() + "/",
                          [&](const std::string &p) {
                              created.push_back(p);
                              return QDir().mkdir(QString::fromStdString(p));
                          });
    const std::string base = home.path().toStdString() + "/.Ombrix/";
    // The config folder comes first because the three subfolders are made inside it, so it has to
    // exist before them.
    EXPECT_EQ(created,
              (std::vector<std::string>{base, base + "States/", base + "BandScans/", base + "Channels/"}));
    EXPECT_EQ(ConfigDir, base);
    EXPECT_TRUE(QDir(QString::fromStdString(ChannelsDir)).exists());
    EXPECT_EQ(VersionStr, "v0.30 build 13");
    EXPECT_EQ(AboutText.rfind("v0.30 build 13\n", 0), 0u);

    // Second start: nothing left to create.
    created.clear();
    InitVersionAndFolders(&v, home.path().toStdString(), doc.path().toStdString() + "/",
                          [&](const std::string &p) {
                              created.push_back(p);
                              return true;
                          });
    // All four folders exist from the first run, so no path is passed to the callback again.
    EXPECT_TRUE(created.empty());
}

TEST(Startup, MissingVersionInformation)
{
    QTemporaryDir home;
    ResetSharedGlobals();
    // Without a version record the call returns false and the version text takes a fixed fallback.
    EXPECT_FALSE(InitVersionAndFolders(nullptr, home.path().toStdString(), "/nonexistent/"));
    EXPECT_EQ(VersionStr, "No version info.");
}

// A pipe or a device where a text should be counts as missing: reading it
// would hold the start-up for ever or never end.
TEST(Startup, DocumentationCheckNeedsBothFilesAsRegularFiles)
{
    enum TKind { Plain, Missing, Pipe, DeviceLink };
    const auto make = [](TKind kind, const QString &path) {
        QDir().mkpath(QFileInfo(path).path());
        switch (kind) {
        case Plain: MakeFile(path); break;
        case Missing: break;
        case Pipe: ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0); break;
        // A link to /dev/zero has an ordinary file name but reads without end, so it is judged by
        // what it points to.
        case DeviceLink: ASSERT_TRUE(QFile::link("/dev/zero", path)); break;
        }
    };
    struct Case {
        TKind manual, licence;
    };
    const Case cases[] = {{Plain, Plain},      {Plain, Missing},    {Missing, Plain},
                          {Missing, Missing},  {Pipe, Plain},       {Plain, Pipe},
                          {DeviceLink, Plain}, {Plain, DeviceLink}, {Pipe, DeviceLink}};
    for (const Case c : cases) {
        // The kinds print as numbers, for example "2/0" for a pipe as manual and a plain licence.
        SCOPED_TRACE(std::to_string(c.manual) + "/" + std::to_string(c.licence));
        QTemporaryDir home, doc;
        ResetSharedGlobals();
        make(c.manual, doc.path() + "/Manual-en.txt");
        make(c.licence, doc.path() + "/GPLv3/gpl-3.0.txt");
        const TProgramVersion v{0, 3, 0, 13};
        InitVersionAndFolders(&v, home.path().toStdString(), doc.path().toStdString() + "/");
        if (c.manual == Plain && c.licence == Plain)
            EXPECT_TRUE(DocErrorMsg.empty());
        else
            EXPECT_EQ(DocErrorMsg, "Manual and/or license files not found.\nCheck your installation.");
        // The licence folder is set whether or not the files were found.
        EXPECT_EQ(LicenseDir, doc.path().toStdString() + "/GPLv3/");
    }
}
