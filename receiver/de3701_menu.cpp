// Main menu actions.
#include <QAction>

#include "receiver/de3701.h"

void TDE3701::WireMenu()
{
    connect(MExit, &QAction::triggered, this, [this] { MExitClick(); });
}
