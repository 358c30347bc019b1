/*
 * Lists files in a TFileListBox and acts on the selected one. Rename and copy open the TFNEWN and
 * TFCOPY dialogs with the file's name proposed, move sends it to ChannelsDir or StatesDir, and
 * delete removes it after confirmation. After each change the list is reread, and
 * TFLBSelectionChange enables the rename, copy and move buttons only while a file is selected.
 * Done hides the window and, when Tag is 1, has the main window reload its channels folder.
 */
#include "windows/umanager.h"

#include <QEvent>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include "core/program/globals.h"
#include "core/windows/managermove.h"
#include "core/windows/managernames.h"
#include "core/windows/windowscale.h"
#include "mainwindow/de3701.h"
#include "mainwindow/dialogs.h"
#include "windows/filelistbox.h"
#include "windows/ucopy.h"
#include "windows/urename.h"
#include "windows/windowplace.h"

TUMGR::TUMGR(QWidget *parent) : QWidget(parent, Qt::Window)
{
    BuildForm();
    // Tag stays 0 until changed. BDONEClick reloads the channels only for 1.
    SetTag(this, 0);
    connect(TFLB, &QListWidget::itemSelectionChanged, this, [this] { TFLBSelectionChange(); });
    connect(SPREN, &QToolButton::clicked, this, [this] { SPRENClick(); });
    connect(SPCOPY, &QToolButton::clicked, this, [this] { SPCOPYClick(); });
    connect(SPMOVE2ST, &QToolButton::clicked, this, [this] { SPMOVEClick(SPMOVE2ST); });
    connect(SPMOVE2CH, &QToolButton::clicked, this, [this] { SPMOVEClick(SPMOVE2CH); });
    connect(SPDEL1, &QToolButton::clicked, this, [this] { SPDELClick(); });
    connect(BDONE, &QPushButton::clicked, this, [this] { BDONEClick(); });
    UMGR = this;
    FormCreate();
}

TUMGR::~TUMGR()
{
    if (UMGR == this)
        UMGR = nullptr;
}

void TUMGR::FormCreate()
{
    // The design width and font height are the fixed base that FormShow magnifies on every show,
    // so repeated shows do not compound the scaling.
    designListWidth = TFLB->width();
    designFontHeight = FontHeight(TFLB);
    FormActivate();
}

void TUMGR::FormShow()
{
    using WindowScale::Magnified;
    SetFontHeight(TFLB, Magnified(designFontHeight, FontMagnification));
    // Only the width follows the magnification, and the height is kept. FitToScreen then limits
    // the size before the window is centred.
    resize(Magnified(designListWidth, FontMagnification), height());
    FitToScreen(this);
    CentreOnScreen(this);
}

void TUMGR::FormActivate()
{
    // SPDEL1 is not in this list: the delete button stays enabled and checks the selection itself.
    for (QToolButton *b : {SPREN, SPCOPY, SPMOVE2ST, SPMOVE2CH})
        b->setEnabled(false);
}

void TUMGR::TFLBSelectionChange()
{
    // Only a selected file can be renamed, copied or moved; the hidden move button stays hidden.
    const bool selected = !TFLB->FileName().isEmpty();
    for (QToolButton *b : {SPREN, SPCOPY, SPMOVE2ST, SPMOVE2CH})
        b->setEnabled(selected);
}

void TUMGR::SPRENClick()
{
    if (FNEWN)
        OpenNameDialog(FNEWN, FNEWN->EDNEWN);
}

void TUMGR::SPCOPYClick()
{
    if (FCOPY)
        OpenNameDialog(FCOPY, FCOPY->EDCOPYN);
}

void TUMGR::OpenNameDialog(QWidget *dialog, QLineEdit *edit)
{
    // The selected file's name (without folder) is the proposal.
    const QString path = TFLB->FileName();
    if (path.isEmpty())
        return;
    edit->setText(QString::fromStdString(ManagerNames::NameOf(path.toStdString())));
    // Show, raise and activate together bring an already open dialog to the front with the
    // keyboard focus.
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
}

void TUMGR::SPMOVEClick(QObject *sender)
{
    const QString source = TFLB->FileName();
    if (!source.isEmpty()) {
        // The clicked button picks the destination: SPMOVE2CH sends the file to ChannelsDir, the
        // other button to StatesDir.
        const std::string &folder = sender == SPMOVE2CH ? ChannelsDir : StatesDir;
        const QString target = QString::fromStdString(ManagerNames::MoveTarget(source.toStdString(), folder));
        const QString name = QString::fromStdString(ManagerNames::NameOf(source.toStdString()));
        // A file of the same name there would be lost without a word: ask first.
        const bool replace = QFile::exists(target);
        const bool go = !replace || Dialogs().Message(this, TDlgType::Confirmation, tr("Are you sure?"),
                                                      tr("Replace file '%1'?").arg(name),
                                                      TDlgButtons::YesNo) == TDlgResult::Yes;
        using ManagerMove::TMoveResult;
        // A refused replace does nothing, and a target equal to the source is skipped. Of
        // MoveFile's results, only NotRemoved is reported: the file was copied but its source is
        // still there.
        if (go && target != source && ManagerMove::MoveFile(source, target) == TMoveResult::NotRemoved)
            Dialogs().Message(
                this, TDlgType::Warning, tr("Ombrix"),
                tr("Move failed: '%1' could not be deleted here and is now in both folders.").arg(name),
                TDlgButtons::Ok);
    }
    // The list is reread even when nothing was selected or nothing moved.
    TFLB->UpdateFileList();
    TFLBSelectionChange();
}

void TUMGR::SPDELClick()
{
    // The delete button is enabled without a selection, so an empty path is caught here.
    const QString path = TFLB->FileName();
    if (path.isEmpty())
        return;
    const QString name = QString::fromStdString(ManagerNames::NameOf(path.toStdString()));
    if (Dialogs().Message(this, TDlgType::Confirmation, tr("Are you sure?"),
                          tr("Delete file '%1'?").arg(name), TDlgButtons::YesNo) != TDlgResult::Yes)
        return;
    // The reread list below shows whether the file went.
    QFile::remove(path);
    TFLB->UpdateFileList();
    TFLBSelectionChange();
}

void TUMGR::BDONEClick()
{
    hide();
    // With Tag 1, the channel-presets case, Done has the main window reload the channels folder.
    if (Tag(this) == 1 && DE3701)
        DE3701->LoadChannelsDir();
}

void TUMGR::showEvent(QShowEvent *e)
{
    FormShow();
    QWidget::showEvent(e);
}

bool TUMGR::event(QEvent *e)
{
    // Each activation disables the four buttons again, and the next selection change re-enables
    // them.
    if (e->type() == QEvent::WindowActivate)
        FormActivate();
    return QWidget::event(e);
}
