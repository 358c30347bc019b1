// The state and preset manager with its rename and copy dialogs, in a
// temporary home: every operation works on the files of "States/" and
// "Channels/"; Done after managing presets rebuilds the Channels menu.
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "core/windows/managermove.h"
#include "tests/support/mainwindow_fixture.h"
#include "tests/support/scoped_override.h"
#include "windows/filelistbox.h"
#include "windows/ucopy.h"
#include "windows/umanager.h"
#include "windows/urename.h"

namespace {

// The main window is created and shown first, then the manager and its rename and copy dialogs, so
// each test gets fresh dialogs working on the temporary home's folders.
class ManagerTest : public MainWindowFixture {
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        CreateWindow();
        ASSERT_FALSE(window->FormCreateAborted());
        window->show();
        manager = std::make_unique<TUMGR>();
        rename = std::make_unique<TFNEWN>();
        copy = std::make_unique<TFCOPY>();
        dialogs.shown.clear();   // the first start's configuration message
    }
    void TearDown() override
    {
        // The dialogs are destroyed in reverse order of creation, before the base fixture's
        // teardown runs.
        copy.reset();
        rename.reset();
        manager.reset();
        MainWindowFixture::TearDown();
    }

    // StatesDir and ChannelsDir end in a separator, so file names are appended directly, as
    // TFLB->FileName() also returns.
    static QString States() { return QString::fromStdString(StatesDir); }
    static QString Channels() { return QString::fromStdString(ChannelsDir); }
    // An ASSERT inside a void helper only leaves the helper; the calling test carries on.
    static void Write(const QString &path, const QByteArray &content)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    static QByteArray Read(const QString &path)
    {
        QFile f(path);
        // A missing or unreadable file reads as "<missing>", so comparisons fail with a readable
        // value rather than an empty one.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    // Regular files only, sorted by name, which is the order the expectations are written in.
    static QStringList Files(const QString &dir) { return QDir(dir).entryList(QDir::Files, QDir::Name); }

    // What the main menu's "Manage states" / "Manage channels" do before showing the manager.
    void Open(bool channels)
    {
        manager->setWindowTitle(channels ? "Channel Manager" : "State manager");
        manager->TFLB->SetDirectory(channels ? Channels() : States());
        // Tag 1 marks the channel manager and 0 the state manager. Done rebuilds the Channels menu
        // only for tag 1, as the Done test shows.
        SetTag(manager.get(), channels ? 1 : 0);
        // Only the button that moves to the other folder is visible.
        manager->SPMOVE2CH->setVisible(!channels);
        manager->SPMOVE2ST->setVisible(channels);
        manager->show();
        // FormActivate is called by hand so that the per-activation reset runs, leaving the
        // selection buttons disabled.
        manager->FormActivate();
    }
    // Fails the current test if the name is not in the list.
    void Select(const QString &name) { ASSERT_TRUE(manager->TFLB->SelectFile(name)) << name.toStdString(); }
    QStringList Listed() const
    {
        QStringList l;
        for (int i = 0; i < manager->TFLB->count(); ++i)
            l << manager->TFLB->item(i)->text();
        return l;
    }
    QStringList ChannelCaptions() const
    {
        QStringList captions;
        for (const QAction *a : window->MChannels->actions())
            captions << a->text();
        return captions;
    }
    // The press lands at the widget's centre, so it hits the widget itself and not a neighbour.
    void Click(QWidget *w) { QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, w->rect().center()); }

    std::unique_ptr<TUMGR> manager;
    std::unique_ptr<TFNEWN> rename;
    std::unique_ptr<TFCOPY> copy;
};

TEST_F(ManagerTest, ListsTheFolderAndEnablesTheButtonsOnSelection)
{
    // The files are written in reverse order to show that the list is sorted rather than kept in
    // creation order.
    Write(States() + "b.dat", "B");
    Write(States() + "a.dat", "A");
    Open(false);
    EXPECT_EQ(Listed(), (QStringList{"a.dat", "b.dat"}));
    EXPECT_TRUE(manager->SPMOVE2CH->isVisible());
    EXPECT_FALSE(manager->SPMOVE2ST->isVisible());
    for (QToolButton *b : {manager->SPREN, manager->SPCOPY, manager->SPMOVE2CH})
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
    // Delete stays enabled without a selection; pressing it then asks nothing, as DeleteAsksFirst
    // shows.
    EXPECT_TRUE(manager->SPDEL1->isEnabled());

    Select("b.dat");
    EXPECT_EQ(manager->TFLB->FileName(), States() + "b.dat");
    for (QToolButton *b : {manager->SPREN, manager->SPCOPY, manager->SPMOVE2CH})
        EXPECT_TRUE(b->isEnabled()) << b->objectName().toStdString();
    EXPECT_FALSE(manager->SPMOVE2ST->isVisible());   // the hidden move button stays hidden

    manager->FormActivate();   // each activation starts without them
    EXPECT_FALSE(manager->SPREN->isEnabled());
}

TEST_F(ManagerTest, RenameTakesTheTypedNameInTheSameFolderAndNeverReplaces)
{
    Write(States() + "a.dat", "A");
    Write(States() + "taken.dat", "T");
    Open(false);
    Select("a.dat");
    manager->SPRENClick();
    ASSERT_TRUE(rename->isVisible());
    // The edit starts out holding the selected file's current name.
    EXPECT_EQ(rename->EDNEWN->text(), "a.dat");

    // A taken name: nothing changes, the dialog stays open.
    rename->EDNEWN->setText("taken.dat");
    Click(rename->BREN);
    // Both files keep their content, because renaming onto an existing name never overwrites it.
    EXPECT_TRUE(rename->isVisible());
    EXPECT_EQ(Read(States() + "a.dat"), "A");
    EXPECT_EQ(Read(States() + "taken.dat"), "T");

    // Exactly as typed, without ".dat"; Enter finishes the edit.
    rename->EDNEWN->setText("night net");
    // Return in the edit commits the rename just like the Rename button.
    QTest::keyClick(rename->EDNEWN, Qt::Key_Return);
    EXPECT_FALSE(rename->isVisible());
    // No extension is added: the file takes exactly the typed name, and the list is refreshed.
    EXPECT_EQ(Files(States()), (QStringList{"night net", "taken.dat"}));
    EXPECT_EQ(Read(States() + "night net"), "A");
    EXPECT_EQ(Listed(), (QStringList{"night net", "taken.dat"}));
}

TEST_F(ManagerTest, CancelledRenameRenamesNothing)
{
    Write(States() + "a.dat", "A");
    Open(false);
    Select("a.dat");
    manager->SPRENClick();
    rename->activateWindow();
    // The dialog must be the active window so that the focus really sits in the edit when Cancel
    // is clicked.
    ASSERT_TRUE(QTest::qWaitForWindowActive(rename.get()));
    rename->EDNEWN->setFocus();
    ASSERT_TRUE(rename->EDNEWN->hasFocus());
    rename->EDNEWN->setText("b.dat");
    // The click moves the focus off the edit before Cancel runs.
    Click(rename->BCANC);
    EXPECT_FALSE(rename->isVisible());
    // Losing focus does not apply the typed name, so only the original file remains.
    EXPECT_EQ(Files(States()), QStringList{"a.dat"});
}

TEST_F(ManagerTest, CopyUsesTheTypedNameOrCopySuffixesBuiltFromTheSource)
{
    Write(States() + "a.dat", "A");
    Write(States() + "b.dat", "B");
    Open(false);
    // Copy suffixes are appended to the full source path, after its extension.
    const QString src = States() + "a.dat";

    Select("a.dat");
    manager->SPCOPYClick();
    ASSERT_TRUE(copy->isVisible());
    EXPECT_EQ(copy->EDCOPYN->text(), "a.dat");
    // Worked example: the proposed name is the source's own name and is taken, so the copy becomes
    // "a.dat - (copy 1)". The next such copy finds 1 taken and uses 2.
    Click(copy->BCOPY);   // the proposed name, unchanged
    EXPECT_FALSE(copy->isVisible());
    EXPECT_EQ(Read(src + " - (copy 1)"), "A");

    Select("a.dat");
    manager->SPCOPYClick();
    Click(copy->BCOPY);
    EXPECT_EQ(Read(src + " - (copy 2)"), "A");

    Select("a.dat");
    manager->SPCOPYClick();
    copy->EDCOPYN->setText("b.dat");   // taken: from the source's path, not the typed name
    Click(copy->BCOPY);
    // Worked example: copies 1 and 2 already exist, so the taken typed name leads to copy 3, and
    // b.dat is left untouched.
    EXPECT_EQ(Read(src + " - (copy 3)"), "A");
    EXPECT_EQ(Read(States() + "b.dat"), "B");

    Select("a.dat");
    manager->SPCOPYClick();
    copy->EDCOPYN->setText("fresh.dat");
    Click(copy->BCOPY);
    // A free typed name is used exactly as typed, inside the States folder.
    EXPECT_EQ(Read(States() + "fresh.dat"), "A");

    // None of these copies raised a dialog.
    EXPECT_TRUE(dialogs.shown.isEmpty());
    EXPECT_EQ(Listed(), (QStringList{"a.dat", "a.dat - (copy 1)", "a.dat - (copy 2)", "a.dat - (copy 3)",
                                     "b.dat", "fresh.dat"}));
}

TEST_F(ManagerTest, FailedCopySaysSoAndCancelClearsTheSelection)
{
    Write(States() + "a.dat", "A");
    Open(false);
    Select("a.dat");
    manager->SPCOPYClick();
    // A folder that does not exist makes the copy fail. The error appears and the copy dialog
    // stays open for another try.
    copy->EDCOPYN->setText(home.path() + "/no such folder/x.dat");
    Click(copy->BCOPY);
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_EQ(dialogs.shown[0].text, "Copy failed");
    EXPECT_TRUE(copy->isVisible());

    // A name longer than the file system takes fails the same way.
    copy->EDCOPYN->setText(QString(300, 'x'));
    Click(copy->BCOPY);
    EXPECT_EQ(dialogs.shown.size(), 2);
    EXPECT_EQ(Files(States()), QStringList{"a.dat"});

    Click(copy->BCANC);
    EXPECT_FALSE(copy->isVisible());
    // Cancel clears the manager's selection, so the buttons that need one turn off again.
    EXPECT_TRUE(manager->TFLB->FileName().isEmpty());
    EXPECT_FALSE(manager->SPCOPY->isEnabled());
}

TEST_F(ManagerTest, MoveGoesToTheOtherFolderAndAsksBeforeReplacing)
{
    Write(States() + "a.dat", "state A");
    Write(States() + "b.dat", "state B");
    Write(Channels() + "b.dat", "preset B");
    Open(false);

    Select("a.dat");
    // The button passed in tells which way to move; SPMOVE2CH sends the state to Channels.
    manager->SPMOVEClick(manager->SPMOVE2CH);
    EXPECT_TRUE(dialogs.shown.isEmpty());   // nothing to replace: no question
    EXPECT_EQ(Read(Channels() + "a.dat"), "state A");
    EXPECT_FALSE(QFile::exists(States() + "a.dat"));
    // A move removes the source, so a.dat drops out of the list.
    EXPECT_EQ(Listed(), QStringList{"b.dat"});

    // A preset of the same name: No keeps both files as they are.
    Select("b.dat");
    dialogs.answers = {TDlgResult::No};
    manager->SPMOVEClick(manager->SPMOVE2CH);
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_EQ(dialogs.shown[0].type, TDlgType::Confirmation);
    EXPECT_EQ(dialogs.shown[0].title, "Are you sure?");
    EXPECT_EQ(dialogs.shown[0].text, "Replace file 'b.dat'?");
    EXPECT_EQ(Read(Channels() + "b.dat"), "preset B");
    EXPECT_EQ(Read(States() + "b.dat"), "state B");

    // Yes replaces the preset and removes the state.
    Select("b.dat");
    dialogs.answers = {TDlgResult::Yes};
    manager->SPMOVEClick(manager->SPMOVE2CH);
    EXPECT_EQ(Read(Channels() + "b.dat"), "state B");
    EXPECT_FALSE(QFile::exists(States() + "b.dat"));
    EXPECT_TRUE(Listed().isEmpty());

    // And back from the channel manager.
    Open(true);
    Select("a.dat");
    manager->SPMOVEClick(manager->SPMOVE2ST);
    EXPECT_EQ(Read(States() + "a.dat"), "state A");
    // After moving back, a.dat is a state again and the channel list shows only the remaining
    // preset.
    EXPECT_EQ(Listed(), QStringList{"b.dat"});

    // No selection: nothing moves, the list is refreshed all the same.
    Write(Channels() + "c.dat", "C");
    manager->TFLB->ClearSelection();
    manager->SPMOVEClick(manager->SPMOVE2ST);
    EXPECT_EQ(Listed(), (QStringList{"b.dat", "c.dat"}));
    EXPECT_FALSE(QFile::exists(States() + "c.dat"));
}

TEST_F(ManagerTest, NamesLeavingTheFolderAreRefusedByBothDialogs)
{
    // Relative names would start from the working folder: one inside the home.
    const QString work = HomePath("work/");
    ASSERT_TRUE(QDir().mkpath(work));
    // The working folder is restored when the scope ends, even after an early ASSERT, so later
    // tests do not start inside a removed home.
    struct TCurrentFolder {
        const QString saved = QDir::currentPath();
        ~TCurrentFolder() { QDir::setCurrent(saved); }
    } current;
    ASSERT_TRUE(QDir::setCurrent(work));
    // A second temporary folder gives an absolute path outside both managed folders.
    QTemporaryDir elsewhere;
    Write(States() + "a.dat", "A");
    Open(false);

    // Each name climbs above the folder, points into a subfolder or is absolute, and every one
    // must be refused.
    const QString names[] = {"../x.dat",           "../x",      "..",
                             "../States/../x.dat", "sub/x.dat", elsewhere.path() + "/x.dat"};
    for (const QString &name : names) {
        dialogs.shown.clear();
        Select("a.dat");
        manager->SPCOPYClick();
        copy->EDCOPYN->setText(name);
        Click(copy->BCOPY);
        ASSERT_EQ(dialogs.shown.size(), 1) << name.toStdString();
        EXPECT_EQ(dialogs.shown[0].text, "Copy failed") << name.toStdString();
        EXPECT_TRUE(copy->isVisible()) << name.toStdString();
        // The dialog is hidden by hand, because a refused copy leaves it open.
        copy->hide();

        // The rename dialog's failure: nothing happens, it stays open.
        Select("a.dat");
        manager->SPRENClick();
        rename->EDNEWN->setText(name);
        Click(rename->BREN);
        EXPECT_TRUE(rename->isVisible()) << name.toStdString();
        EXPECT_EQ(Read(States() + "a.dat"), "A") << name.toStdString();
        rename->hide();
    }
    EXPECT_EQ(Files(States()), QStringList{"a.dat"});
    // No file may appear anywhere a refused name could resolve to: the home, its program folder,
    // the working folder or the outside folder.
    for (const QString &dir : {HomePath(""), HomePath(".Ombrix/"), work, elsewhere.path() + "/"})
        for (const char *file : {"x.dat", "x"})
            EXPECT_FALSE(QFileInfo::exists(dir + file)) << (dir + file).toStdString();

    // Dots inside a name are only a name.
    Select("a.dat");
    manager->SPRENClick();
    rename->EDNEWN->setText("a..b.dat");
    Click(rename->BREN);
    EXPECT_FALSE(rename->isVisible());
    // "a..b.dat" contains no separator, so it stays inside States and the rename goes through.
    EXPECT_EQ(Files(States()), QStringList{"a..b.dat"});
}

TEST_F(ManagerTest, MoveOntoASymbolicLinkReplacesTheLinkNotWhatItPointsTo)
{
    QTemporaryDir outside;
    const QString kept = outside.path() + "/kept.dat";
    // asked records whether the link's target exists, which decides whether the replace question
    // is shown.
    struct Case {
        const char *what;
        QString linkTo;
        bool asked;   // the link names an existing file
    };
    // In the first case the link points to a real outside file: the question is asked, yet that
    // file keeps "outside". In the second the link dangles: nothing is asked and the missing
    // target is never created. In the third the link points back to the moved state, and the move
    // still ends as a plain file holding its content.
    const Case cases[] = {
        {"a file outside the folders", kept, true},
        {"nothing", outside.path() + "/missing.dat", false},
        {"the moved state itself", States() + "a.dat", true},
    };
    for (const Case &c : cases) {
        // Every round rebuilds the files and the link, because the previous round moved a.dat
        // away.
        Write(kept, "outside");
        Write(States() + "a.dat", "state A");
        QFile::remove(Channels() + "a.dat");
        // Any earlier link is removed first, since QFile::link does not replace an existing name.
        ASSERT_TRUE(QFile::link(c.linkTo, Channels() + "a.dat")) << c.what;
        dialogs.shown.clear();
        Open(false);
        Select("a.dat");
        manager->SPMOVEClick(manager->SPMOVE2CH);

        EXPECT_EQ(dialogs.shown.size(), c.asked ? 1 : 0) << c.what;
        // The link itself is replaced by a regular file.
        EXPECT_FALSE(QFileInfo(Channels() + "a.dat").isSymLink()) << c.what;
        EXPECT_EQ(Read(Channels() + "a.dat"), "state A") << c.what;
        EXPECT_EQ(Read(kept), "outside") << c.what;
        EXPECT_FALSE(QFileInfo::exists(outside.path() + "/missing.dat")) << c.what;
        EXPECT_FALSE(QFileInfo::exists(States() + "a.dat")) << c.what;
        EXPECT_TRUE(Listed().isEmpty()) << c.what;
    }
}

// Replacement remove function that reports failure the way remove() does, returning -1 with errno
// set.
int FailingRemove(const char *)
{
    errno = EACCES;   // as in a folder the user may not write
    return -1;
}

TEST_F(ManagerTest, MoveWhoseDeleteFailsSaysSo)
{
    Write(States() + "a.dat", "state A");
    Open(false);
    Select("a.dat");
    {
        // It is installed for this block only: the source's delete fails while the copy into
        // Channels succeeds.
        TScopedOverride<ManagerMove::TRemoveFunction, &ManagerMove::SetRemoveFunction> failing(
            &FailingRemove);
        manager->SPMOVEClick(manager->SPMOVE2CH);
    }
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_EQ(dialogs.shown[0].type, TDlgType::Warning);
    EXPECT_EQ(dialogs.shown[0].text,
              "Move failed: 'a.dat' could not be deleted here and is now in both folders.");
    // Both copies remain and the list still shows the state, matching the warning.
    EXPECT_EQ(Read(States() + "a.dat"), "state A");
    EXPECT_EQ(Read(Channels() + "a.dat"), "state A");
    EXPECT_EQ(Listed(), QStringList{"a.dat"});

    // A failed copy changes nothing and, as before, says nothing beyond the question.
    dialogs.shown.clear();
    ASSERT_TRUE(QFile::remove(Channels() + "a.dat"));
    ASSERT_TRUE(QDir(Channels()).mkdir("a.dat"));   // a folder of that name cannot be replaced
    Select("a.dat");
    // The existing name still brings up the replace question. Copying onto a folder then fails,
    // and the state is not deleted.
    manager->SPMOVEClick(manager->SPMOVE2CH);
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_EQ(dialogs.shown[0].text, "Replace file 'a.dat'?");
    EXPECT_EQ(Read(States() + "a.dat"), "state A");
    EXPECT_TRUE(QFileInfo(Channels() + "a.dat").isDir());
    EXPECT_EQ(Listed(), QStringList{"a.dat"});
}

TEST_F(ManagerTest, DeleteAsksFirst)
{
    Write(States() + "a.dat", "A");
    Open(false);
    manager->SPDELClick();   // nothing selected: nothing asked
    EXPECT_TRUE(dialogs.shown.isEmpty());

    Select("a.dat");
    dialogs.answers = {TDlgResult::No};
    Click(manager->SPDEL1);
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_EQ(dialogs.shown[0].title, "Are you sure?");
    // The question names the file without its folder.
    EXPECT_EQ(dialogs.shown[0].text, "Delete file 'a.dat'?");
    EXPECT_TRUE(QFile::exists(States() + "a.dat"));

    Select("a.dat");
    dialogs.answers = {TDlgResult::Yes};
    Click(manager->SPDEL1);
    EXPECT_FALSE(QFile::exists(States() + "a.dat"));
    EXPECT_TRUE(Listed().isEmpty());
}

TEST_F(ManagerTest, DoneRebuildsTheChannelsMenuOnlyAfterManagingPresets)
{
    // With no presets the menu holds a single placeholder entry.
    EXPECT_EQ(ChannelCaptions(), QStringList{"No channels defined"});
    Write(Channels() + "p1.dat", "P");
    Write(States() + "s1.dat", "S");

    Open(false);
    // Done from the state manager leaves the menu alone, even though a preset file now exists.
    Click(manager->BDONE);
    EXPECT_FALSE(manager->isVisible());
    EXPECT_EQ(ChannelCaptions(), QStringList{"No channels defined"});

    Open(true);
    Select("p1.dat");
    manager->SPRENClick();
    rename->EDNEWN->setText("Forty metres.dat");
    Click(rename->BREN);
    Click(manager->BDONE);
    EXPECT_FALSE(manager->isVisible());
    // The menu caption is the preset's file name without ".dat".
    EXPECT_EQ(ChannelCaptions(), QStringList{"Forty metres"});
}

TEST_F(ManagerTest, ManagerAndCopyDialogFollowTheFontMagnificationCentred)
{
    // The expected positions centre each window on the screen the manager is on.
    const QSize screen = manager->screen()->size();
    FontMagnification = 150;
    Open(false);
    // Worked example: at 150 percent the design width of 254 becomes 381, while the height of 190
    // stays.
    EXPECT_EQ(manager->width(), 381);
    EXPECT_EQ(manager->height(), 190);   // not scaled
    EXPECT_EQ(FontHeight(manager->TFLB), 19);
    EXPECT_EQ(manager->pos(), QPoint((screen.width() - 381) / 2, (screen.height() - 190) / 2));

    Write(States() + "a.dat", "A");
    manager->TFLB->UpdateFileList();
    Select("a.dat");
    manager->SPCOPYClick();
    // Worked example: the copy dialog's 320 by 54 becomes 480 by 81, with both sides scaled.
    EXPECT_EQ(copy->size(), QSize(480, 81));
    EXPECT_EQ(FontHeight(copy->EDCOPYN), 24);
    EXPECT_EQ(copy->pos(), QPoint((screen.width() - 480) / 2, (screen.height() - 81) / 2));
    copy->hide();

    // Every showing starts from the design sizes.
    FontMagnification = 100;
    // Hiding and showing again applies the current magnification afresh, so at 100 the sizes
    // return to their design values.
    manager->hide();
    manager->show();
    copy->show();
    EXPECT_EQ(manager->width(), 254);
    EXPECT_EQ(copy->size(), QSize(320, 54));
}

}   // namespace
