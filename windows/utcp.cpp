#include "windows/utcp.h"

#include <QFont>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFTCP::TFTCP(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName("FTCP");
    setWindowTitle(tr("Enter address:port"));
    resize(238, 79);

    EDADDPORT = new QLineEdit(this);
    EDADDPORT->setObjectName("EDADDPORT");
    QFont f("Arial");
    f.setPixelSize(16);
    EDADDPORT->setFont(f);

    BOK = new QPushButton(tr("OK"), this);
    BOK->setObjectName("BOK");

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(EDADDPORT);
    layout->addWidget(BOK);
    FTCP = this;
}

TFTCP::~TFTCP()
{
    if (FTCP == this)
        FTCP = nullptr;
}
