// How the direction control chooses its mode from what the driver does,
// against port settings that record each call. Wine refuses the RTS toggle
// outright, so a driver that takes it without applying it is seen here only.

#include "Rs485Direction.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Calls = std::vector<std::string>;

namespace {

// As the line settings leave a port: RTS off, for the direction control to
// decide about.
DCB LineSettingsState()
{
    DCB dcb {};
    dcb.DCBlength = sizeof dcb;
    dcb.BaudRate = CBR_19200;
    dcb.fRtsControl = RTS_CONTROL_DISABLE;
    return dcb;
}

// A driver that keeps its RTS setting in a DCB.
class RecordingControl final : public CommControl {
public:
    // How many reads of the settings succeed.
    int readableGets = 2;
    bool toggleRefused = false;
    // What the driver keeps when it is asked for the toggle and takes it.
    DWORD toggleApplied = RTS_CONTROL_TOGGLE;
    bool setBackRefused = false;
    bool rtsSwitchable = true;
    Calls calls;

    bool GetState(DCB& dcb) override
    {
        calls.push_back("get");
        dcb = state_;
        return readableGets-- > 0;
    }
    bool SetState(const DCB& dcb) override
    {
        const bool toggle = dcb.fRtsControl == RTS_CONTROL_TOGGLE;
        calls.push_back(toggle ? "set toggle" : "set rts " + std::to_string(dcb.fRtsControl));
        if (toggle ? toggleRefused : setBackRefused)
            return false;
        state_ = dcb;
        state_.fRtsControl = toggle ? toggleApplied : dcb.fRtsControl;
        return true;
    }
    bool SetRts(bool on) override
    {
        calls.push_back(on ? "rts on" : "rts off");
        return rtsSwitchable;
    }

private:
    DCB state_ = LineSettingsState();
};

}

TEST(Rs485Direction, TheDriversToggleIsUsedOnlyWhenItReadsBackAsSet)
{
    const std::string disable = "set rts " + std::to_string(RTS_CONTROL_DISABLE);
    const struct {
        const char* name;
        void (*driver)(RecordingControl&);
        DirectionMode mode;
        Calls calls;
    } cases[] = {
        { "toggle taken", [](RecordingControl&) {}, DirectionMode::Driver, { "get", "set toggle", "get" } },
        { "toggle refused, as Wine does",
          [](RecordingControl& c) { c.toggleRefused = true; },
          DirectionMode::RtsToggle,
          { "get", "set toggle", "rts off" } },
        { "toggle accepted but dropped",
          [](RecordingControl& c) { c.toggleApplied = RTS_CONTROL_DISABLE; },
          DirectionMode::RtsToggle,
          { "get", "set toggle", "get", disable, "rts off" } },
        { "toggle accepted but RTS kept on",
          [](RecordingControl& c) { c.toggleApplied = RTS_CONTROL_ENABLE; },
          DirectionMode::RtsToggle,
          { "get", "set toggle", "get", disable, "rts off" } },
        { "toggle accepted, settings unreadable afterwards",
          [](RecordingControl& c) { c.readableGets = 1; },
          DirectionMode::RtsToggle,
          { "get", "set toggle", "get", disable, "rts off" } },
        { "toggle dropped and RTS left to the driver",
          [](RecordingControl& c) {
              c.toggleApplied = RTS_CONTROL_HANDSHAKE;
              c.setBackRefused = true;
          },
          DirectionMode::None,
          { "get", "set toggle", "get", disable } },
        { "toggle refused and RTS fixed",
          [](RecordingControl& c) {
              c.toggleRefused = true;
              c.rtsSwitchable = false;
          },
          DirectionMode::None,
          { "get", "set toggle", "rts off" } },
        { "settings unreadable",
          [](RecordingControl& c) { c.readableGets = 0; },
          DirectionMode::RtsToggle,
          { "get", "rts off" } },
    };
    for (const auto& c : cases) {
        RecordingControl control;
        c.driver(control);
        Rs485Direction direction;
        direction.Configure(control);
        EXPECT_EQ(direction.Mode(), c.mode) << c.name;
        EXPECT_EQ(control.calls, c.calls) << c.name;
    }
}
