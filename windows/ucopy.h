#pragma once
#include <QWidget>

class TFCOPY : public QWidget {
    Q_OBJECT
public:
    explicit TFCOPY(QWidget *parent = nullptr);
};

inline TFCOPY *FCOPY = nullptr;
