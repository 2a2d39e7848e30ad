#pragma once

#include "DeviceSettings.h"
#include "SimulatedDevice.h"

#include <cstdint>
#include <string>
#include <vector>

// The two variants in both block layouts.
struct DeviceKind {
    std::string model;
    std::uint8_t layout;

    // "KV38T-B, layout 0", for failure messages.
    std::string Name() const;
    // A simulated device of this kind with the typical configuration.
    sim::DeviceSettings Settings() const;
    sim::DeviceSettings Settings(std::vector<std::uint8_t> block) const;
};

extern const DeviceKind AllKinds[4];

// The request letters the device received, in order: "IRRRRRIWWWSX".
std::string Exchanges(const sim::SimulatedDevice& device);
// A block of size bytes whose every byte differs from its neighbours'.
std::vector<std::uint8_t> Numbered(std::size_t size, std::uint8_t start = 1);
