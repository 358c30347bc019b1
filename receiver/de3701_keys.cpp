// Front-panel keys and panel states. (placeholder until built)
#include "receiver/de3701.h"

void TDE3701::BREMClick() {}
void TDE3701::BADDRClick() {}
void TDE3701::BFREQClick() {}
void TDE3701::BCHANClick() {}
void TDE3701::BSCANClick() {}
void TDE3701::BSTOREClick() {}
void TDE3701::BRCLClick() {}
void TDE3701::BBFOClick() {}
void TDE3701::BENTERClick() {}
void TDE3701::BM1Click() {}
void TDE3701::BM2Click() {}
void TDE3701::BM3Click() {}
void TDE3701::BM4Click() {}
void TDE3701::BMETERClick() {}
void TDE3701::BMENUClick() {}
void TDE3701::BRUNHClick() {}
void TDE3701::BLSClick() {}
void TDE3701::BDigitClick(int) {}
void TDE3701::FormKeyPress(QChar &) {}
void TDE3701::ShowMenuNotImplemented(int) {}
void TDE3701::WireKeys() {}
