#include "windows/utcp.h"

#include <QLineEdit>
#include <QPushButton>

#include "core/program/globals.h"
#include "core/rigctl/serveraddress.h"
#include "core/rigctl/serverconfig.h"
#include "mainwindow/de3701.h"
#include "mainwindow/dialogs.h"
#include "windows/windowplace.h"

namespace {

void SetTextColour(QLineEdit *edit, const QColor &c)
{
    QPalette pal = edit->palette();
    pal.setColor(QPalette::Text, c);
    edit->setPalette(pal);
}

// A server can listen only on a port of 1 to 65535 and on an address of this machine.
QString RefusalText(TServerAddressError error)
{
    switch (error) {
    case TServerAddressError::PortOutOfRange:
        return TFTCP::tr("Invalid port: use address:port with a port from 1 to 65535");
    case TServerAddressError::BadHost:
        return TFTCP::tr(
            "Invalid address: use an IP address such as 127.0.0.1, or localhost, before the colon");
    default: break;
    }
    return TFTCP::tr("Invalid port: use address:port with a whole number as the port");
}

}   // namespace

TFTCP::TFTCP(QWidget *parent) : QWidget(parent, Qt::Window)
{
    BuildForm();
    connect(BOK, &QPushButton::clicked, this, [this] { BOKClick(); });
    FTCP = this;
}

TFTCP::~TFTCP()
{
    if (FTCP == this)
        FTCP = nullptr;
}

void TFTCP::BOKClick()
{
    const TServerAddressResult r = ParseServerAddress(EDADDPORT->text().toStdString());
    if (r.Error != TServerAddressError::None) {
        // Nothing is taken over: host, port, the running server and the file stay as they were.
        SetTextColour(EDADDPORT, Qt::red);
        if (r.Error == TServerAddressError::NoColon) {
            Dialogs().Message(this, TDlgType::Information, tr("Ombrix"),
                              tr("Invalid syntax, use address:port"), TDlgButtons::Ok);
            EDADDPORT->clear();
        } else {
            // The text stays, to be corrected.
            Dialogs().Message(this, TDlgType::Information, tr("Ombrix"), RefusalText(r.Error),
                              TDlgButtons::Ok);
        }
        SetTextColour(EDADDPORT, Qt::black);
        return;
    }
    TCPServerHost = r.Address.Host;
    TCPServerPort = r.Address.Port;
    if (DE3701) {
        // At once while the receiver is on; otherwise at the next power-on.
        if (PanelState != Panel::Off) {
            DE3701->StopServer();
            DE3701->StartServer();   // logs "DE3701server socket: listen() failed." when it cannot
        }
        DE3701->SaveConfig();
    }
    hide();
}

void TFTCP::showEvent(QShowEvent *e)
{
    CentreOnMainWindow(this);
    QWidget::showEvent(e);
}
