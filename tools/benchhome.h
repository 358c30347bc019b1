#pragma once
// The set-up every benchmark starts from: a throw-away home, scripted dialogs,
// the documentation of the build tree (unless OMBRIX_DOC_DIR names another),
// and the modules initialised as at program start. The real home folder is
// never touched.
#include <QCoreApplication>
#include <QTemporaryDir>
#include <cstdio>
#include <string>

#include "core/program/globals.h"
#include "core/program/startup.h"
#include "mainwindow/de3701.h"
#include "tests/support/scoped_override.h"
#include "tests/support/scripted_dialogs.h"

class TBenchHome {
public:
    // After the QApplication exists.
    TBenchHome()
    {
        if (!home.isValid())
            return;
        qputenv("HOME", home.path().toUtf8());
        if (!qEnvironmentVariableIsSet("OMBRIX_DOC_DIR"))
            qputenv("OMBRIX_DOC_DIR", (QCoreApplication::applicationDirPath() + "/doc/ombrix/").toUtf8());
        ResetSharedGlobals();
        const TProgramVersion version{OMBRIX_VERSION_MAJOR, OMBRIX_VERSION_MINOR, OMBRIX_VERSION_REVISION,
                                      OMBRIX_VERSION_BUILD};
        InitVersionAndFolders(&version, home.path().toStdString(), DefaultDocDir());
    }
    bool Valid() const { return home.isValid(); }
    // The answers the file choosers give, among others.
    TScriptedDialogs &Dialogs() { return dialogs; }

private:
    QTemporaryDir home;
    TScriptedDialogs dialogs;
    TDialogsGuard dialogsGuard{&dialogs};
};

// The main window as the program shows it at start; false, after a word on
// why, when it could not be created.
inline bool MainWindowShown(TDE3701 &window)
{
    if (window.FormCreateAborted()) {
        std::fprintf(stderr, "main window could not be created (documentation folder?)\n");
        return false;
    }
    window.show();
    return true;
}
