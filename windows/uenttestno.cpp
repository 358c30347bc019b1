/*
 * Dialog in which the operator enters a BITE test number. FFBiteMode, false after creation,
 * chooses the caption, and outside that mode each show resets the edit to "001". OK, or Enter in
 * the edit, sets TestNoEntered only for text TextToInt accepts. Other text turns the edit red
 * until the next keystroke turns it black again.
 */
#include "windows/uenttestno.h"

#include <QLineEdit>
#include <QPushButton>

#include "core/program/globals.h"
#include "core/program/textconv.h"
#include "mainwindow/de3701.h"
#include "windows/windowplace.h"

TFEntTestNo::TFEntTestNo(QWidget *parent) : QWidget(parent, Qt::Dialog)
{
    BuildForm();
    connect(BOK, &QPushButton::clicked, this, &TFEntTestNo::BOKClick);
    connect(EDTESTNO, &QLineEdit::returnPressed, this, &TFEntTestNo::BOKClick);
    connect(EDTESTNO, &QLineEdit::textChanged, this, &TFEntTestNo::EDTESTNOChange);
    FEntTestNo = this;
    FormCreate();
}

TFEntTestNo::~TFEntTestNo()
{
    if (FEntTestNo == this)
        FEntTestNo = nullptr;
}

void TFEntTestNo::FormCreate() { FFBiteMode = false; }

void TFEntTestNo::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    FormShow();
}

void TFEntTestNo::FormShow()
{
    if (FFBiteMode) {
        setWindowTitle(tr("Enter test #"));
    } else {
        setWindowTitle(tr("Enter start test #"));
        EDTESTNO->setText("001");
    }
    // In the middle of the main window, wherever that is now, and on the screen.
    CentreOnMainWindow(this);
    activateWindow();
    EDTESTNO->setFocus();
}

void TFEntTestNo::BOKClick()
{
    // n serves only as the parse check. The number itself stays in the edit.
    int32_t n = 0;
    if (TextToInt(EDTESTNO->text().toStdString(), n))
        TestNoEntered = true;   // the waiting run hides the dialog
    else
        SetEditColor(Qt::red);
}

void TFEntTestNo::EDTESTNOChange() { SetEditColor(Qt::black); }

void TFEntTestNo::SetEditColor(const QColor &c)
{
    // Only the palette's text role changes, so the edit's other colours are kept.
    QPalette p = EDTESTNO->palette();
    p.setColor(QPalette::Text, c);
    EDTESTNO->setPalette(p);
}
