#pragma once
// Channel-scan window: the range, dwell, direction and COR settings of a scan
// over memory channels. The panel's SCAN key fills and shows it. With
// "Use program channels" the program steps through its own flagged channels;
// otherwise the receiver scans its channels by itself.
#include <QWidget>
#include <cstdint>

class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QPushButton;
class QSpinBox;

class TFCHSCAN : public QWidget {
    Q_OBJECT
public:
    explicit TFCHSCAN(QWidget *parent = nullptr);
    ~TFCHSCAN() override;

    void FormShow();
    void BAPPLYClick();
    void BSTARTSTOPSCANClick();
    void BCLOSEClick();
    void SPCHSTARTChange();
    void SPCHENDChange();   // also the COR level's
    void FSPDWELLChange();
    void CBDIRChange();
    void CBCORChange();
    // Bound to no control; they only hide the Start button.
    void EDDWELLChange();
    void EDSTARTCHChange();
    void EDSTOPCHChange();

    // Set by Apply, read by Start.
    int32_t ChStart = 0;
    int32_t ChStop = 0;
    double ChDwell = 0;   // seconds as entered; days for a program-run scan
    bool ChUp = true;

    // Controls (forms/uchscan_form.cpp).
    QLabel *LBSTART, *LBSTOP, *LBDWELL, *LBDIR, *LBCOR, *LBCORLEVEL;
    QSpinBox *SPCHSTART, *SPCHEND, *SPCORLEVEL;
    QDoubleSpinBox *FSPDWELL;
    QComboBox *CBDIR, *CBCOR;
    QPushButton *BSTARTSTOPSCAN, *BAPPLY, *BCLOSE;

protected:
    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    void BuildForm();
    void Wire();
    bool ProgramChannels() const;
    void RunProgramScan();
    void DwellWait();

    unsigned scanRun = 0;       // the program-run scan in force; an older one ends
    bool dwellInDays = false;   // the last Apply was for program channels
};

inline TFCHSCAN *FCHSCAN = nullptr;
