/*
 * Supplies the program's real dialogs behind the IDialogs seam: message boxes mapped from DlgType
 * and DlgButtons to QMessageBox, and Qt's file choosers. Dialogs() hands out whatever the seam
 * holds, which is realDialogs from start-up. SetDialogs swaps in another implementation and
 * returns the previous one, which TDialogsGuard restores.
 */
#include "receiver/dialogs.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

#include "receiver/logic/seam.h"

namespace {

class RealDialogs final : public IDialogs {
public:
    DlgResult Message(QWidget *parent, DlgType type, const QString &title, const QString &text,
                      DlgButtons buttons) override
    {
        QMessageBox::Icon icon = QMessageBox::Information;
        switch (type) {
        case DlgType::Information: icon = QMessageBox::Information; break;
        case DlgType::Warning: icon = QMessageBox::Warning; break;
        case DlgType::Error: icon = QMessageBox::Critical; break;
        case DlgType::Confirmation: icon = QMessageBox::Question; break;
        }
        QMessageBox box(icon, title, text,
                        buttons == DlgButtons::YesNo ? QMessageBox::Yes | QMessageBox::No : QMessageBox::Ok,
                        parent);
        if (buttons == DlgButtons::YesNo) {
            // Qt would take Escape and the window's close button for No; a
            // box dismissed so has given no answer. A hidden Cancel button
            // becomes the box's escape button instead.
            box.addButton(QMessageBox::Cancel)->hide();
        }
        // exec returns the standard button that ended the box. The hidden Cancel, reached by
        // Escape or the close button, and any other result fall through to Closed.
        const int r = box.exec();
        if (r == QMessageBox::Yes)
            return DlgResult::Yes;
        if (r == QMessageBox::No)
            return DlgResult::No;
        if (r == QMessageBox::Ok)
            return DlgResult::Ok;
        return DlgResult::Closed;
    }
    QString OpenFileName(QWidget *parent, const QString &title, const QString &dir,
                         const QString &filter) override
    {
        return QFileDialog::getOpenFileName(parent, title, dir, filter);
    }
    QString SaveFileName(QWidget *parent, const QString &title, const QString &dir, const QString &fileName,
                         const QString &filter) override
    {
        // dir and fileName are joined as they stand, so dir must end in a separator for the name
        // to land inside it, as in "/tmp/" + "scan.csv".
        return QFileDialog::getSaveFileName(parent, title, dir + fileName, filter);
    }
};

RealDialogs realDialogs;
// constinit makes the seam hold &realDialogs before any dynamic initialisation runs, so Dialogs()
// called from another static initialiser still finds it.
constinit TSeam<IDialogs *> dialogsSeam(&realDialogs);

}   // namespace

IDialogs &Dialogs() { return *dialogsSeam.Get(); }

IDialogs *SetDialogs(IDialogs *dialogs) { return dialogsSeam.Set(dialogs); }
