#pragma once
// The rename dialog of the state and preset manager: the selected file gets
// the typed name in its own folder.
#include <QWidget>

class QLineEdit;
class QPushButton;

class TFNEWN : public QWidget {
    Q_OBJECT
public:
    explicit TFNEWN(QWidget *parent = nullptr);
    ~TFNEWN() override;

    void BRENClick();
    void BCANCClick();

    QLineEdit *EDNEWN = nullptr;
    QPushButton *BREN = nullptr, *BCANC = nullptr;

protected:
    void showEvent(QShowEvent *e) override;

private:
    void BuildForm();   // forms/urename_form.cpp
};

inline TFNEWN *FNEWN = nullptr;
