// Tuning knob and wheels. (placeholder until built)
#include "receiver/de3701.h"

void TDE3701::SHKNOB1MouseMove(QPoint, Qt::MouseButtons) {}
void TDE3701::SHKNOBMouseUp(Qt::MouseButton) {}
void TDE3701::BTUNEPClick() {}
void TDE3701::BTUNEMClick() {}
void TDE3701::MKHZTClick(QAction *) {}
void TDE3701::SPFREQChange() {}
void TDE3701::SPFREQMouseWheel(QWidget *, int, bool &) {}
void TDE3701::RXfreqMouseUp(QWidget *, Qt::MouseButton) {}
void TDE3701::RXFreqMouseWheel(QWidget *, int, bool &) {}
void TDE3701::CHANMouseUp(QWidget *, Qt::MouseButton) {}
void TDE3701::CHANMouseWheel(QWidget *, int, bool &) {}
void TDE3701::FormMouseWheel(int, bool &) {}
void TDE3701::SHRFGMouseEnter() {}
void TDE3701::SHRFGMouseWheel(int, bool &) {}
void TDE3701::SHVOLMouseEnter() {}
void TDE3701::SHVOLMouseWheel(int, bool &) {}
void TDE3701::SHPHMouseEnter() {}
void TDE3701::WireKnob() {}
