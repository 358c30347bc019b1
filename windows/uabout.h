#pragma once
#include <QWidget>

class TFAbout : public QWidget {
    Q_OBJECT
public:
    explicit TFAbout(QWidget *parent = nullptr);
};

inline TFAbout *FAbout = nullptr;
