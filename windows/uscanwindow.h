#pragma once
#include <QWidget>

class TFSCAN : public QWidget {
    Q_OBJECT
public:
    explicit TFSCAN(QWidget *parent = nullptr);
};

inline TFSCAN *FSCAN = nullptr;
