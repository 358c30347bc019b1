// Every auxiliary window of this module shown at 100 % and 200 % font
// magnification: each named control is visible, has room and lies inside its
// window. With OMBRIX_SCREENSHOT_DIR set, each window is also saved as a picture.
#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <gtest/gtest.h>

#include "app/programmain.h"
#include "tests/support/mainwindow_fixture.h"
#include "tests/support/scoped_override.h"
#include "tests/support/screenshot.h"
#include "windows/filelistbox.h"
#include "windows/stringgrid.h"
#include "windows/uabout.h"
#include "windows/ucopy.h"
#include "windows/ugnu.h"
#include "windows/uman.h"
#include "windows/umanager.h"
#include "windows/urename.h"
#include "windows/urxaddr.h"
#include "windows/urxinfo.h"
#include "windows/userparms.h"
#include "windows/utcp.h"
#include "windows/windowplace.h"

namespace {

// One auxiliary window, found by object name, with the child controls checked in it; a designWidth
// of 0 skips the width check.
struct TWalkCase {
    const char *window;
    QStringList controls;
    int designWidth = 0;   // for the windows that follow the font magnification
};

const QList<TWalkCase> &Cases()
{
    static const QList<TWalkCase> cases{
        {"UMGR", {"TFLB", "SPREN", "SPCOPY", "SPMOVE2CH", "SPDEL1", "BDONE"}, 254},
        {"FNEWN", {"EDNEWN", "BREN", "BCANC"}},
        {"FCOPY", {"EDCOPYN", "BCOPY", "BCANC"}, 320},
        {"FSerParms",
         {"LBPORT",     "CBPORT", "LBSPEED",    "CBSPEED",       "LBPARITY",  "CBPARITY", "LBPROTOCOL",
          "CBPROTOCOL", "LBLCC",  "CBLCC",      "LBCRC",         "CBCRC",     "LBNADCH",  "CBNADCH",
          "LBNRX",      "CBNRX",  "LBRXCONFIG", "SGRXADDRESSES", "CBWAITCTS", "BOK",      "BCANCEL"}},
        {"FTCP", {"EDADDPORT", "BOK"}},
        {"FRXINFO", {"MEMRXINFO", "BCLOSE"}},
        {"FAbout", {"Image1", "Label1", "Label2", "LVersion", "Ltranslator", "Button1"}},
        {"FGNU", {"GNUmemo", "Button1"}, 620},
        {"FMAN", {"MANMEMO", "Button1"}, 668},
        {"FADDR", {"SPRXADD", "BOK"}},
    };
    return cases;
}

class WindowWalkTest : public MainWindowFixture {
protected:
    // Linear search by object name over the created windows; null when none matches, which the
    // tests assert against.
    QWidget *Window(const char *name)
    {
        for (const auto &w : windows.Windows)
            if (w->objectName() == QLatin1String(name))
                return w.get();
        return nullptr;
    }
    TProgramWindows windows;
};

TEST_F(WindowWalkTest, EveryControlShowsInsideItsWindowAt100And200Percent)
{
    const TProgramVersion version{0, 3, 0, 13};
    InitVersionAndFolders(&version, home.path().toStdString(), OMBRIX_TEST_DOC_DIR);
    // Three state files so that the manager's file list has entries to show.
    for (const char *name : {"7000000-USB.dat", "14200000-LSB.dat", "Net night.dat"}) {
        QFile f(QString::fromStdString(StatesDir) + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(124, '\0'));
    }
    CreateWindows(windows);
    ASSERT_TRUE(windows.Main);
    windows.Main->show();
    UMGR->TFLB->SetDirectory(QString::fromStdString(StatesDir));
    FCOPY->EDCOPYN->setText("7000000-USB.dat");
    FNEWN->EDNEWN->setText("7000000-USB.dat");
    FTCP->EDADDPORT->setText("127.0.0.1:4538");
    FRXINFO->MEMRXINFO->setPlainText("Receiver ID    : DE3701/123456\nReceiver model : DE3701\n\n"
                                     "TYPE  NUMBER  POS     fLOW   fHIGH  fOFFSET  BANDWIDTH\n"
                                     " USB       1    1    0.30k   2.70k    1.50k    2.40k\n");
    // Three receivers with addresses 11 to 13 give the parameter dialog's address grid rows; saved
    // because that dialog reads the file when shown.
    CommParms.NumAddrChars = 2;
    CommParms.NumRX = 3;
    CommParms.RXAddr[1] = 11;
    CommParms.RXAddr[2] = 12;
    CommParms.RXAddr[3] = 13;
    windows.Main->SaveConfig();

    for (const int percent : {100, 200}) {
        FontMagnification = percent;
        windows.Main->SaveConfig();   // the parameter dialog reads the file again when shown
        for (const TWalkCase &c : Cases()) {
            QWidget *w = Window(c.window);
            ASSERT_TRUE(w) << c.window;
            w->show();
            QApplication::processEvents();
            if (c.designWidth) {
                // As magnified, but no wider than the screen has room for with the frame.
                const int room = ScreenAreaOf(w).width() - (w->frameGeometry().width() - w->width());
                EXPECT_EQ(w->width(), std::min(c.designWidth * percent / 100, room)) << c.window;
            }
            for (const QString &control : c.controls) {
                auto *child = w->findChild<QWidget *>(control);
                ASSERT_TRUE(child) << c.window << "." << control.toStdString();
                EXPECT_TRUE(child->isVisible()) << c.window << "." << control.toStdString();
                // Each control must be at least one line of its own font high.
                EXPECT_GE(child->height(), child->fontMetrics().height())
                    << c.window << "." << control.toStdString() << " at " << percent;
                // The control's rectangle in window coordinates must lie inside the window, so
                // nothing is cut off at its edges.
                const QRect inside = QRect(child->mapTo(w, QPoint(0, 0)), child->size());
                EXPECT_TRUE(w->rect().contains(inside))
                    << c.window << "." << control.toStdString() << " at " << percent;
            }
            Screenshot(w, QStringLiteral("%1-%2.png").arg(c.window).arg(percent));
            w->hide();
        }
    }
}

TEST_F(WindowWalkTest, EveryWindowOpensInsideTheScreenWithTheMainWindowAtItsTop)
{
    const TProgramVersion version{0, 3, 0, 13};
    InitVersionAndFolders(&version, home.path().toStdString(), OMBRIX_TEST_DOC_DIR);
    CreateWindows(windows);
    ASSERT_TRUE(windows.Main);
    windows.Main->show();
    QApplication::processEvents();

    // The second area leaves 27 pixels at the top of a 1280 by 720 screen.
    const QRect areas[] = {{0, 0, 1280, 720}, {0, 27, 1280, 693} /* a panel along the top */};
    for (const QRect &area : areas) {
        // The screen area seen by the windows is replaced with this one for this iteration.
        TScopedOverride<QRect, &SetScreenAreaOverride> screen(area);
        windows.Main->move(area.topLeft());
        for (const int percent : {100, 200}) {
            FontMagnification = percent;
            windows.Main->SaveConfig();   // the parameter dialog reads the file again when shown
            for (const auto &w : windows.Windows) {
                if (w->objectName() == QLatin1String("FADDR"))
                    continue;   // nothing in the program shows it
                w->show();
                QApplication::processEvents();
                // The whole frame, title bar included, must lie inside the screen area.
                EXPECT_TRUE(area.contains(w->frameGeometry()))
                    << w->objectName().toStdString() << " at " << percent << "%: " << w->frameGeometry().x()
                    << "," << w->frameGeometry().y() << " " << w->frameGeometry().width() << "x"
                    << w->frameGeometry().height() << " in " << area.width() << "x" << area.height() << "+"
                    << area.y();
                w->hide();
            }
        }
    }
}

}   // namespace
