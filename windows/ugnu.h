#pragma once
#include <QWidget>

class TFGNU : public QWidget {
    Q_OBJECT
public:
    explicit TFGNU(QWidget *parent = nullptr);
};

inline TFGNU *FGNU = nullptr;
