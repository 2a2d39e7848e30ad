#pragma once

#include "PseudoTerminal.h"

#include <cstdint>
#include <string>
#include <vector>

// A bare pseudo-terminal: the code under test opens SlavePath() as its serial
// port while the test plays the device on the master side.
class PtyPair {
public:
    PtyPair();

    const std::string& SlavePath() const { return terminal_.Path(); }
    void Send(const std::vector<std::uint8_t>& bytes);
    // Everything that has arrived from the port so far.
    std::vector<std::uint8_t> Drain();
    // Closes the device's side, as when an adapter is unplugged.
    void HangUp() { terminal_.HangUp(); }

private:
    sim::PseudoTerminal terminal_;
};
