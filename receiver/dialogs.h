#pragma once
// Message boxes and file choosers go through this interface, so tests answer
// them without a modal loop. The program installs the QMessageBox version.
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

enum class DlgType { Information, Warning, Error, Confirmation };
enum class DlgButtons { Ok, YesNo };
enum class DlgResult { Ok, Yes, No, Closed };   // Closed: box dismissed without an answer

class IDialogs {
public:
    virtual ~IDialogs() = default;
    virtual DlgResult Message(QWidget *parent, DlgType type, const QString &title, const QString &text,
                              DlgButtons buttons) = 0;
    // Empty result: cancelled.
    virtual QString OpenFileName(QWidget *parent, const QString &title, const QString &dir,
                                 const QString &filter) = 0;
    virtual QString SaveFileName(QWidget *parent, const QString &title, const QString &dir,
                                 const QString &fileName, const QString &filter) = 0;
};

IDialogs &Dialogs();
IDialogs *SetDialogs(IDialogs *dialogs);   // nullptr restores the real boxes

// A scripted stand-in for tests: answers in order, records what was asked.
class TScriptedDialogs : public IDialogs {
public:
    struct Shown {
        DlgType type;
        QString title;
        QString text;
    };
    QList<DlgResult> answers;   // consumed front first; default Ok/Yes
    QStringList fileAnswers;    // for the file choosers, front first; empty = cancel
    QList<Shown> shown;
    std::function<void(const Shown &)> onShow;   // runs before the answer is given

    DlgResult Message(QWidget *, DlgType type, const QString &title, const QString &text,
                      DlgButtons buttons) override;
    QString OpenFileName(QWidget *, const QString &title, const QString &dir, const QString &filter) override;
    QString SaveFileName(QWidget *, const QString &title, const QString &dir, const QString &fileName,
                         const QString &filter) override;
    QStringList fileTitles;
};

// Installs a scripted dialog seam for the lifetime of the guard.
class TDialogsGuard {
public:
    explicit TDialogsGuard(IDialogs *d) : previous(SetDialogs(d)) {}
    ~TDialogsGuard() { SetDialogs(previous); }
    TDialogsGuard(const TDialogsGuard &) = delete;
    TDialogsGuard &operator=(const TDialogsGuard &) = delete;

private:
    IDialogs *previous;
};
