// Rig-control server connections. (placeholder until built)
#include "receiver/de3701.h"

void TDE3701::StartServer() {}
void TDE3701::StopServer() {}
void TDE3701::MTCPClick() {}
void TDE3701::WireNet() {}
