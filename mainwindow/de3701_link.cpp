// The main window's side of the serial link (link/): the link's host,
// the operations the windows and the rig-control parser call, each marked as
// an exchange with the receiver, and the panel's end of a lost device.
#include <QAction>

#include "core/program/activities.h"
#include "core/receiver/linkframe.h"
#include "mainwindow/appexit.h"
#include "mainwindow/de3701.h"

class TDE3701::TLinkHost : public ILinkHost {
public:
    explicit TLinkHost(TDE3701 &w) : w(w) {}

    void LogMessage(const QString &text) override { w.LogMessage(text); }
    bool ShowReceiverCommands() const override { return w.MSHOWC->isChecked(); }
    std::optional<bool> LevelPollAfterSend() const override
    {
        if (!w.MSmeter->isChecked())
            return std::nullopt;
        return w.isEnabled();
    }
    bool ParseReply() override { return w.ParseStatus(); }
    void StopPolling() override
    {
        w.TSmeter->stop();
        w.TSMDISP->stop();
        w.TBITE->stop();
    }
    void DeviceLost(unsigned opening) override
    {
        // Power-off redraws the whole panel: it waits until no handler that
        // still draws, no sequence and no box runs.
        Activities().WhenIdle(TEntry::LostDevicePowerOff, &w,
                              [&w = w, opening] { w.FinishDeviceLost(opening); });
    }

private:
    TDE3701 &w;
};

std::unique_ptr<ILinkHost> TDE3701::NewLinkHost() { return std::make_unique<TLinkHost>(*this); }

bool TDE3701::OpenPort() { return link.OpenPort(); }
void TDE3701::ClosePort(bool dropLines) { link.ClosePort(dropLines); }

bool TDE3701::SendCommand(const std::string &Cmd, const std::string &Param)
{
    const TActivityScope exchange(TActivity::Exchange);
    return link.SendCommand(Cmd, Param);
}

bool TDE3701::GetReply()
{
    const TActivityScope exchange(TActivity::Exchange);
    return link.GetReply();
}

bool TDE3701::Exchange(const std::string &Cmd, const std::string &Param, TExchangeOptions Options)
{
    const TActivityScope exchange(TActivity::Exchange);
    return link.Exchange(Cmd, Param, Options);
}

bool TDE3701::OpenRemote()
{
    const TActivityScope exchange(TActivity::Exchange);
    return link.OpenRemote();
}

bool TDE3701::CloseRemote()
{
    const TActivityScope exchange(TActivity::Exchange);
    return link.CloseRemote();
}

void TDE3701::ReleaseKBLock()
{
    const TActivityScope exchange(TActivity::Exchange);
    link.ReleaseKBLock();
}

bool TDE3701::SetRXFreq()
{
    const TActivityScope exchange(TActivity::Exchange);
    return link.SetRXFreq();
}

void TDE3701::SendRcl()
{
    const TActivityScope exchange(TActivity::Exchange);
    link.SendRcl();
}

void TDE3701::HandBackReceiver()
{
    if (link.ReceiverAwaitsRcl())
        SendRcl();
    ReleaseKBLock();
}

std::string TDE3701::CalcCRC(const std::string &s) { return LinkFrame::CalcCRC(s); }

QString TDE3701::CommandFailedText() { return TLink::CommandFailedText(); }
QString TDE3701::ReplyNotReceivedText() { return TLink::ReplyNotReceivedText(); }
QString TDE3701::ParseFailedText() { return TLink::ParseFailedText(); }
QString TDE3701::NotAcknowledgedText() { return TLink::NotAcknowledgedText(); }

bool TDE3701::ReceiverReachable(unsigned opening) const
{
    return link.Port() && SerHandle > 0 && opening == link.Openings() && PanelState != Panel::Off &&
           !ProcessExitRequested();
}

// The device went away under an open port: the link has closed the port and
// stopped the polling; the panel goes to its off look as at power-off. The
// next click on the switch powers on.
void TDE3701::FinishDeviceLost(unsigned opening)
{
    if (opening != link.Openings() || link.Port() || PanelState == Panel::Off)
        return;   // switched off meanwhile, or on again on a new opening
    PowerOff();
}
