/*
 * Stores the spin box's value as the receiver address, writes it into the main window's address
 * menu caption and saves the configuration. OK and finishing the edit both do this.
 */
#include "windows/urxaddr.h"

#include <QAction>
#include <QPushButton>
#include <QSpinBox>

#include "core/program/globals.h"
#include "mainwindow/de3701.h"

TFADDR::TFADDR(QWidget *parent) : QWidget(parent, Qt::Window)
{
    BuildForm();
    connect(BOK, &QPushButton::clicked, this, [this] { BOKClick(); });
    connect(SPRXADD, &QSpinBox::editingFinished, this, [this] { BOKClick(); });
    FADDR = this;
}

TFADDR::~TFADDR()
{
    if (FADDR == this)
        FADDR = nullptr;
}

void TFADDR::BOKClick()
{
    hide();
    RXAddress = SPRXADD->value();
    if (DE3701) {
        // Without the menu item the caption is skipped, but the address is still saved.
        if (DE3701->MRXADD)
            DE3701->MRXADD->setText(QStringLiteral("Receiver address (%1)").arg(RXAddress));
        DE3701->SaveConfig();
    }
}
