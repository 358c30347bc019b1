// The program's message boxes as the user answers them: real QMessageBoxes,
// answered through the keyboard, the window's close and the buttons.
#include <QAbstractButton>
#include <QMessageBox>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

#include "mainwindow/dialogs.h"
#include "tests/support/modal_box.h"
#include "tests/support/scoped_override.h"

namespace {

void Click(QMessageBox *box, QMessageBox::StandardButton which) { box->button(which)->click(); }

TEST(RealDialogs, YesNoBoxesTellAnAnswerFromNone)
{
    const TDialogsGuard real(nullptr);
    struct Case {
        const char *what;
        TDlgButtons buttons;
        std::function<void(QMessageBox *)> act;
        TDlgResult result;
    } cases[] = {
        {"Escape", TDlgButtons::YesNo, [](QMessageBox *b) { QTest::keyClick(b, Qt::Key_Escape); },
         TDlgResult::Closed},
        {"window closed", TDlgButtons::YesNo, [](QMessageBox *b) { b->close(); }, TDlgResult::Closed},
        {"No", TDlgButtons::YesNo, [](QMessageBox *b) { Click(b, QMessageBox::No); }, TDlgResult::No},
        {"Yes", TDlgButtons::YesNo, [](QMessageBox *b) { Click(b, QMessageBox::Yes); }, TDlgResult::Yes},
        {"Enter", TDlgButtons::YesNo, [](QMessageBox *b) { QTest::keyClick(b, Qt::Key_Return); },
         TDlgResult::Yes},
        {"Escape on an Ok box", TDlgButtons::Ok, [](QMessageBox *b) { QTest::keyClick(b, Qt::Key_Escape); },
         TDlgResult::Ok},
    };
    for (const Case &c : cases) {
        bool twoButtonsShown = false;
        WhenABoxShows([&](QMessageBox *box) {
            int visible = 0;
            for (QAbstractButton *b : box->buttons())
                visible += b->isVisibleTo(box);
            twoButtonsShown = visible == (c.buttons == TDlgButtons::YesNo ? 2 : 1);
            c.act(box);
        });
        EXPECT_EQ(Dialogs().Message(nullptr, TDlgType::Confirmation, "Error", "Retry?", c.buttons), c.result)
            << c.what;
        EXPECT_TRUE(twoButtonsShown) << c.what << ": the box shows only its own buttons";
    }
}

}   // namespace
