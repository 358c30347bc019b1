/*
 * Declares a top-level widget class, plus an inline global pointer that each construction of it
 * overwrites.
 */
#pragma once
#include <QWidget>

class TFEntTestNo : public QWidget {
    Q_OBJECT
public:
    explicit TFEntTestNo(QWidget *parent = nullptr);
};

inline TFEntTestNo *FEntTestNo = nullptr;
