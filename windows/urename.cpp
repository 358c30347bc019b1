#include "windows/urename.h"

#include <QFile>
#include <QLineEdit>
#include <QPushButton>

#include "core/windows/managernames.h"
#include "windows/filelistbox.h"
#include "windows/umanager.h"
#include "windows/windowplace.h"

TFNEWN::TFNEWN(QWidget *parent) : QWidget(parent, Qt::Window)
{
    BuildForm();
    connect(BREN, &QPushButton::clicked, this, [this] { BRENClick(); });
    // Enter finishes the edit. Losing the focus does not: clicking Cancel takes it.
    connect(EDNEWN, &QLineEdit::returnPressed, this, [this] { BRENClick(); });
    connect(BCANC, &QPushButton::clicked, this, [this] { BCANCClick(); });
    FNEWN = this;
}

TFNEWN::~TFNEWN()
{
    if (FNEWN == this)
        FNEWN = nullptr;
}

void TFNEWN::BRENClick()
{
    if (!UMGR)
        return;
    const QString selected = UMGR->TFLB->FileName();
    if (selected.isEmpty())
        return;
    const std::optional<std::string> target =
        ManagerNames::RenameTarget(selected.toStdString(), EDNEWN->text().toStdString());
    // A name leaving the folder fails like any other. QFile::rename never
    // replaces an existing file: a taken name fails too.
    if (!target || !QFile::rename(selected, QString::fromStdString(*target)))
        return;
    hide();
    UMGR->TFLB->UpdateFileList();
    UMGR->TFLBSelectionChange();
}

void TFNEWN::BCANCClick() { hide(); }

void TFNEWN::showEvent(QShowEvent *e)
{
    CentreOnMainWindow(this);
    QWidget::showEvent(e);
}
