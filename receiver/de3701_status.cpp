// Status parsing and level reading. (placeholder until built)
#include "receiver/de3701.h"

bool TDE3701::ParseStatus() { return false; }
void TDE3701::GetStatus() {}
void TDE3701::GetLevel() {}
std::string TDE3701::AdjustDecimalSeparator(const std::string &s) { return s; }
double TDE3701::InterpolateRFLevel(int32_t) { return 0; }
