#pragma once
// A scripted stand-in for the dialogs: answers in order, records what was asked.
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

#include "mainwindow/dialogs.h"

class TScriptedDialogs : public IDialogs {
public:
    struct TShown {
        TDlgType type;
        QString title;
        QString text;
    };
    QList<TDlgResult> answers;   // consumed front first; default Ok/Yes
    QStringList fileAnswers;     // for the file choosers, front first; empty = cancel
    QList<TShown> shown;
    std::function<void(const TShown &)> onShow;   // runs before the answer is given
    QStringList fileTitles;
    QStringList fileDirs;    // the folder each file chooser opened in
    QStringList fileNames;   // the name each save chooser proposed

    TDlgResult Message(QWidget *, TDlgType type, const QString &title, const QString &text,
                       TDlgButtons buttons) override
    {
        TShown s{type, title, text};
        shown.append(s);
        if (onShow)
            onShow(s);
        if (!answers.isEmpty())
            return answers.takeFirst();
        return buttons == TDlgButtons::YesNo ? TDlgResult::Yes : TDlgResult::Ok;
    }
    QString OpenFileName(QWidget *, const QString &title, const QString &dir, const QString &) override
    {
        fileDirs.append(dir);
        return NextFile(title);
    }
    QString SaveFileName(QWidget *, const QString &title, const QString &dir, const QString &fileName,
                         const QString &) override
    {
        fileDirs.append(dir);
        fileNames.append(fileName);
        return NextFile(title);
    }

private:
    QString NextFile(const QString &title)
    {
        fileTitles.append(title);
        return fileAnswers.isEmpty() ? QString() : fileAnswers.takeFirst();
    }
};
