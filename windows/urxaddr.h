#pragma once
// The receiver-address dialog. It is created with the other windows, but
// nothing shows it: receivers are addressed through the panel's address entry
// and the communication-parameter dialog.
#include <QWidget>

class QPushButton;
class QSpinBox;

class TFADDR : public QWidget {
    Q_OBJECT
public:
    explicit TFADDR(QWidget *parent = nullptr);
    ~TFADDR() override;

    void BOKClick();

    QSpinBox *SPRXADD = nullptr;
    QPushButton *BOK = nullptr;

private:
    void BuildForm();   // forms/urxaddr_form.cpp
};

inline TFADDR *FADDR = nullptr;
