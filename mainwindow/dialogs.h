#pragma once
// Message boxes and file choosers go through this interface, so tests answer
// them without a modal loop (tests/support/scripted_dialogs.h). The program
// uses the QMessageBox version.
#include <QString>
#include <QStringList>

class QWidget;

enum class TDlgType { Information, Warning, Error, Confirmation };
enum class TDlgButtons { Ok, YesNo };
enum class TDlgResult { Ok, Yes, No, Closed };   // Closed: box dismissed without an answer

class IDialogs {
public:
    virtual ~IDialogs() = default;
    virtual TDlgResult Message(QWidget *parent, TDlgType type, const QString &title, const QString &text,
                               TDlgButtons buttons) = 0;
    // Empty result: cancelled.
    virtual QString OpenFileName(QWidget *parent, const QString &title, const QString &dir,
                                 const QString &filter) = 0;
    virtual QString SaveFileName(QWidget *parent, const QString &title, const QString &dir,
                                 const QString &fileName, const QString &filter) = 0;
};

IDialogs &Dialogs();
IDialogs *SetDialogs(IDialogs *dialogs);   // nullptr restores the real boxes
