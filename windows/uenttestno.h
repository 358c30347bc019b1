#pragma once
// The test-number dialog of the BITE runs: the operator types the (start) test
// number and OK sets TestNoEntered; the waiting run reads the number and hides
// the dialog. Created once at start-up and kept for the whole run.
#include <QWidget>

class QLineEdit;
class QPushButton;

class TFEntTestNo : public QWidget {
    Q_OBJECT
public:
    explicit TFEntTestNo(QWidget *parent = nullptr);   // runs FormCreate
    ~TFEntTestNo() override;

    void FormCreate();
    void FormShow();
    void BOKClick();
    void EDTESTNOChange();

    QLineEdit *EDTESTNO = nullptr;
    QPushButton *BOK = nullptr;

protected:
    void showEvent(QShowEvent *e) override;

private:
    void BuildForm();   // forms/uenttestno_form.cpp
    void SetEditColor(const QColor &c);
};

inline TFEntTestNo *FEntTestNo = nullptr;
