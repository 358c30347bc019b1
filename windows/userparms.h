#pragma once
// The communication-parameter dialog: edits the link settings CommParms (the
// record is declared in core/receiver/commparms.h) and the receivers' addresses;
// OK stores them and writes the configuration.
#include <QWidget>

#include "core/receiver/commparms.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class TStringGrid;

class TFSerParms : public QWidget {
    Q_OBJECT
public:
    explicit TFSerParms(QWidget *parent = nullptr);
    ~TFSerParms() override;

    void FormShow();
    void CBNADCHChange();
    void CBNRXChange();
    void BOKClick();
    void BCANCELClick();

    QLabel *LBPORT, *LBSPEED, *LBPARITY, *LBPROTOCOL, *LBLCC, *LBCRC, *LBNADCH, *LBNRX, *LBRXCONFIG;
    QComboBox *CBPORT, *CBSPEED, *CBPARITY, *CBPROTOCOL, *CBLCC, *CBCRC, *CBNADCH, *CBNRX;
    TStringGrid *SGRXADDRESSES;
    QCheckBox *CBWAITCTS;
    QPushButton *BOK, *BCANCEL;

    int32_t MaxRX = 1;   // the largest receiver count offered: 1, 9 or 99

protected:
    void showEvent(QShowEvent *e) override;

private:
    void BuildForm();   // forms/userparms_form.cpp
    bool KeepsSelectedReceiver(int32_t count);
    int addrCharsIndex = 0;   // the "N. AD" choice in force, to go back to
};

inline TFSerParms *FSerParms = nullptr;
