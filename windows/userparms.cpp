#include "windows/userparms.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>

#include "core/program/globals.h"
#include "mainwindow/de3701.h"
#include "mainwindow/dialogs.h"
#include "windows/stringgrid.h"
#include "windows/windowplace.h"

namespace {

constexpr int MaxReceivers = 99;   // CommParms.RXAddr holds receivers 1..99

// The largest receiver count for a number of address characters: one or two decimal digits.
int32_t MaxRXFor(int addressChars) { return addressChars == 1 ? 9 : addressChars == 2 ? MaxReceivers : 1; }

// "1" to "max", keeping the selected position where the list still has it.
void FillCountList(QComboBox *list, int32_t max, int keepIndex)
{
    const QSignalBlocker quiet(list);
    list->clear();
    for (int i = 1; i <= max; ++i)
        list->addItem(QString::number(i));
    list->setCurrentIndex(std::clamp(keepIndex, 0, list->count() - 1));
}

void SetItems(QComboBox *list, const QStringList &items, int index)
{
    const QSignalBlocker quiet(list);
    list->clear();
    list->addItems(items);
    list->setCurrentIndex(index);
}

}   // namespace

TFSerParms::TFSerParms(QWidget *parent) : QWidget(parent, Qt::Window)
{
    BuildForm();
    // Only the user's choices run the change handlers; the dialog's own filling does not.
    connect(CBNADCH, &QComboBox::currentIndexChanged, this, [this] { CBNADCHChange(); });
    connect(CBNRX, &QComboBox::currentIndexChanged, this, [this] { CBNRXChange(); });
    connect(BOK, &QPushButton::clicked, this, [this] { BOKClick(); });
    connect(BCANCEL, &QPushButton::clicked, this, [this] { BCANCELClick(); });
    FSerParms = this;
}

TFSerParms::~TFSerParms()
{
    if (FSerParms == this)
        FSerParms = nullptr;
}

void TFSerParms::FormShow()
{
    // Every showing starts from the file: unsaved changes in the main window are taken back too.
    if (DE3701)
        DE3701->ReadConfig();

    SGRXADDRESSES->SetCells(0, 0, "RX#");
    SGRXADDRESSES->SetCells(1, 0, "Addr");
    SetItems(CBLCC, {tr("NO"), tr("YES")}, CommParms.NumLCCChars);
    SetItems(CBCRC, {tr("NO"), tr("YES")}, CommParms.CRCEnabled ? 1 : 0);
    SetItems(CBPROTOCOL, {tr("NONE"), tr("CTR"), tr("RTS")}, CommParms.Protocol);

    const QSignalBlocker quietAddr(CBNADCH), quietCount(CBNRX);
    CBPORT->setEditText(QString::fromStdString(CommParms.PortName));
    const QString speed = QString::number(CommParms.Speed);
    if (CBSPEED->findText(speed) < 0)
        CBSPEED->addItem(speed);   // a speed from a hand-edited file is kept, not replaced by the first item
    CBSPEED->setCurrentText(speed);
    CBPARITY->setCurrentIndex(CommParms.Parity);
    CBNADCH->setCurrentIndex(CommParms.NumAddrChars);
    addrCharsIndex = CBNADCH->currentIndex();
    CBWAITCTS->setChecked(CommParms.WaitCTS);

    MaxRX = MaxRXFor(CommParms.NumAddrChars);
    const int32_t count = std::clamp(CommParms.NumRX, 1, MaxReceivers);
    if (CommParms.NumAddrChars == 0) {
        CBNRX->setEnabled(false);
        LBNRX->setEnabled(false);
        LBRXCONFIG->setEnabled(false);
        SGRXADDRESSES->setEnabled(false);
        FillCountList(CBNRX, 1, 0);
    } else {
        // The labels follow their controls.
        for (QWidget *w : std::initializer_list<QWidget *>{CBNRX, LBNRX, LBRXCONFIG, SGRXADDRESSES})
            w->setEnabled(true);
        SGRXADDRESSES->SetRowCount(count + 1);
        for (int i = 1; i <= count; ++i) {
            SGRXADDRESSES->SetCells(0, i, QString::number(i));
            SGRXADDRESSES->SetCells(1, i, QString::number(CommParms.RXAddr[static_cast<std::size_t>(i)]));
        }
        FillCountList(CBNRX, MaxRX, count - 1);
    }
    CBLCC->setEnabled(false);
    LBLCC->setEnabled(false);
}

bool TFSerParms::KeepsSelectedReceiver(int32_t count)
{
    if (CurrentRXNumber <= count)
        return true;
    // The receiver in use is switched by the user on the selector, not as a
    // side effect of this dialog.
    if (PanelState != Panel::Off) {
        Dialogs().Message(this, TDlgType::Warning, tr("Ombrix"),
                          tr("Receiver %1 is in use: select one of receivers 1 to %2 first.")
                              .arg(CurrentRXNumber)
                              .arg(count),
                          TDlgButtons::Ok);
        return false;
    }
    // Switched off nothing is in use: the selection goes to the new last receiver.
    CurrentRXNumber = std::max(count, int32_t{1});
    RXAddress = CommParms.RXAddr[static_cast<std::size_t>(CurrentRXNumber)];
    if (DE3701) {
        const QSignalBlocker quiet(DE3701->SPRXNUM);
        DE3701->SPRXNUM->setValue(CurrentRXNumber);
        DE3701->SetMainFormCaption();
    }
    return true;
}

void TFSerParms::CBNADCHChange()
{
    const int index = CBNADCH->currentIndex();
    // Every choice starts again from one receiver.
    if (index >= 0 && !KeepsSelectedReceiver(1)) {
        const QSignalBlocker quiet(CBNADCH);
        CBNADCH->setCurrentIndex(addrCharsIndex);
        return;
    }
    addrCharsIndex = index;
    if (index == 0) {
        SGRXADDRESSES->setEnabled(false);
        SGRXADDRESSES->SetRowCount(2);
        CBNRX->setEnabled(false);
        LBNRX->setEnabled(false);
        LBRXCONFIG->setEnabled(false);
        MaxRX = 1;
        CommParms.NumRX = 1;
    } else if (index == 1 || index == 2) {
        SGRXADDRESSES->setEnabled(true);
        CBNRX->setEnabled(true);
        LBNRX->setEnabled(true);
        LBRXCONFIG->setEnabled(true);
        MaxRX = MaxRXFor(index);
        CommParms.NumRX = 1;
        SGRXADDRESSES->SetRowCount(2);
        SGRXADDRESSES->SetCells(0, 1, "1");
        const QSignalBlocker quiet(CBNRX);
        CBNRX->setCurrentIndex(0);   // the count "1"
    } else {
        SGRXADDRESSES->setEnabled(false);
        MaxRX = 1;
    }
    FillCountList(CBNRX, MaxRX, CBNRX->currentIndex());
}

void TFSerParms::CBNRXChange()
{
    const int n = CBNRX->currentText().toInt();
    if (n < 1)
        return;
    if (!KeepsSelectedReceiver(n)) {
        const QSignalBlocker quiet(CBNRX);
        CBNRX->setCurrentIndex(SGRXADDRESSES->RowCount() - 2);   // the count the grid still has
        return;
    }
    SGRXADDRESSES->SetRowCount(n + 1);
    for (int i = 1; i <= n; ++i)
        SGRXADDRESSES->SetCells(0, i, QString::number(i));
    // Only the range: a receiver switch is the user's own choice on the selector.
    if (DE3701)
        DE3701->SPRXNUM->setMaximum(n);
}

void TFSerParms::BOKClick()
{
    // A bare device name is taken from "/dev/"; a path of its own (such as the
    // simulator's link) is kept as typed.
    const QString port = CBPORT->currentText();
    const bool asTyped = port.contains("/dev") || port.startsWith('/');
    CommParms.PortName = (asTyped ? port : "/dev/" + port).toStdString();
    CommParms.Speed = CBSPEED->currentText().toInt();
    CommParms.Parity = CBPARITY->currentIndex();
    CommParms.Protocol = CBPROTOCOL->currentIndex();
    CommParms.NumLCCChars = CBLCC->currentIndex();
    CommParms.NumAddrChars = CBNADCH->currentIndex();
    CommParms.CRCEnabled = CBCRC->currentIndex() > 0;
    CommParms.NumRX =
        CommParms.NumAddrChars == 0 ? 1 : std::clamp(CBNRX->currentText().toInt(), 1, MaxReceivers);

    if (DE3701) {
        DE3701->LBRXNUM->setText("RX#");
        DE3701->SPRXNUM->setRange(1, CommParms.NumRX);
    }

    bool allGood = true;
    if (CommParms.NumAddrChars == 1 || CommParms.NumAddrChars == 2) {
        const int limit = CommParms.NumAddrChars == 1 ? 10 : 100;
        for (int i = 1; i <= CommParms.NumRX; ++i) {
            const QString cell = SGRXADDRESSES->Cells(1, i);
            bool number = false;
            const int address = cell.trimmed().toInt(&number);
            // An address is sent as its digits: a negative one would break the frame.
            if (number && address >= 0 && address < limit) {
                CommParms.RXAddr[static_cast<std::size_t>(i)] = address;
            } else {
                SGRXADDRESSES->SetCells(1, i, cell + "??");
                allGood = false;
            }
        }
    }
    if (!allGood)
        return;
    CommParms.WaitCTS = CBWAITCTS->isChecked();
    if (DE3701)
        DE3701->SaveConfig();
    hide();
}

void TFSerParms::BCANCELClick() { hide(); }

void TFSerParms::showEvent(QShowEvent *e)
{
    FormShow();
    CentreOnMainWindow(this);
    QWidget::showEvent(e);
}
