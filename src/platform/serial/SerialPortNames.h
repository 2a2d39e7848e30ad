#pragma once

#include <string>
#include <vector>

// Where the serial ports of a Linux system are looked for; Windows reads its
// registry instead and needs none of these.
struct SerialPortSearch {
    // The kernel's tty devices: those with hardware behind them are ports.
    std::string ttyClassFolder = "/sys/class/tty";
    // Where their device files are.
    std::string deviceFolder = "/dev";
    // Symbolic links here that lead to pseudo-terminals are ports too: the
    // virtual ports of socat or kv38t-sim --link.
    std::string linkFolder = "/dev";
};

// The names the serial ports present are opened by, each once, sorted by
// name without regard to case: on Linux the device paths of the tty devices
// with hardware behind them and the links to pseudo-terminals; on Windows
// the plain names ("COM3") of the registry's HARDWARE\DEVICEMAP\SERIALCOMM.
std::vector<std::string> SerialPortNames(const SerialPortSearch& search = {});

// Port names sorted by name without regard to case, as the window's port
// picker lists them, each name once.
std::vector<std::string> InPortNameOrder(std::vector<std::string> names);
