#pragma once
// Channel-scan window: the range, dwell, direction and COR settings of a scan
// over memory channels. The panel's SCAN key fills and shows it.
#include <QWidget>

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

    QLabel *LBSTART, *LBSTOP, *LBDWELL, *LBDIR, *LBCOR, *LBCORLEVEL;
    QSpinBox *SPCHSTART, *SPCHEND, *SPCORLEVEL;
    QDoubleSpinBox *FSPDWELL;
    QComboBox *CBDIR, *CBCOR;
    QPushButton *BSTARTSTOPSCAN, *BAPPLY, *BCLOSE;

protected:
    void showEvent(QShowEvent *e) override;

private:
    void BuildForm();
};

inline TFCHSCAN *FCHSCAN = nullptr;
