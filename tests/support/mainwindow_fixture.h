#pragma once
// A main window in a temporary home, with scripted dialogs and the documentation
// of the build tree. Nothing touches the real home folder.
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

#include "core/program/activities.h"
#include "core/program/globals.h"
#include "core/program/startup.h"
#include "core/rigctl/serverconfig.h"
#include "mainwindow/appexit.h"
#include "mainwindow/de3701.h"
#include "mainwindow/dialogs.h"
#include "tests/support/scoped_override.h"
#include "tests/support/scripted_dialogs.h"

// What the program is in the middle of, as its activities table has it: an
// exchange with the receiver or a power sequence; a click on the power
// switch waiting for its turn.
inline bool ReceiverOperationRunning()
{
    return Activities().Running(TActivity::Exchange) || Activities().Running(TActivity::PowerSequence);
}
inline bool PowerClickWaiting()
{
    return Activities().Waiting(TEntry::PowerSwitchOn) || Activities().Waiting(TEntry::PowerSwitchOff);
}

// The names of the panel's keys that are enabled, sorted.
inline QStringList EnabledKeys(const TDE3701 &w)
{
    QStringList names;
    for (const TJButton *k : w.Client->findChildren<TJButton *>())
        if (k->isEnabled())
            names << k->objectName();
    names.sort();
    return names;
}

class MainWindowFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        savedHome = qgetenv("HOME");
        qputenv("HOME", home.path().toUtf8());
        ResetSharedGlobals();
        ResetProcessExit();
        dialogsGuard.emplace(&dialogs);
    }

    void TearDown() override
    {
        window.reset();
        dialogsGuard.reset();
        qputenv("HOME", savedHome);
        ResetSharedGlobals();
    }

    // Module initialisation and window creation, as at program start.
    void CreateWindow(const std::string &docDir = OMBRIX_TEST_DOC_DIR)
    {
        const TProgramVersion version{0, 3, 0, 13};
        InitVersionAndFolders(&version, home.path().toStdString(), docDir);
        window = std::make_unique<TDE3701>();
    }

    // A fresh configuration and the window shown, as the user first sees it.
    void ShowNewWindow()
    {
        ResetServerConfig();
        CreateWindow();
        ASSERT_FALSE(window->FormCreateAborted());
        window->show();
        dialogs.shown.clear();
    }

    QString HomePath(const QString &rel) const { return home.path() + "/" + rel; }
    // A whole line of the message pane.
    bool Logged(const QString &line) const { return window->MessageLines().contains(line); }

    QTemporaryDir home;
    TScriptedDialogs dialogs;
    std::unique_ptr<TDE3701> window;

private:
    QByteArray savedHome;
    std::optional<TDialogsGuard> dialogsGuard;
};
