#pragma once

#include <string>

// The COM port that scripts/wine-com linked to the Linux program on the
// other end of the line (KV38T_TEST_PORT). Fails the test when none is given.
std::string TestPort();
