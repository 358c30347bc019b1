// The main window's side of the rig-control server: listening from power-on
// to power-off, the client count and "NET" indicator, the error line, and the
// window's operations as the server and its parser use them.
#include <QAction>
#include <QLineEdit>

#include "core/program/activities.h"
#include "core/rigctl/serverconfig.h"
#include "mainwindow/de3701.h"
#include "windows/utcp.h"

namespace {

// The main window's operations as the parser uses them.
class TMainWindowRigHost : public IRigHost {
public:
    explicit TMainWindowRigHost(TDE3701 &w) : w(w) {}

    bool ShowHamlibCommands() const override { return w.MSHOWHAMLIB && w.MSHOWHAMLIB->isChecked(); }
    void LogMessage(const std::string &text) override { w.LogMessage(text); }
    bool SetRXFreq() override { return w.SetRXFreq(); }
    void PressModeKey(TModeKey key) override
    {
        switch (key) {
        case TModeKey::USB: w.BUSBClick(); break;
        case TModeKey::LSB: w.BLSBClick(); break;
        case TModeKey::AM: w.BAMClick(); break;
        case TModeKey::FM: w.BFMClick(); break;
        case TModeKey::CW: w.BCWClick(); break;
        case TModeKey::FSK: w.BFSKClick(); break;
        case TModeKey::ISB: w.BISBClick(); break;
        case TModeKey::None: break;
        }
    }
    // Own exchange, silent: the client hears of a failure in its status line.
    TExchangeResult Exchange(const std::string &cmd, const std::string &param) override
    {
        if (!w.SendCommand(cmd, param))
            return TExchangeResult::NotSent;
        return w.GetReply() ? TExchangeResult::Done : TExchangeResult::NoReply;
    }
    double InterpolateRFLevel(int32_t code) const override { return TDE3701::InterpolateRFLevel(code); }
    bool ReceiverHeld() const override { return Activities().Admit(TEntry::RigSetter) == TAnswer::Refuse; }

private:
    TDE3701 &w;
};

// The main window as the rig-control server sees it.
class TMainWindowServerHost : public IRigServerHost {
public:
    explicit TMainWindowServerHost(TDE3701 &w) : w(w), commands(w) {}

    IRigHost &CommandHost() override { return commands; }
    void ClientAccepted(TRigConnection &client) override { w.DE3701ServerAccept(&client); }
    void ClientGone(TRigConnection &client) override { w.DE3701ServerDisconnect(&client); }
    void ServerError(const QString &text, TRigConnection *client) override
    {
        w.DE3701ServerError(text, client);
    }

private:
    TDE3701 &w;
    TMainWindowRigHost commands;
};

}   // namespace

void TDE3701::WireNet()
{
    connect(MTCP, &QAction::triggered, this, [this] { MTCPClick(); });
    rigServerHost = std::make_unique<TMainWindowServerHost>(*this);
    DE3701Server = new TRigServer(*rigServerHost, this);
    DE3701Server->setObjectName("DE3701Server");
}

void TDE3701::StartServer()
{
    if (!DE3701Server->Start(TCPServerHost, TCPServerPort))
        LogMessage("DE3701server socket: listen() failed.");
    Lbnetw->setVisible(ClientCount >= 1);
}

void TDE3701::StopServer()
{
    DE3701Server->Stop();
    ClientCount = 0;
    Lbnetw->setVisible(false);
}

void TDE3701::DE3701ServerAccept(TRigConnection *)
{
    ++ClientCount;
    Lbnetw->setVisible(true);
}

void TDE3701::DE3701ServerDisconnect(TRigConnection *)
{
    if (ClientCount > 0)
        --ClientCount;
    if (ClientCount == 0)
        Lbnetw->setVisible(false);
}

void TDE3701::DE3701ServerError(const QString &msg, TRigConnection *)
{
    LogMessage(QString("Net error occurred: %1").arg(msg));
    UpdateDisplay();
}

void TDE3701::MTCPClick()
{
    if (!FTCP)
        return;
    FTCP->EDADDPORT->setText(QString::fromStdString(TCPServerHost) + ":" + QString::number(TCPServerPort));
    FTCP->show();
}
