#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class SerialPort;

// One read with room for max bytes: what it returned.
std::vector<std::uint8_t> ReadOnce(SerialPort& port, std::size_t max = 256);
// Opens the port: "opened", or the text of the error it raised.
std::string OpenError(SerialPort& port);
// Writes and reads the closed port: each raises an error of the not-open
// kind that names its operation (the test fails otherwise).
void ExpectUseRefusedAsNotOpen(SerialPort& port);
