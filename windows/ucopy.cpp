/*
 * Copies the state and preset manager's selected file under the name typed in the edit, which the
 * manager's copy button fills with the file's current name before showing this window. Copy hides
 * the window and refreshes the manager's list and buttons. Cancel hides it and clears the
 * manager's selection.
 */
#include "windows/ucopy.h"

#include <QFile>
#include <QLineEdit>
#include <QPushButton>

#include "core/windows/managernames.h"
#include "mainwindow/dialogs.h"
#include "windows/filelistbox.h"
#include "windows/umanager.h"
#include "windows/windowplace.h"

TFCOPY::TFCOPY(QWidget *parent) : QWidget(parent, Qt::Window)
{
    BuildForm();
    connect(BCOPY, &QPushButton::clicked, this, [this] { BCOPYClick(); });
    connect(BCANC, &QPushButton::clicked, this, [this] { BCANCClick(); });
    // The global points here before FormCreate runs. The destructor clears it only while it still
    // points here.
    FCOPY = this;
    FormCreate();
}

TFCOPY::~TFCOPY()
{
    if (FCOPY == this)
        FCOPY = nullptr;
}

// The sizes recorded once at creation are the base that FormShow magnifies and centres from on
// every show.
void TFCOPY::FormCreate() { design = DesignSizesOf(this, EDCOPYN); }

void TFCOPY::FormShow() { MagnifyAndCentre(this, EDCOPYN, design); }

void TFCOPY::BCOPYClick()
{
    if (!UMGR)
        return;
    const QString source = UMGR->TFLB->FileName();
    if (source.isEmpty())
        return;
    // CopyTarget gets a file-exists test so it can choose a name not yet taken. An empty result
    // means the typed name was refused.
    const std::optional<std::string> target = ManagerNames::CopyTarget(
        source.toStdString(), EDCOPYN->text().toStdString(),
        [](const std::string &p) { return QFile::exists(QString::fromStdString(p)); });
    // A name leaving the folder is refused. The target does not exist: nothing
    // is replaced. A name the file system cannot take (too long) fails here.
    if (!target || !QFile::copy(source, QString::fromStdString(*target))) {
        Dialogs().Message(this, TDlgType::Information, tr("Ombrix"), tr("Copy failed"), TDlgButtons::Ok);
        return;
    }
    hide();
    UMGR->TFLB->UpdateFileList();
    UMGR->TFLBSelectionChange();
}

void TFCOPY::BCANCClick()
{
    hide();
    if (UMGR) {
        // Clearing the selection and then re-evaluating leaves the manager's file buttons
        // disabled.
        UMGR->TFLB->ClearSelection();
        UMGR->TFLBSelectionChange();
    }
}

void TFCOPY::showEvent(QShowEvent *e)
{
    FormShow();
    QWidget::showEvent(e);
}
