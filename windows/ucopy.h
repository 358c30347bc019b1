#pragma once
// The copy dialog of the state and preset manager: the selected file is copied
// under the typed name, or under a "(copy n)" name when that one is taken.
#include <QWidget>

#include "windows/windowplace.h"

class QLineEdit;
class QPushButton;

class TFCOPY : public QWidget {
    Q_OBJECT
public:
    explicit TFCOPY(QWidget *parent = nullptr);   // runs FormCreate
    ~TFCOPY() override;

    void FormCreate();
    void FormShow();
    void BCOPYClick();
    void BCANCClick();

    QLineEdit *EDCOPYN = nullptr;
    QPushButton *BCOPY = nullptr, *BCANC = nullptr;

protected:
    void showEvent(QShowEvent *e) override;

private:
    void BuildForm();   // forms/ucopy_form.cpp
    TDesignSizes design;
};

inline TFCOPY *FCOPY = nullptr;
