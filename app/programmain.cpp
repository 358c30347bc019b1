#include "app/programmain.h"

#include <QApplication>
#include <QDir>

#include "receiver/appexit.h"
#include "receiver/de3701.h"
#include "receiver/logic/language.h"
#include "receiver/logic/startup.h"
#include "receiver/dialogs.h"
#include "windows/uabout.h"
#include "windows/userparms.h"
#include "windows/ugnu.h"
#include "windows/uman.h"
#include "windows/urxaddr.h"
#include "windows/umanager.h"
#include "windows/urename.h"
#include "receiver/uenttestno.h"
#include "windows/ucopy.h"
#include "windows/utcp.h"
#include "windows/uscanwindow.h"
#include "windows/urxinfo.h"
#include "windows/uchscan.h"
#include "windows/ufrscan.h"

TProgramWindows::~TProgramWindows()
{
    // Secondary windows first: their destructors may still reach the main window.
    windows.clear();
    main.reset();
}

void InitMainModule()
{
    const TProgramVersion version{OMBRIX_VERSION_MAJOR, OMBRIX_VERSION_MINOR, OMBRIX_VERSION_REVISION,
                                  OMBRIX_VERSION_BUILD};
    InitVersionAndFolders(&version, QDir::homePath().toStdString(), DefaultDocDir());
}

void CreateWindows(TProgramWindows &w)
{
    w.main = std::make_unique<TDE3701>();
    if (w.main->FormCreateAborted())
        return;
    w.windows.push_back(std::make_unique<TFAbout>());
    w.windows.push_back(std::make_unique<TFSerParms>());
    w.windows.push_back(std::make_unique<TFGNU>());
    w.windows.push_back(std::make_unique<TFMAN>());
    w.windows.push_back(std::make_unique<TFADDR>());
    w.windows.push_back(std::make_unique<TUMGR>());
    w.windows.push_back(std::make_unique<TFNEWN>());
    w.windows.push_back(std::make_unique<TFEntTestNo>());
    w.windows.push_back(std::make_unique<TFCOPY>());
    w.windows.push_back(std::make_unique<TFTCP>());
    w.windows.push_back(std::make_unique<TFSCAN>());
    w.windows.push_back(std::make_unique<TFRXINFO>());
    w.windows.push_back(std::make_unique<TFCHSCAN>());
    w.windows.push_back(std::make_unique<TFFRSCAN>());
}

int ProgramMain(int argc, char **argv)
{
    // As given: the GUI library takes its own options out of argv.
    ProgramArguments.assign(argv + 1, argv + argc);
    QApplication app(argc, argv);
    InitMainModule();
    TProgramWindows w;
    CreateWindows(w);
    if (ProcessExitRequested())
        return ProcessExitCode();
    w.main->show();
    return app.exec();
}
