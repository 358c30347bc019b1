// Power-on and power-off. (placeholder until built)
#include "receiver/de3701.h"

void TDE3701::SHSWMouseUp() {}
void TDE3701::PowerOn() {}
void TDE3701::PowerOff() {}
void TDE3701::SPRXNUMChange() {}
void TDE3701::WirePower() {}
