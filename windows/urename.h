#pragma once
#include <QWidget>

class TFNEWN : public QWidget {
    Q_OBJECT
public:
    explicit TFNEWN(QWidget *parent = nullptr);
};

inline TFNEWN *FNEWN = nullptr;
