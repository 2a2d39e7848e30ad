#pragma once

#include <string>

// Turns a broken rule into a crash, which is what libFuzzer records.
void AbortOnFault(const std::string& fault);
