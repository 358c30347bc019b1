// Level meter and panel timers. (placeholder until built)
#include "receiver/de3701.h"

void TDE3701::TSmeterTimer() {}
void TDE3701::TSMDISPTimer() {}
void TDE3701::TUPDDISPTimer() {}
void TDE3701::TNETTimer() {}
void TDE3701::WireTimers() {}
