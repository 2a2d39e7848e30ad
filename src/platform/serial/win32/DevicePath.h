#pragma once

#include <string>

// The path a port is opened by: the device namespace prefix \\.\ before the
// plain name ("COM12" becomes \\.\COM12; the system finds COM1 to COM9
// without it, but not COM10 and above). A name that already carries the
// prefix stays as it is.
std::string DevicePath(const std::string& portName);
