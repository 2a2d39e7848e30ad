// The simulator's link in the file system: it may run as root with a path
// from its command line, so it replaces only an older link and removes only
// its own.

#include "PtyDevice.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

namespace fs = std::filesystem;

TEST(SimulatorLink, ReplacesAnOlderLinkAndRemovesItsOwnAtTheEnd)
{
    TempFolder folder;
    const fs::path link = folder / "ttySim";
    fs::create_symlink("/dev/null", link);
    {
        sim::PtyDevice device({}, link.string());
        EXPECT_EQ(fs::read_symlink(link), device.TerminalPath());
        EXPECT_EQ(device.PortPath(), link.string());
    }
    EXPECT_FALSE(fs::exists(fs::symlink_status(link)));
}

TEST(SimulatorLink, RefusesToReplaceAnythingButALink)
{
    TempFolder folder;
    const std::string file = (folder / "precious").string();
    std::ofstream(file) << "keep me";
    EXPECT_THROW(sim::PtyDevice({}, file), std::runtime_error);
    std::string content;
    std::getline(std::ifstream(file), content);
    EXPECT_EQ(content, "keep me");
}

TEST(SimulatorLink, LeavesALinkThatAnotherSimulatorTookOver)
{
    TempFolder folder;
    const fs::path link = folder / "ttySim";
    auto first = std::make_unique<sim::PtyDevice>(sim::DeviceSettings {}, link.string());
    auto second = std::make_unique<sim::PtyDevice>(sim::DeviceSettings {}, link.string());
    first.reset();
    EXPECT_EQ(fs::read_symlink(link), second->TerminalPath());
    second.reset();
    EXPECT_FALSE(fs::exists(fs::symlink_status(link)));
}
