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

    QLineEdit *EDADDPORT = nullptr;   // "address:port"
    QPushButton *BOK = nullptr;
};

inline TFTCP *FTCP = nullptr;
