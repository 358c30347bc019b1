#pragma once
// The about box: program name, purpose, version and credits.
#include <QWidget>

class QLabel;
class QPushButton;

class TFAbout : public QWidget {
    Q_OBJECT
public:
    explicit TFAbout(QWidget *parent = nullptr);   // runs FormCreate
    ~TFAbout() override;

    void FormCreate();
    void Button1Click();

    QLabel *Image1, *Label1, *Label2, *LVersion, *Ltranslator;
    QPushButton *Button1;

protected:
    void showEvent(QShowEvent *e) override;

private:
    void BuildForm();   // forms/uabout_form.cpp
};

inline TFAbout *FAbout = nullptr;
