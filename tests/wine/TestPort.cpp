/*
 * Takes the port name from the environment, refusing an unset variable and an empty one alike.
 */
#include "TestPort.h"

#include <cstdlib>
#include <stdexcept>

std::string TestPort()
{
    const char* port = std::getenv("KV38T_TEST_PORT");
    if (port == nullptr || *port == '\0')
        throw std::runtime_error("KV38T_TEST_PORT names no port: run this test through scripts/wine-com");
    return port;
}
