// Mode, squelch, AGC and bandwidth controls. (placeholder until built)
#include "receiver/de3701.h"

// The rig-control parser also calls these mode-key handlers through
// TMainWindowRigHost::PressModeKey, one for each TModeKey value except None.
void TDE3701::BUSBClick() {}
void TDE3701::BLSBClick() {}
void TDE3701::BAMClick() {}
void TDE3701::BFMClick() {}
void TDE3701::BCWClick() {}
void TDE3701::BFSKClick() {}
void TDE3701::BISBClick() {}
void TDE3701::BSQLClick() {}
void TDE3701::BMANClick() {}
void TDE3701::BAGCMClick() {}
void TDE3701::BAGCPClick() {}
void TDE3701::BBWMClick() {}
void TDE3701::BBWPClick() {}
void TDE3701::CBXMODEChange() {}
void TDE3701::CBXBWChange() {}
void TDE3701::CBXAGCChange() {}
void TDE3701::SetBWCombo() {}
void TDE3701::WireModes() {}
