#include "app/programmain.h"
#include "tests/support/mainwindow_fixture.h"

namespace {
class ProgramMainTest : public MainWindowFixture {};
}   // namespace

TEST_F(ProgramMainTest, CreatesEveryWindowInStartUpOrderMainWindowFirst)
{
    const TProgramVersion version{0, 3, 0, 13};
    InitVersionAndFolders(&version, home.path().toStdString(), OMBRIX_TEST_DOC_DIR);
    TProgramWindows w;
    CreateWindows(w);
    ASSERT_TRUE(w.main);
    EXPECT_EQ(w.main->objectName(), "DE3701");
    EXPECT_EQ(DE3701, w.main.get());
    QStringList names;
    for (const auto &win : w.windows)
        names << win->objectName() + ":" + win->metaObject()->className();
    EXPECT_EQ(names, (QStringList{"FAbout:TFAbout", "FSerParms:TFSerParms", "FGNU:TFGNU", "FMAN:TFMAN",
                                  "FADDR:TFADDR", "UMGR:TUMGR", "FNEWN:TFNEWN", "FEntTestNo:TFEntTestNo",
                                  "FCOPY:TFCOPY", "FTCP:TFTCP", "FSCAN:TFSCAN", "FRXINFO:TFRXINFO",
                                  "FCHSCAN:TFCHSCAN", "FFRSCAN:TFFRSCAN"}));
}

TEST_F(ProgramMainTest, DocumentationErrorStopsAfterTheMainWindow)
{
    const TProgramVersion version{0, 3, 0, 13};
    InitVersionAndFolders(&version, home.path().toStdString(), home.path().toStdString() + "/nodoc/");
    TProgramWindows w;
    CreateWindows(w);
    EXPECT_TRUE(w.windows.empty());
    EXPECT_TRUE(ProcessExitRequested());
    EXPECT_EQ(ProcessExitCode(), 0);
}
