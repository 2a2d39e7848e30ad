#pragma once

#include "platform/serial/SerialPortNames.h"

#include <QStringList>

// The names of the system's serial ports, as the serial component lists
// them: sorted by name without regard to case, each once.
QStringList AvailableSerialPorts(const SerialPortSearch& search = {});
