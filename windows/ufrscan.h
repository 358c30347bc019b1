#pragma once
// Frequency-scan window: start, stop, step, sweep rate and COR of the
// receiver's own frequency scan, which it starts and stops. The menu entry
// "RX frequency scan" fills and shows it.
#include <QWidget>

class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QPushButton;
class QSpinBox;

class TFFRSCAN : public QWidget {
    Q_OBJECT
public:
    explicit TFFRSCAN(QWidget *parent = nullptr);
    ~TFFRSCAN() override;

    void FormShow();
    void BAPPLYClick();
    void BSTARTSTOPSCANClick();
    void BCLOSEClick();
    void FSPSTARTChange();
    void FSPSTOPChange();
    void FSPSTEPChange();
    void FSPSWRATEChange();
    void CBCORChange();

    // Controls (forms/ufrscan_form.cpp); frequencies in kHz.
    QLabel *LBSTART, *LBSTOP, *LBSTEP, *LBSWRATE, *LBDIR, *LBCOR, *LBCORL;
    QDoubleSpinBox *FSPSTART, *FSPSTOP, *FSPSTEP, *FSPSWRATE;
    QComboBox *CBDIR, *CBCOR;
    QSpinBox *SPCORL;
    QPushButton *BSTARTSTOPSCAN, *BAPPLY, *BCLOSE;

protected:
    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    void BuildForm();
    void Wire();
};

inline TFFRSCAN *FFRSCAN = nullptr;
