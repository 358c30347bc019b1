#pragma once
// Band-scan window: steps the receiver across a frequency range, reads the RF
// level at every step, plots level over frequency and saves or loads such a
// curve as a CSV file. The scan runs inside the Start button's handler and
// lets other handlers run after every point.
#include <QWidget>
#include <array>

#include "receiver/logic/rxstate.h"

class QChart;
class QChartView;
class QComboBox;
class QLabel;
class QValueAxis;
class TJButton;
class TJLabeledIntegerEdit;
class TScanSeries;

class TFSCAN : public QWidget {
    Q_OBJECT
public:
    explicit TFSCAN(QWidget *parent = nullptr);
    ~TFSCAN() override;

    bool SetupChart();
    bool SetupRX();
    double InterpRFLevel(int32_t code) const;
    void BSTARTScaNClick();
    void BSTOPSCANClick();
    void BCLEARSCANClick();
    void BSAVESCANClick();
    void BLOADCSVClick();
    void BCLOSEWClick();
    void CBMODEChange();
    void FormShow();
    void FormClose();

    bool IsScanning() const { return Scanning; }

    // Controls (forms/uscanwindow_form.cpp).
    QChartView *ScanPlot;
    QChart *ScanChart;
    QValueAxis *LeftAxis, *BottomAxis;
    TScanSeries *ScanSignalLevel;
    TJLabeledIntegerEdit *IEFSTART, *IEFSTOP, *IEFSTEP;
    QLabel *LBMODE, *LBBANDW, *LBAGC;
    QComboBox *CBMODE, *CBBANDW, *CBAGC;
    TJButton *BSTARTScaN, *BSTOPSCAN, *BCLEARSCAN, *BSAVESCAN, *BLOADCSV, *BCLOSEW;

protected:
    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    void BuildForm();
    void Wire();
    void UpdateAxisMarks();

    bool Scanning = false;
    bool StopScan = false;
    bool SavedSMeterEnabled = false;
    bool SavedBITEEnabled = false;
    bool TimersStopped = false;   // this window stopped the timers since it was shown
    std::array<TBandwidth, 16> ScanBWTable{};
};

inline TFSCAN *FSCAN = nullptr;
