#pragma once
#include <QWidget>

class TFADDR : public QWidget {
    Q_OBJECT
public:
    explicit TFADDR(QWidget *parent = nullptr);
};

inline TFADDR *FADDR = nullptr;
