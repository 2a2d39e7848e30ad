#include "DeviceKinds.h"

const DeviceKind AllKinds[4] = {
    { "KV38T-B", 0 },
    { "KV38T-B", 1 },
    { "KV38T-M", 0 },
    { "KV38T-M", 1 },
};

std::string DeviceKind::Name() const
{
    return model + ", layout " + std::to_string(layout);
}

sim::DeviceSettings DeviceKind::Settings() const
{
    sim::DeviceSettings s;
    s.model = model;
    s.layoutVersion = layout;
    return s;
}

sim::DeviceSettings DeviceKind::Settings(std::vector<std::uint8_t> block) const
{
    sim::DeviceSettings s = Settings();
    s.block = std::move(block);
    return s;
}

std::string Exchanges(const sim::SimulatedDevice& device)
{
    std::string letters;
    for (const sim::FrameRecord& frame : device.Record())
        if (frame.fromTool && !frame.bytes.empty())
            letters += static_cast<char>(frame.bytes[0]);
    return letters;
}

std::vector<std::uint8_t> Numbered(std::size_t size, std::uint8_t start)
{
    std::vector<std::uint8_t> block(size);
    for (std::size_t i = 0; i < size; ++i)
        block[i] = static_cast<std::uint8_t>(start + i * 7);
    return block;
}
