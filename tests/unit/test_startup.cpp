#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "core/program/globals.h"
#include "core/program/startup.h"

namespace {

void MakeFile(const QString &path)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
}

}   // namespace

TEST(Startup, VersionTextJoinsMinorAndRevision)
{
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
    EXPECT_TRUE(created.empty());
}

TEST(Startup, MissingVersionInformation)
{
    QTemporaryDir home;
    ResetSharedGlobals();
    EXPECT_FALSE(InitVersionAndFolders(nullptr, home.path().toStdString(), "/nonexistent/"));
    EXPECT_EQ(VersionStr, "No version info.");
}

TEST(Startup, DocumentationCheckNeedsBothFiles)
{
    struct Case {
        bool manual, licence, error;
    };
    for (const Case c : {Case{true, true, false}, Case{true, false, true}, Case{false, true, true},
                         Case{false, false, true}}) {
        QTemporaryDir home, doc;
        ResetSharedGlobals();
        if (c.manual)
            MakeFile(doc.path() + "/Manual-en.txt");
        if (c.licence)
            MakeFile(doc.path() + "/GPLv3/gpl-3.0.txt");
        const TProgramVersion v{0, 3, 0, 13};
        InitVersionAndFolders(&v, home.path().toStdString(), doc.path().toStdString() + "/");
        if (c.error)
            EXPECT_EQ(DocErrorMsg, "Manual and/or license files not found.\nCheck your installation.");
        else
            EXPECT_TRUE(DocErrorMsg.empty());
        EXPECT_EQ(LicenseDir, doc.path().toStdString() + "/GPLv3/");
    }
}
