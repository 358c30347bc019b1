#pragma once
// Band-scan window: steps the receiver across a frequency range, reads the RF
// level at every step, plots level over frequency and saves or loads such a
// curve as a CSV file. The scan runs inside the Start button's handler and
// lets other handlers run after every point.
#include <QWidget>
#include <array>
#include <optional>
#include <string>

#include "core/program/activities.h"
#include "core/receiver/rxstate.h"

class QChart;
class QChartView;
class QComboBox;
class QLabel;
class QValueAxis;
class TJButton;
class TJLabeledIntegerEdit;
class TScanSeries;
struct TBandScanSetup;
struct TBandScanLoad;
class QFile;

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

    bool IsLoading() const { return Activities().Running(TActivity::BandScanLoad, this); }
    // The frequency axis follows the points (after Load) rather than the scan range.
    bool FrequencyAxisReleased() const { return bottomAuto; }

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
    void SetFrequencyRange(double lo, double hi);
    void FillBandwidths(int mode);
    bool Accepted(const char *cmd, const std::string &param);
    void Scan();
    void RestoreAfterClose();
    int32_t ReadLevelCode(int32_t previous);
    void AddPoint(double mhz, double dbuv);
    void FollowPoints();
    bool ApplySetup(const TBandScanSetup &setup);
    std::optional<TBandScanLoad> ReadScanFile(QFile &file);
    void Inform(const QString &text);

    bool StopScan = false;
    bool loadCancelled = false;   // Clear came while it was
    bool SavedSMeterEnabled = false;
    bool SavedBITEEnabled = false;
    bool timersStopped = false;   // this window stopped the timers since it was shown
    bool restoreWaits = false;    // closed while its scan ran: the scan restores as it ends
    std::array<TBandwidth, 16> ScanBWTable{};
    int scanBWList = 0;        // which filter list ScanBWTable holds: 1, 2, 3, or 0 before any
    bool bottomAuto = false;   // the frequency axis limits are released
};

inline TFSCAN *FSCAN = nullptr;
