// State, channel and preset files. (placeholder until built)
#include "receiver/de3701.h"

void TDE3701::LoadLastState() {}
void TDE3701::SaveLastState() {}
void TDE3701::ReadChanFile() {}
void TDE3701::SaveChanFile() {}
void TDE3701::RestoreState() {}
void TDE3701::LoadChannelsDir() {}
void TDE3701::MLSTATEClick() {}
void TDE3701::MSAVEAUXClick() {}
void TDE3701::MRSTATEClick() {}
void TDE3701::BAUXClick() {}
void TDE3701::LoadChannel(QAction *) {}
void TDE3701::MSSTATEClick(QAction *) {}
void TDE3701::WireFiles() {}
