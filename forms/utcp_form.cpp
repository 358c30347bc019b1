// Layout of the server-address dialog: the "address:port" edit (Arial, 16)
// filling the window above OK; about 238 x 79 as laid out.
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "forms/formkit.h"
#include "windows/utcp.h"

using FormKit::Named;

void TFTCP::BuildForm()
{
    setObjectName("FTCP");
    setWindowTitle(tr("Enter address:port"));

    EDADDPORT = Named(new QLineEdit(this), "EDADDPORT");
    FormKit::SetFace(EDADDPORT, FormKit::ArialFaces, -16);
    BOK = Named(new QPushButton(tr("OK"), this), "BOK");

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(4, 4, 4, 4);
    column->addWidget(EDADDPORT, 1);
    column->addWidget(BOK);
    resize(238, 79);
}
