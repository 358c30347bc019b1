/*
 * The about window builds its form and hides when its button is pressed. It fills the version
 * label from AboutText and holds the global FAbout while it exists.
 */
#include "windows/uabout.h"

#include <QLabel>
#include <QPushButton>

#include "core/program/globals.h"
#include "windows/windowplace.h"

TFAbout::TFAbout(QWidget *parent) : QWidget(parent, Qt::Window)
{
    BuildForm();
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    FAbout = this;
    FormCreate();
}

TFAbout::~TFAbout()
{
    // The global is cleared only if it still points at this window.
    if (FAbout == this)
        FAbout = nullptr;
}

void TFAbout::FormCreate()
{
    LVersion->setText(QString::fromStdString(AboutText) + "\n" + tr("Contact: the Ombrix project"));
}

void TFAbout::Button1Click() { hide(); }

void TFAbout::showEvent(QShowEvent *e)
{
    CentreOnMainWindow(this);
    QWidget::showEvent(e);
}
