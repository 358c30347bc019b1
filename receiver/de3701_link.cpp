// Serial link and message framing. (placeholder until built)
#include "receiver/de3701.h"

bool TDE3701::OpenPort() { return false; }
void TDE3701::ClosePort(bool) {}
bool TDE3701::SendCommand(const std::string &, const std::string &) { BusyFlag = false; return false; }
bool TDE3701::GetReply() { BusyFlag = false; return false; }
bool TDE3701::GetAck() { return GetReply(); }
std::string TDE3701::CalcCRC(const std::string &) { return "   "; }
std::string TDE3701::ShowControlChars(const std::string &s) { return s; }
bool TDE3701::OpenRemote() { return false; }
bool TDE3701::CloseRemote() { return false; }
void TDE3701::ReleaseKBLock() {}
bool TDE3701::SetRXFreq() { return false; }
