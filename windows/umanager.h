#pragma once
#include <QWidget>

class TUMGR : public QWidget {
    Q_OBJECT
public:
    explicit TUMGR(QWidget *parent = nullptr);
};

inline TUMGR *UMGR = nullptr;
