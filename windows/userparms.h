#pragma once
#include <QWidget>

class TFSerParms : public QWidget {
    Q_OBJECT
public:
    explicit TFSerParms(QWidget *parent = nullptr);
};

inline TFSerParms *FSerParms = nullptr;
