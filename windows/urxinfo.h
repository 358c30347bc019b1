#pragma once
#include <QWidget>

class TFRXINFO : public QWidget {
    Q_OBJECT
public:
    explicit TFRXINFO(QWidget *parent = nullptr);
};

inline TFRXINFO *FRXINFO = nullptr;
