#pragma once
// The manual window: "Manual-<language>.txt", or the English manual, read once
// when the window is created.
#include <QWidget>

#include "windows/windowplace.h"

class QPlainTextEdit;
class QPushButton;

class TFMAN : public QWidget {
    Q_OBJECT
public:
    explicit TFMAN(QWidget *parent = nullptr);   // runs FormCreate
    ~TFMAN() override;

    void FormCreate();
    void FormShow();
    void Button1Click();

    QPlainTextEdit *MANMEMO = nullptr;
    QPushButton *Button1 = nullptr;
    QString ManualFile;   // the file loaded at creation

protected:
    void showEvent(QShowEvent *e) override;

private:
    void BuildForm();   // forms/uman_form.cpp
    TDesignSizes design;
};

inline TFMAN *FMAN = nullptr;
