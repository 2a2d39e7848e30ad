#include "Technician.h"

#include <algorithm>
#include <cctype>

namespace {

// The port's name stands in the line as a whole, not as the start of a
// longer one ("/dev/pts/1" in "/dev/pts/12").
bool Names(const std::string& line, const std::string& port)
{
    for (auto at = line.find(port); at != std::string::npos; at = line.find(port, at + 1)) {
        const std::size_t end = at + port.size();
        if (end == line.size() || !std::isalnum(static_cast<unsigned char>(line[end])))
            return true;
    }
    return false;
}

}

Technician::Technician(std::vector<Line*> lines, std::vector<sim::SimulatedDevice*> devices)
    : lines_(std::move(lines))
    , devices_(std::move(devices))
    , on_(lines_.size(), nullptr)
{
}

Cue Technician::AsCue()
{
    return Cue { "", 0, {}, [this](const std::string& line) { Heed(line); } };
}

void Technician::Heed(const std::string& line)
{
    if (line.find("desconecte-o") != std::string::npos) {
        Unplug(line);
        return;
    }
    // "Linha 3 (Q2): conecte o equipamento ...": the plan's row in the
    // file's line 3, the header being line 1.
    const std::string ask = "Linha ";
    const auto at = line.find(ask);
    if (at == std::string::npos || line.find(": conecte o equipamento") == std::string::npos)
        return;
    Plug(std::stoul(line.substr(at + ask.size())) - 2, line);
}

void Technician::Plug(std::size_t row, const std::string& line)
{
    sim::SimulatedDevice* device = devices_.at(row);
    if (std::find(on_.begin(), on_.end(), device) != on_.end())
        return;
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        if (on_[i] != nullptr || !Names(line, lines_[i]->pty.PortPath()))
            continue;
        on_[i] = device;
        where_[device] = lines_[i]->pty.PortPath();
        lines_[i]->pty.Plug(*device);
        return;
    }
}

// The port is named before the line where several ports work, and not at
// all where one does.
void Technician::Unplug(const std::string& line)
{
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        if (lines_.size() > 1 && !line.starts_with(lines_[i]->pty.PortPath() + ": "))
            continue;
        lines_[i]->pty.Unplug();
        on_[i] = nullptr;
    }
}
