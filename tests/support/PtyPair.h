#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A bare pseudo-terminal: the code under test opens SlavePath() as its serial
// port while the test plays the device on the master side.
class PtyPair {
public:
    PtyPair();
    ~PtyPair();
    PtyPair(const PtyPair&) = delete;
    PtyPair& operator=(const PtyPair&) = delete;

    const std::string& SlavePath() const { return slavePath_; }
    void Send(const std::vector<std::uint8_t>& bytes);
    // Everything that has arrived from the port so far.
    std::vector<std::uint8_t> Drain();
    // Closes the device's side, as when an adapter is unplugged.
    void HangUp();

private:
    int master_ = -1;
    int keeper_ = -1;
    std::string slavePath_;
};
