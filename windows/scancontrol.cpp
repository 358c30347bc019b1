/*
 * Scan steps shared by the scan windows: whether a scan may run, starting or stopping the
 * receiver's scan with SCAN, and closing. ToggleReceiverScan and CloseScanWindow both talk to the
 * receiver through the main window's Exchange. The globals ScanActive, BusyFlag and PanelState tie
 * these steps to the rest of the program.
 */
#include "windows/scancontrol.h"

#include <QApplication>
#include <QPointer>
#include <QPushButton>

#include "core/program/globals.h"
#include "core/receiver/commands.h"
#include "core/receiver/paramformat.h"
#include "mainwindow/appexit.h"
#include "mainwindow/de3701.h"

bool ScanMayRun() { return DE3701 && SerHandle > 0 && PanelState != Panel::Off && !ProcessExitRequested(); }

void EndScanWithoutReceiver(QPushButton *button)
{
    ScanActive = false;
    if (DE3701)
        DE3701->LBSCAN->hide();
    if (button)
        button->setText(QObject::tr("Start Scan"));
}

void ToggleReceiverScan(int action, int direction, QPushButton *button)
{
    if (!ScanMayRun()) {
        // Nothing to start or stop, and a press must not put an off panel into scan mode.
        EndScanWithoutReceiver(button);
        return;
    }
    // The flag and the annunciator flip even when a busy link keeps the command below from going
    // out.
    ScanActive = !ScanActive;
    DE3701->LBSCAN->setVisible(ScanActive);
    // While another exchange runs, this press changes only the flag and the annunciator; no SCAN
    // is sent and the caption stays.
    if (BusyFlag)
        return;
    BusyFlag = true;   // the link layer clears it with the acknowledgement
    const TExchangeOptions options{.OnNoReply = TNoReplyLog::NotAcknowledged};
    if (ScanActive) {
        DE3701->GivePanelToScanWindow();
        DE3701->Exchange(CMD_SCAN, ScanParam(action, direction), options);
        button->setText(QObject::tr("Stop scan"));
    } else {
        // Stopping sends action 0 with the same direction.
        DE3701->Exchange(CMD_SCAN, ScanParam(0, direction), options);
        button->setText(QObject::tr("Start Scan"));
    }
}

void CloseScanWindow(QWidget *window, bool stopReceiverScan, int direction)
{
    ScanActive = false;
    // The main window can be destroyed during the exchanges and event handling below, so every
    // later step checks this guarded pointer again.
    const QPointer<TDE3701> main(DE3701);
    // With the power off nothing goes to the receiver and the panel stays off.
    if (!main || SerHandle <= 0) {
        window->hide();
        return;
    }
    if (stopReceiverScan)
        main->Exchange(CMD_SCAN, ScanParam(0, direction),
                       {.OnNoReply = TNoReplyLog::NotAcknowledgedWithReply});
    window->hide();
    if (!main)
        return;
    PanelState = Panel::Normal;
    // The state saved before the scan is put back only when the menu item asks for it.
    if (main->MRESTSTATE->isChecked()) {
        RXState = SavedRXState;
        main->RestoreState();
    }
    if (!main)
        return;
    main->GetStatus();
    if (main)
        main->ParseStatus();
    if (main) {
        main->SetActiveButtons();
        main->UpdateDisplay();
    }
}

void SetFontColour(QWidget *edit, const QColor &colour)
{
    QPalette p = edit->palette();
    // An invalid colour falls back to the application palette's text colour for this widget.
    p.setColor(QPalette::Text, colour.isValid() ? colour : QApplication::palette(edit).color(QPalette::Text));
    edit->setPalette(p);
}
