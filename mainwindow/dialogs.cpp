/*
 * Implements IDialogs with real Qt message boxes and file choosers, and routes every Dialogs()
 * call through a seam that holds an IDialogs pointer. The seam starts out pointing at the
 * file-local TRealDialogs instance, and SetDialogs hands it another implementation.
 */
#include "mainwindow/dialogs.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

#include "core/program/seam.h"

namespace {

class TRealDialogs final : public IDialogs {
public:
    TDlgResult Message(QWidget *parent, TDlgType type, const QString &title, const QString &text,
                       TDlgButtons buttons) override
    {
        QMessageBox::Icon icon = QMessageBox::Information;
        switch (type) {
        case TDlgType::Information: icon = QMessageBox::Information; break;
        case TDlgType::Warning: icon = QMessageBox::Warning; break;
        case TDlgType::Error: icon = QMessageBox::Critical; break;
        case TDlgType::Confirmation: icon = QMessageBox::Question; break;
        }
        // A YesNo box gets Yes and No; any other button choice gets Ok alone.
        QMessageBox box(icon, title, text,
                        buttons == TDlgButtons::YesNo ? QMessageBox::Yes | QMessageBox::No : QMessageBox::Ok,
                        parent);
        if (buttons == TDlgButtons::YesNo) {
            // Qt would take Escape and the window's close button for No; a
            // box dismissed so has given no answer. A hidden Cancel button
            // becomes the box's escape button instead.
            box.addButton(QMessageBox::Cancel)->hide();
        }
        const int r = box.exec();
        if (r == QMessageBox::Yes)
            return TDlgResult::Yes;
        if (r == QMessageBox::No)
            return TDlgResult::No;
        if (r == QMessageBox::Ok)
            return TDlgResult::Ok;
        // Any other exec result lands here, including the hidden Cancel that Escape or the close
        // button triggers.
        return TDlgResult::Closed;
    }
    QString OpenFileName(QWidget *parent, const QString &title, const QString &dir,
                         const QString &filter) override
    {
        return QFileDialog::getOpenFileName(parent, title, dir, filter);
    }
    QString SaveFileName(QWidget *parent, const QString &title, const QString &dir, const QString &fileName,
                         const QString &filter) override
    {
        // No separator is inserted, so dir must already end with one, e.g. "logs/" + "a.txt" gives
        // "logs/a.txt".
        return QFileDialog::getSaveFileName(parent, title, dir + fileName, filter);
    }
};

TRealDialogs realDialogs;
constinit TSeam<IDialogs *> dialogsSeam(&realDialogs);

}   // namespace

IDialogs &Dialogs() { return *dialogsSeam.Get(); }

IDialogs *SetDialogs(IDialogs *dialogs) { return dialogsSeam.Set(dialogs); }
