#pragma once
#include <QWidget>

class TFFRSCAN : public QWidget {
    Q_OBJECT
public:
    explicit TFFRSCAN(QWidget *parent = nullptr);
};

inline TFFRSCAN *FFRSCAN = nullptr;
