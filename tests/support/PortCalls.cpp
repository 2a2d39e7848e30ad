/*
 * Wraps port calls so that tests can compare bytes or error texts directly.
 */
#include "PortCalls.h"

#include "platform/serial/SerialPort.h"
#include "platform/serial/SerialPortError.h"

#include <gtest/gtest.h>

#include <functional>

std::vector<std::uint8_t> ReadOnce(SerialPort& port, std::size_t max)
{
    std::vector<std::uint8_t> buffer(max);
    // The read fills the buffer before it shrinks to the count returned; a count of 0 gives an
    // empty vector.
    buffer.resize(port.Read(buffer.data(), max));
    return buffer;
}

std::string OpenError(SerialPort& port)
{
    try {
        port.Open();
    } catch (const SerialPortError& e) {
        // Other exception types pass through to the test.
        return e.what();
    }
    return "opened";
}

void ExpectUseRefusedAsNotOpen(SerialPort& port)
{
    std::uint8_t b = 0x42;
    const struct {
        const char* text;
        std::function<void()> use;
    } uses[] = {
        { "Unable to write to com port: the port is not open", [&] { port.Write(&b, 1); } },
        { "Unable to read from com port: the port is not open", [&] { port.Read(&b, 1); } },
    };
    for (const auto& use : uses) {
        try {
            // A call that returns is the failure here; the expected path is the catch.
            use.use();
            ADD_FAILURE() << use.text << ": no error";
        } catch (const SerialPortError& e) {
            EXPECT_EQ(std::string(e.what()), use.text);
            EXPECT_EQ(e.Kind(), PortErrorKind::NotOpen) << use.text;
            EXPECT_EQ(e.SystemError(), 0) << use.text;
        }
    }
}
