#pragma once
#include <QWidget>
#include <memory>
#include <vector>

class TDE3701;

// All windows of the program, created in the fixed start-up order; they live until the end.
struct TProgramWindows {
    std::unique_ptr<TDE3701> Main;
    std::vector<std::unique_ptr<QWidget>> Windows;   // FAbout .. FFRSCAN
    ~TProgramWindows();
};

// Module initialisation of the main window: version text, folders, documentation check.
void InitMainModule();
// Creates DE3701 first, then the other windows; stops after DE3701 when its creation ended the program.
void CreateWindows(TProgramWindows &w);
int ProgramMain(int argc, char **argv);
