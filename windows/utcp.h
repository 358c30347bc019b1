#pragma once
#include <QWidget>

class TFTCP : public QWidget {
    Q_OBJECT
public:
    explicit TFTCP(QWidget *parent = nullptr);
};

inline TFTCP *FTCP = nullptr;
