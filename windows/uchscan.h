#pragma once
#include <QWidget>

class TFCHSCAN : public QWidget {
    Q_OBJECT
public:
    explicit TFCHSCAN(QWidget *parent = nullptr);
};

inline TFCHSCAN *FCHSCAN = nullptr;
