// Configuration file. (placeholder until built)
#include "receiver/de3701.h"

void TDE3701::ReadConfig() {}
void TDE3701::SaveConfig() {}
void TDE3701::SetDefaultConfig() {}
