#pragma once
// The licence window: the GPL text, read once when the window is created.
#include <QWidget>

#include "windows/windowplace.h"

class QPlainTextEdit;
class QPushButton;

class TFGNU : public QWidget {
    Q_OBJECT
public:
    explicit TFGNU(QWidget *parent = nullptr);   // runs FormCreate
    ~TFGNU() override;

    void FormCreate();
    void FormShow();
    void Button1Click();

    QPlainTextEdit *GNUmemo = nullptr;
    QPushButton *Button1 = nullptr;

protected:
    void showEvent(QShowEvent *e) override;

private:
    void BuildForm();   // forms/ugnu_form.cpp
    TDesignSizes design;
};

inline TFGNU *FGNU = nullptr;
