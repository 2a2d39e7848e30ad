#pragma once

#include <string>

namespace sim {

// A pseudo-terminal whose terminal side is also held open here, in raw mode,
// so that the terminal and its settings survive while a program under test
// opens and closes it.
class PseudoTerminal {
public:
    // Raises std::runtime_error when the system has none to give.
    explicit PseudoTerminal(int masterFlags = 0);
    ~PseudoTerminal();
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;

    // The device's side; -1 once hung up.
    int Master() const { return master_; }
    // The terminal a program opens as its serial port.
    const std::string& Path() const { return path_; }
    // Closes both sides, as when a device goes away.
    void HangUp();

private:
    int master_ = -1;
    int keeper_ = -1;
    std::string path_;
};

}
