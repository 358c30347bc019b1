// termios serial port (placeholder until built).
#include "receiver/logic/serialport.h"

std::unique_ptr<ISerialPort> MakeTermiosPort() { return nullptr; }
