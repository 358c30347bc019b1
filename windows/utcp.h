#pragma once
// The server-address dialog: the interface address and port of the rig-control server.
#include <QWidget>

class QLineEdit;
class QPushButton;

class TFTCP : public QWidget {
    Q_OBJECT
public:
    explicit TFTCP(QWidget *parent = nullptr);
    ~TFTCP() override;

    void BOKClick();

    QLineEdit *EDADDPORT = nullptr;   // "address:port"
    QPushButton *BOK = nullptr;

protected:
    void showEvent(QShowEvent *e) override;

private:
    void BuildForm();   // forms/utcp_form.cpp
};

inline TFTCP *FTCP = nullptr;
