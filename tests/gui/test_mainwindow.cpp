/*
 * Exercises the main window through MainWindowFixture. Each test builds the window with
 * CreateWindow and often shows it and pumps events. It then checks widgets, fixture globals such
 * as PanelState, BusyFlag, KnobRadius and the Design* arrays, the dialogs recorded in
 * dialogs.shown, and files under the temporary home. Answers are queued in dialogs.answers before
 * the call that raises the dialog. The layout tests take the design client size of 1077 by 320 as
 * their base and index Components and the Design* arrays in step. The message pane tests drive
 * LogMessage, ReplaceLastMessageLine and MSGDblClick, then compare MessageLines with what MSG
 * displays.
 */
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextLayout>
#include <QTest>

#include "tests/support/mainwindow_fixture.h"

namespace {

// Adds nothing to the fixture; it only gives these tests their own suite name.
class MainWindowTest : public MainWindowFixture {};

// Collects every file at any depth below dir, hidden ones included, so a failed start can be shown
// to have written nothing at all.
QStringList FilesUnder(const QString &dir)
{
    QStringList files;
    QDirIterator it(dir, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    return files;
}

}   // namespace

TEST_F(MainWindowTest, MissingLicenceShowsErrorAndEndsBeforeAnyFileIsWritten)
{
    // Only the manual is created, and it is empty, so the licence file is the one thing missing.
    QTemporaryDir doc;
    QFile manual(doc.path() + "/Manual-en.txt");
    ASSERT_TRUE(manual.open(QIODevice::WriteOnly));
    manual.close();
    CreateWindow(doc.path().toStdString() + "/");

    // Exactly one dialog is shown, the error, with no configuration note after it; the exit code
    // is still 0 although creation was aborted.
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_EQ(dialogs.shown[0].type, TDlgType::Error);
    EXPECT_EQ(dialogs.shown[0].title, "Error");
    EXPECT_EQ(dialogs.shown[0].text, "Manual and/or license files not found.\nCheck your installation.");
    EXPECT_TRUE(window->FormCreateAborted());
    EXPECT_TRUE(ProcessExitRequested());
    EXPECT_EQ(ProcessExitCode(), 0);
    // On failure the streamed list names every stray file.
    EXPECT_TRUE(FilesUnder(home.path()).isEmpty()) << FilesUnder(home.path()).join(", ").toStdString();
}

TEST_F(MainWindowTest, CreationGivesCaptionAndSwitchedOffState)
{
    CreateWindow();
    ASSERT_FALSE(window->FormCreateAborted());
    // Only the start of the caption is fixed; anything after the build number is not checked.
    EXPECT_TRUE(window->windowTitle().startsWith("Ombrix v0.30 build 13"));
    EXPECT_EQ(PanelState, Panel::Off);
    EXPECT_TRUE(window->LBDISPLINE1->text().isEmpty());
    EXPECT_FALSE(window->SPFREQ->isEnabled());
    EXPECT_FALSE(window->MSmeter->isEnabled());
    // The client area starts at the design size, which the resize tests below scale from.
    EXPECT_EQ(window->Client->size(), QSize(1077, 320));
    EXPECT_EQ(DesignClientWidth, 1077);
    EXPECT_EQ(DesignClientHeight, 320);
    // The knob's dot radius after creation is half the free diameter.
    EXPECT_DOUBLE_EQ(KnobRadius, (window->SHKNOB1->width() - window->SHKNOB->width()) * 0.5);
}

TEST_F(MainWindowTest, ControlsCarryTheirNames)
{
    CreateWindow();
    for (const char *name :
         {"BREM",      "BADDR",     "BFREQ",    "B0",     "B9",     "BPLMI",    "BENTER",      "BTUNEP",
          "SHKNOB1",   "SHKNOB",    "LBKHZT",   "BUSB",   "BBWP",   "MSG",      "SPRXNUM",     "SPFREQ",
          "CBXMODE",   "CBXBW",     "CBXAGC",   "SHRFG",  "SHIFG",  "LBIFGSQ",  "LBDISPLINE1", "LBDISPLINE2",
          "RXFreq10M", "RXFreqDOT", "RXFreq1H", "SHB1",   "SHB12",  "LSCALE13", "Shape2",      "PLEFT",
          "PCENTER",   "PRIGHT",    "SHSW",     "SHSWB1", "SHSWB2", "Lbnetw",   "LBMASTER"})
        EXPECT_NE(window->findChild<QWidget *>(name), nullptr) << name;
    for (const char *name : {"MExit", "MSmeter", "MSHOWC", "MENALL", "M1KHZT", "MYellow", "MMAG200"})
        EXPECT_NE(window->findChild<QAction *>(name), nullptr) << name;
    // RXFreq10M carries 10000000 and RXFreq1H carries 1. A label tag of -2, as on LSCALE[1],
    // exempts that label from font scaling, which the doubling test relies on.
    EXPECT_EQ(Tag(window->RXFreq10M), 10000000);
    EXPECT_EQ(Tag(window->RXFreq1H), 1);
    EXPECT_EQ(Tag(window->LSCALE[1]), -2);
    EXPECT_EQ(Tag(window->Shape2), -1);
}

TEST_F(MainWindowTest, FirstShowingDrawsTheSwitchedOffPanel)
{
    CreateWindow();
    window->show();
    // processEvents lets the first show and paint handling run before any state is read.
    QApplication::processEvents();
    EXPECT_TRUE(window->BREM->isEnabled());
    EXPECT_FALSE(window->BFREQ->isEnabled());
    EXPECT_FALSE(window->BUSB->isEnabled());
    EXPECT_FALSE(window->LBDISPLINE1->isVisible());
    EXPECT_FALSE(window->LBPOWER->isVisible());
    EXPECT_TRUE(window->Shape2->isVisible());
    EXPECT_TRUE(window->SHKNOB1->isVisible());
    EXPECT_TRUE(window->SHSW->isVisible());
    EXPECT_FALSE(window->SHBars[1]->isVisible());
    EXPECT_FALSE(window->MOTHER->isEnabled());
    EXPECT_TRUE(window->MSERPARMS->isEnabled());
}

TEST_F(MainWindowTest, DoublingTheWidthScalesLeftsWidthsAndFontsButNotTheScaleTicks)
{
    CreateWindow();
    window->show();
    QApplication::processEvents();
    // menu is the height the menu bar takes above Client; it is added back so that the client
    // itself gets exactly 320 rows.
    const int menu = window->height() - window->Client->height();
    // Worked example: twice the design width of 1077 is 2154, so every left edge and width should
    // double while tops and heights stay as designed.
    window->resize(2 * 1077, 320 + menu);
    QApplication::processEvents();
    ASSERT_EQ(window->Client->size(), QSize(2154, 320));

    for (int i = 0; i < window->Components.size(); ++i) {
        QWidget *c = window->Components[i];
        const std::string name = c->objectName().toStdString();
        if (c == window->SHKNOB || c == window->SHIFG)
            continue;   // the knobs' dots are placed on their circles afterwards
        EXPECT_EQ(c->x(), 2 * DesignLeft[i]) << name;
        EXPECT_EQ(c->width(), 2 * DesignWidth[i]) << name;
        EXPECT_EQ(c->y(), DesignTop[i]) << name;
        EXPECT_EQ(c->height(), DesignHeight[i]) << name;
        if (auto *l = qobject_cast<TLabel *>(c)) {
            // Labels tagged -2, the scale ticks, keep their design font height, and every other
            // label's font height doubles.
            const int expected = Tag(l) == -2 ? DesignFontHeight[i] : 2 * DesignFontHeight[i];
            EXPECT_EQ(FontHeight(l), expected) << name;
        }
    }
    // The button's own caption label is scaled as well: its 10 becomes 20.
    EXPECT_EQ(FontHeight(window->BUSB->LCaption()), 2 * 10);
    EXPECT_FALSE(BusyFlag) << "the resize gives the flag back";
}

TEST_F(MainWindowTest, NegativeFontHeightsTruncateTowardZero)
{
    CreateWindow();
    window->show();
    QApplication::processEvents();
    const int idx = static_cast<int>(window->Components.indexOf(window->LBFREQ));
    ASSERT_GE(idx, 0);
    // The design array is edited in place, so the coming resize reads -13 for LBFREQ.
    DesignFontHeight[idx] = -13;
    const int menu = window->height() - window->Client->height();
    // Worked example: 1615/1077 is about 1.4995, and -13 times that is about -19.49. Truncation
    // toward zero gives -19, where rounding down would give -20.
    window->resize(1615, 320 + menu);   // 3/2 of the design width, give or take half a pixel
    QApplication::processEvents();
    ASSERT_EQ(window->Client->width(), 1615);
    EXPECT_EQ(FontHeight(window->LBFREQ), -19);
    // After a resize the dot radius uses the other divisor.
    EXPECT_DOUBLE_EQ(KnobRadius, (window->SHKNOB1->width() - window->SHKNOB->width()) / 2.3);
}

TEST_F(MainWindowTest, ResizeWhileBusyKeepsTheFlagOfTheRunningOperation)
{
    CreateWindow();
    window->show();
    QApplication::processEvents();
    // This stands for an operation that holds the flag when the resize arrives; the resize must
    // not clear it.
    BusyFlag = true;
    window->resize(900, 300);
    QApplication::processEvents();
    EXPECT_TRUE(BusyFlag);
    // The flag is cleared again so that the shared global does not leak into later tests.
    BusyFlag = false;
}

TEST_F(MainWindowTest, ClosingTheWindowAsksLikeExit)
{
    CreateWindow();
    window->show();
    QApplication::processEvents();
    dialogs.shown.clear();   // the first start's configuration note

    dialogs.answers = {TDlgResult::No};
    // With No the close event is refused. close() then returns false, the window stays up and no
    // exit is requested.
    EXPECT_FALSE(window->close());
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_EQ(dialogs.shown[0].title, "Close program");
    EXPECT_EQ(dialogs.shown[0].text, "Really exit?");
    EXPECT_FALSE(ProcessExitRequested());
    EXPECT_TRUE(window->isVisible());

    dialogs.answers = {TDlgResult::Yes};
    // The same question answered Yes lets the close go through and requests exit with code 0.
    window->close();
    EXPECT_TRUE(ProcessExitRequested());
    EXPECT_EQ(ProcessExitCode(), 0);
}

TEST_F(MainWindowTest, ExitBeforePowerOnLeavesChannelAndStateFilesAlone)
{
    CreateWindow();
    // Both files get known content before the exit, so any rewrite would show up as a change.
    const QString chan = QString::fromStdString(ConfigDir) + "RXChan.dat";
    const QString last = QString::fromStdString(ConfigDir) + "Laststate.dat";
    for (const QString &p : {chan, last}) {
        QFile f(p);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("keep");
    }
    // Whatever the exit asks is answered No; both files must still read back exactly as written.
    dialogs.answers = {TDlgResult::No};
    window->MExitClick();
    for (const QString &p : {chan, last}) {
        QFile f(p);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), "keep") << p.toStdString();
    }
}

namespace {
// One table row: calls are passed to LogMessage in order after a clear, and lines is what
// MessageLines must then return.
struct TLogCase {
    const char *name;
    QStringList calls;
    QStringList lines;
};
}   // namespace

TEST_F(MainWindowTest, LogMessageSplitsAtLineFeeds)
{
    CreateWindow();
    // The rows set the splitting rules. A trailing line feed adds no empty line, while a leading
    // one does, and an empty call still yields one empty line. A carriage return stays inside its
    // line.
    const TLogCase cases[] = {
        {"one line feed", {"alpha\nbeta"}, {"alpha", "beta"}},
        {"trailing line feed", {"alpha\n"}, {"alpha"}},
        {"leading line feed", {"\nalpha"}, {"", "alpha"}},
        {"two line feeds", {"alpha\n\nbeta"}, {"alpha", "", "beta"}},
        {"empty text", {""}, {""}},
        {"empty then text", {"", "x"}, {"", "x"}},
        {"plain lines", {"a", "b"}, {"a", "b"}},
        {"carriage return stays in its line", {"a\rb"}, {"a\rb"}},
    };
    for (const TLogCase &c : cases) {
        // The double-click handler empties the log, so every row starts from nothing.
        window->MSGDblClick();
        for (const QString &t : c.calls)
            window->LogMessage(t);
        EXPECT_EQ(window->MessageLines(), c.lines) << c.name;
    }
}

TEST_F(MainWindowTest, LogShowsTheLastLineAndDoubleClickClears)
{
    CreateWindow();
    window->show();
    QApplication::processEvents();
    for (int i = 0; i < 200; ++i)
        window->LogMessage(QString("line %1").arg(i));
    QScrollBar *bar = window->MSG->verticalScrollBar();
    // After 200 lines the pane must be scrolled to the very bottom.
    EXPECT_EQ(bar->value(), bar->maximum());
    // A real double-click on the viewport must reach the same clearing as calling MSGDblClick
    // directly.
    QTest::mouseDClick(window->MSG->viewport(), Qt::LeftButton);
    EXPECT_TRUE(window->MessageLines().isEmpty());
    window->LogMessage("first");
    EXPECT_EQ(window->MessageLines(), QStringList{"first"});
}

TEST_F(MainWindowTest, PaneKeepsTheNewestLinesUpToItsLimit)
{
    CreateWindow();
    window->show();
    QApplication::processEvents();
    // Some lines hold a carriage return: the view shows it as a break.
    const auto line = [](int i) {
        // Such a line still counts as a single entry in MessageLines.
        return i % 7 == 0 ? QString("cr %1\rhalf").arg(i) : QString("line %1").arg(i);
    };
    // This is 2500 lines past the limit, sent 100 per call joined by line feeds, so the limit is
    // crossed many times over.
    const int total = TDE3701::MaxMessageLines + 2500;
    for (int i = 0; i < total; i += 100) {
        QStringList chunk;
        for (int j = i; j < i + 100 && j < total; ++j)
            chunk << line(j);
        window->LogMessage(chunk.join('\n'));
    }
    const QStringList lines = window->MessageLines();
    ASSERT_LE(lines.size(), TDE3701::MaxMessageLines);
    // After trimming, the kept count may lie anywhere from the limit minus MessageLinesDropped up
    // to the limit itself.
    EXPECT_GE(lines.size(), TDE3701::MaxMessageLines - TDE3701::MessageLinesDropped);
    // Only the newest lines survive: with n lines kept, the first one is line(total - n).
    EXPECT_EQ(lines.first(), line(total - static_cast<int>(lines.size())));
    EXPECT_EQ(lines.last(), line(total - 1));
    // The view holds exactly those lines, and still ends on the last one.
    EXPECT_EQ(window->MSG->toPlainText(), QString(lines.join('\n')).replace('\r', '\n'));
    QScrollBar *bar = window->MSG->verticalScrollBar();
    EXPECT_EQ(bar->value(), bar->maximum());

    // The in-place progress line still replaces the last line only.
    window->ReplaceLastMessageLine("Channel 42 of 99");
    EXPECT_EQ(window->MessageLines().last(), "Channel 42 of 99");
    EXPECT_EQ(window->MessageLines().size(), lines.size());
    // The view must end with the line before the replaced one, its carriage return shown as a
    // break, followed by the replacement text.
    EXPECT_TRUE(window->MSG->toPlainText().endsWith(QString(line(total - 2)).replace('\r', '\n') +
                                                    "\nChannel 42 of 99"));

    QTest::mouseDClick(window->MSG->viewport(), Qt::LeftButton);
    EXPECT_TRUE(window->MessageLines().isEmpty());
    EXPECT_TRUE(window->MSG->toPlainText().isEmpty());
    window->LogMessage("first");
    EXPECT_EQ(window->MessageLines(), QStringList{"first"});
}

TEST_F(MainWindowTest, LongLinesWrapAndTheLastLineStaysInView)
{
    CreateWindow();
    window->show();
    QApplication::processEvents();
    for (int i = 0; i < 40; ++i)
        window->LogMessage(QString("%1 No channels file found; consider updating channels list.").arg(i));
    QPlainTextEdit *pane = window->MSG;
    // True when the cursor rectangle at the document's end lies inside the viewport, meaning the
    // last line is on screen.
    const auto lastLineShown = [&] {
        QTextCursor end(pane->document());
        end.movePosition(QTextCursor::End);
        return pane->viewport()->rect().contains(pane->cursorRect(end));
    };
    // Wrapped at the pane's width: nothing lies beyond its right edge.
    EXPECT_GT(pane->document()->lastBlock().layout()->lineCount(), 1);
    EXPECT_EQ(pane->horizontalScrollBar()->maximum(), 0);
    EXPECT_TRUE(lastLineShown());

    const QSize sizes[] = {{900, 300}, {1400, 500}, {810, 270}, {1077, 340}};
    for (const QSize &s : sizes) {
        window->resize(s);
        // qWait gives the relayout and scrolling that follow a resize time to finish before the
        // check.
        QTest::qWait(20);
        EXPECT_TRUE(lastLineShown()) << s.width() << "x" << s.height();
    }
    // Doubling the font reflows every line, and the end must still be in view afterwards.
    FontMagnification = 200;
    window->FontMagnify();
    QTest::qWait(20);
    EXPECT_TRUE(lastLineShown()) << "magnified";

    // A pane scrolled back to read an earlier line stays there.
    pane->verticalScrollBar()->setValue(0);
    window->resize(1000, 330);
    QTest::qWait(20);
    // A pane that was not at the bottom must not be pulled back to the end by a resize.
    EXPECT_EQ(pane->verticalScrollBar()->value(), 0);
}
