#pragma once

// Applies the fixed line settings to an open terminal: 19200 bit/s, 8 data
// bits, no parity, 1 stop bit, raw bytes, no flow control, DTR asserted.
// Returns 0, or the system's error number.
int ApplyLineSettings(int fd);
