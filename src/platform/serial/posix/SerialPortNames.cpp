#include "platform/serial/SerialPortNames.h"

#include "PseudoTerminalLinks.h"

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

// A tty device with hardware behind it. The serial core also makes a device
// for every possible 8250 port of the machine; those without a UART report
// type 0 and are no ports.
bool HasHardware(const fs::path& ttyFolder)
{
    std::error_code error;
    if (!fs::exists(ttyFolder / "device", error))
        return false;
    std::ifstream type(ttyFolder / "type");
    int uart = -1;
    return !(type >> uart) || uart != 0;
}

}

std::vector<std::string> SerialPortNames(const SerialPortSearch& search)
{
    std::vector<std::string> names = PseudoTerminalLinks(search.linkFolder);
    // A system without the tty class folder has no ports to list.
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(search.ttyClassFolder, error))
        if (HasHardware(entry.path()))
            names.push_back((fs::path(search.deviceFolder) / entry.path().filename()).string());
    return InPortNameOrder(std::move(names));
}
