#pragma once
// The state and preset manager: lists "States/" or "Channels/" and renames,
// copies, moves to the other folder and deletes the files there. The main
// menu's openers set the caption, the folder, Tag (0 states, 1 channel
// presets) and which move button shows.
#include <QWidget>

class QLineEdit;
class QPushButton;
class QToolButton;
class TFileListBox;

class TUMGR : public QWidget {
    Q_OBJECT
public:
    explicit TUMGR(QWidget *parent = nullptr);   // runs FormCreate
    ~TUMGR() override;

    void FormCreate();
    void FormShow();
    void FormActivate();
    void TFLBSelectionChange();
    void SPRENClick();
    void SPCOPYClick();
    void SPMOVEClick(QObject *sender);
    void SPDELClick();
    void BDONEClick();

    TFileListBox *TFLB = nullptr;
    QToolButton *SPREN = nullptr, *SPCOPY = nullptr, *SPMOVE2ST = nullptr, *SPMOVE2CH = nullptr,
                *SPDEL1 = nullptr;
    QPushButton *BDONE = nullptr;

protected:
    void showEvent(QShowEvent *e) override;
    bool event(QEvent *e) override;

private:
    void BuildForm();   // forms/umanager_form.cpp
    void OpenNameDialog(QWidget *dialog, QLineEdit *edit);
    int designListWidth = 0;
    int designFontHeight = 0;
};

inline TUMGR *UMGR = nullptr;
