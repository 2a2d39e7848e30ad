#pragma once

#include <windows.h>

#include <chrono>

// Applies the fixed line settings to an open port: driver queues of 1024
// bytes each way; 19200 bit/s, 8 data bits, no parity and no parity check,
// 1 stop bit, binary; DTR asserted, RTS off (the direction control decides
// about it); no flow control; no abort on errors; and the read and write
// timeouts handed to the driver, which then ends each read by the frame
// link's rule itself, the total read timeout being readTotal. Returns 0, or
// the system's error number.
DWORD ApplyLineSettings(HANDLE port, std::chrono::milliseconds readTotal);
// The timeouts alone, with another total read timeout.
DWORD ApplyReadTotal(HANDLE port, std::chrono::milliseconds readTotal);
