// Main menu actions.
#include <QAction>

#include "receiver/de3701.h"

void TDE3701::WireMenu()
{
    connect(MExit, &QAction::triggered, this, [this] { MExitClick(); });

    connect(MBITEUCONF, &QAction::triggered, this, &TDE3701::MBITEUCONFClick);
    connect(MFACTBITE, &QAction::triggered, this, &TDE3701::MFACTBITEClick);
    connect(MFFBITE, &QAction::triggered, this, &TDE3701::MFFBITEClick);
    connect(MDETERRLIST, &QAction::triggered, this, &TDE3701::MDETERRLISTClick);
    connect(MCONTBITE, &QAction::triggered, this, &TDE3701::MCONTBITEClick);
    connect(TBITE, &QTimer::timeout, this, &TDE3701::TBITETimer);
    // The display also runs at once when it is switched on, after the handler that switched it.
    connect(TBITE, &TStartTimer::Started, this, &TDE3701::TBITETimer, Qt::QueuedConnection);
}
