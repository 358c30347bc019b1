#pragma once
#include <QWidget>

class TFMAN : public QWidget {
    Q_OBJECT
public:
    explicit TFMAN(QWidget *parent = nullptr);
};

inline TFMAN *FMAN = nullptr;
