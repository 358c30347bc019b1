// The program's message boxes as the user answers them: real QMessageBoxes,
// answered through the keyboard, the window's close and the buttons.
#include <QAbstractButton>
#include <QMessageBox>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

#include "receiver/dialogs.h"
#include "tests/support/modal_box.h"
#include "tests/support/scoped_override.h"

namespace {

void Click(QMessageBox *box, QMessageBox::StandardButton which) { box->button(which)->click(); }

TEST(RealDialogs, YesNoBoxesTellAnAnswerFromNone)
{
    const TDialogsGuard real(nullptr);
    struct Case {
        const char *what;
        DlgButtons buttons;
        std::function<void(QMessageBox *)> act;
        DlgResult result;
    } cases[] = {
        {"Escape", DlgButtons::YesNo, [](QMessageBox *b) { QTest::keyClick(b, Qt::Key_Escape); },
         DlgResult::Closed},
        {"window closed", DlgButtons::YesNo, [](QMessageBox *b) { b->close(); }, DlgResult::Closed},
        {"No", DlgButtons::YesNo, [](QMessageBox *b) { Click(b, QMessageBox::No); }, DlgResult::No},
        {"Yes", DlgButtons::YesNo, [](QMessageBox *b) { Click(b, QMessageBox::Yes); }, DlgResult::Yes},
        {"Enter", DlgButtons::YesNo, [](QMessageBox *b) { QTest::keyClick(b, Qt::Key_Return); },
         DlgResult::Yes},
        {"Escape on an Ok box", DlgButtons::Ok, [](QMessageBox *b) { QTest::keyClick(b, Qt::Key_Escape); },
         DlgResult::Ok},
    };
    for (const Case &c : cases) {
        bool twoButtonsShown = false;
        WhenABoxShows([&](QMessageBox *box) {
            int visible = 0;
            for (QAbstractButton *b : box->buttons())
                visible += b->isVisibleTo(box);
            twoButtonsShown = visible == (c.buttons == DlgButtons::YesNo ? 2 : 1);
            c.act(box);
        });
        EXPECT_EQ(Dialogs().Message(nullptr, DlgType::Confirmation, "Error", "Retry?", c.buttons), c.result)
            << c.what;
        EXPECT_TRUE(twoButtonsShown) << c.what << ": the box shows only its own buttons";
    }
}

}   // namespace
