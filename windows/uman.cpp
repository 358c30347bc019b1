/*
 * Shows the plain-text manual in a memo. At creation the manual's language is chosen from the
 * environment and the program arguments, ManualPath builds the file's path, which is kept in
 * ManualFile, and the text is loaded. Each show magnifies and centres the window from the sizes
 * recorded then.
 */
#include "windows/uman.h"

#include <QPlainTextEdit>
#include <QPushButton>

#include "core/program/fileio.h"
#include "core/program/globals.h"
#include "core/program/language.h"
#include "windows/windowplace.h"

TFMAN::TFMAN(QWidget *parent) : QWidget(parent, Qt::Window)
{
    BuildForm();
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    FMAN = this;
    FormCreate();
}

TFMAN::~TFMAN()
{
    if (FMAN == this)
        FMAN = nullptr;
}

void TFMAN::FormCreate()
{
    // Read once: the manual's language is fixed for the run.
    const std::string language = ManualLanguage(EnvironmentLanguage(), ProgramArguments);
    ManualFile = QString::fromStdString(ManualPath(DocDir, language, IsPlainFile));
    MANMEMO->setPlainText(ReadTextFile(ManualFile));
    design = DesignSizesOf(this, MANMEMO);
}

void TFMAN::FormShow() { MagnifyAndCentre(this, MANMEMO, design); }

void TFMAN::Button1Click() { hide(); }

void TFMAN::showEvent(QShowEvent *e)
{
    FormShow();
    QWidget::showEvent(e);
}
