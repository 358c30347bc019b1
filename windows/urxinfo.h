#pragma once
// The receiver-information window: the text the "Receiver info" menu entry
// builds from what power-on read.
#include <QWidget>

class QPlainTextEdit;
class QPushButton;

class TFRXINFO : public QWidget {
    Q_OBJECT
public:
    explicit TFRXINFO(QWidget *parent = nullptr);
    ~TFRXINFO() override;

    void BCLOSEClick();

    QPlainTextEdit *MEMRXINFO = nullptr;
    QPushButton *BCLOSE = nullptr;

protected:
    void showEvent(QShowEvent *e) override;

private:
    void BuildForm();   // forms/urxinfo_form.cpp
};

inline TFRXINFO *FRXINFO = nullptr;
