#pragma once

#include "DeviceSettings.h"
#include "Fault.h"

#include <cstdint>
#include <string>
#include <vector>

// What a device reports on identification and what the tool makes of it:
// the device worked on, or the text the refusal is shown with. Each level of
// the tool runs the same cases and checks what it shows of them.
struct IdentificationCase {
    const char* name;
    std::string model;
    std::uint8_t layout;
    // false: the identification request goes unanswered.
    bool answer;
    bool accepted;
    // The status the run ends with: the next step's where accepted.
    std::string status;

    // A device of the case, with the block given.
    sim::DeviceSettings Device(std::vector<std::uint8_t> block) const;
    std::vector<sim::Fault> Faults() const;
};

const std::vector<IdentificationCase>& IdentificationCases();
