/*
 * Starts the tool's windows on the port of a simulated device that is already running.
 */
#include "ToolFixture.h"

#include <atomic>
#include <unistd.h>

std::unique_ptr<sim::PtyDevice> ToolFixture::Device(sim::DeviceSettings settings)
{
    return std::make_unique<sim::PtyDevice>(std::move(settings), DevLinkOrNothing());
}

void ToolFixture::Start(std::unique_ptr<sim::PtyDevice> d)
{
    device = std::move(d);
    StartWindows(device->PortPath());
}

std::string DevLinkOrNothing()
{
    // The process id keeps test programs running side by side apart, the counter keeps devices
    // within one program apart.
    static std::atomic<int> count = 0;
    if (access("/dev", W_OK) != 0)
        return {};
    return "/dev/ttyKV38Ttest" + std::to_string(getpid()) + "_" + std::to_string(++count);
}
