// The panel's timers: the level poll, the bar graph and the display refresh
// requested by the rig-control server.
#include <QTimer>

#include "core/program/activities.h"
#include "core/receiver/rflevel.h"
#include "mainwindow/de3701.h"

void TDE3701::WireTimers()
{
    connect(TSmeter, &QTimer::timeout, this, &TDE3701::TSmeterTimer);
    connect(TSMDISP, &QTimer::timeout, this, &TDE3701::TSMDISPTimer);
    connect(TUPDDISP, &QTimer::timeout, this, &TDE3701::TUPDDISPTimer);
    // TNET has no work of its own; nothing is connected to it.
}

void TDE3701::TSmeterTimer()
{
    // GetLevel itself stays out while another exchange holds BusyFlag; the
    // tick may also come inside an exchange or sequence that has let it go.
    if (LevelReadEnabled && PanelState != Panel::Off && Activities().Admit(TEntry::LevelPoll) == TAnswer::Run)
        GetLevel();
}

void TDE3701::TSMDISPTimer()
{
    const int lit = RXState.MeterMode ? RFLevelSegments(RXState.RFLevel) : AFLevelSegments(RXState.AFLevel);
    for (int i = 1; i <= 12; ++i)
        SHBars[static_cast<std::size_t>(i)]->setVisible(i <= lit);
}

void TDE3701::TUPDDISPTimer()
{
    if (!DisplayDirty)
        return;
    DisplayDirty = false;
    UpdateDisplay();
}

void TDE3701::TNETTimer() {}
