/*
 * Starts the program: keeps the command-line arguments, builds the Qt application, and sets up
 * version and folders. It then creates the main window and, unless that creation was aborted, the
 * secondary windows. When an exit was requested during start-up, its exit code is returned at
 * once; otherwise the main window is shown and the event loop runs. TProgramWindows owns every
 * window and, when destroyed, frees the secondary windows before the main one.
 */
#include "app/programmain.h"

#include <QApplication>
#include <QDir>

#include "core/program/language.h"
#include "core/program/startup.h"
#include "mainwindow/appexit.h"
#include "mainwindow/de3701.h"
#include "mainwindow/dialogs.h"
#include "windows/uabout.h"
#include "windows/uchscan.h"
#include "windows/ucopy.h"
#include "windows/uenttestno.h"
#include "windows/ufrscan.h"
#include "windows/ugnu.h"
#include "windows/uman.h"
#include "windows/umanager.h"
#include "windows/urename.h"
#include "windows/urxaddr.h"
#include "windows/urxinfo.h"
#include "windows/uscanwindow.h"
#include "windows/userparms.h"
#include "windows/utcp.h"

TProgramWindows::~TProgramWindows()
{
    // Secondary windows first: their destructors may still reach the main window.
    Windows.clear();
    Main.reset();
}

void InitMainModule()
{
    const TProgramVersion version{OMBRIX_VERSION_MAJOR, OMBRIX_VERSION_MINOR, OMBRIX_VERSION_REVISION,
                                  OMBRIX_VERSION_BUILD};
    InitVersionAndFolders(&version, QDir::homePath().toStdString(), DefaultDocDir());
}

void CreateWindows(TProgramWindows &w)
{
    w.Main = std::make_unique<TDE3701>();
    // An aborted main window leaves Windows empty; ProgramMain then goes by the exit request, not
    // by this early return.
    if (w.Main->FormCreateAborted())
        return;
    w.Windows.push_back(std::make_unique<TFAbout>());
    w.Windows.push_back(std::make_unique<TFSerParms>());
    w.Windows.push_back(std::make_unique<TFGNU>());
    w.Windows.push_back(std::make_unique<TFMAN>());
    w.Windows.push_back(std::make_unique<TFADDR>());
    w.Windows.push_back(std::make_unique<TUMGR>());
    w.Windows.push_back(std::make_unique<TFNEWN>());
    w.Windows.push_back(std::make_unique<TFEntTestNo>());
    w.Windows.push_back(std::make_unique<TFCOPY>());
    w.Windows.push_back(std::make_unique<TFTCP>());
    w.Windows.push_back(std::make_unique<TFSCAN>());
    w.Windows.push_back(std::make_unique<TFRXINFO>());
    w.Windows.push_back(std::make_unique<TFCHSCAN>());
    w.Windows.push_back(std::make_unique<TFFRSCAN>());
}

int ProgramMain(int argc, char **argv)
{
    // As given: the GUI library takes its own options out of argv.
    ProgramArguments.assign(argv + 1, argv + argc);
    QApplication app(argc, argv);
    InitMainModule();
    TProgramWindows w;
    CreateWindows(w);
    // Returning here destroys w before app, so every window created so far is freed while the
    // application object still exists.
    if (ProcessExitRequested())
        return ProcessExitCode();
    w.Main->show();
    return app.exec();
}
