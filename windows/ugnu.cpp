/*
 * Shows the GPL text from LicenseDir, loaded into the memo once at creation. Every show reapplies
 * the design sizes, magnified and centred, and the button only hides the window.
 */
#include "windows/ugnu.h"

#include <QPlainTextEdit>
#include <QPushButton>

#include "core/program/fileio.h"
#include "core/program/globals.h"
#include "windows/windowplace.h"

TFGNU::TFGNU(QWidget *parent) : QWidget(parent, Qt::Window)
{
    BuildForm();
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    FGNU = this;
    FormCreate();
}

TFGNU::~TFGNU()
{
    if (FGNU == this)
        FGNU = nullptr;
}

void TFGNU::FormCreate()
{
    GNUmemo->setPlainText(ReadTextFile(QString::fromStdString(LicenseDir) + "gpl-3.0.txt"));
    design = DesignSizesOf(this, GNUmemo);
}

void TFGNU::FormShow() { MagnifyAndCentre(this, GNUmemo, design); }

void TFGNU::Button1Click() { hide(); }

void TFGNU::showEvent(QShowEvent *e)
{
    FormShow();
    QWidget::showEvent(e);
}
