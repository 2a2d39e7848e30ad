#pragma once

// How the transmitter of a two-wire RS-485 line is switched while the port
// sends: by the driver itself, by raising RTS around each write, or not at
// all (a port without modem lines).
enum class DirectionMode { None, Driver, RtsToggle };
