/*
 * Prints a non-empty fault to stderr, then aborts; an empty one returns.
 */
#include "AbortOnFault.h"

#include <cstdio>
#include <cstdlib>

void AbortOnFault(const std::string& fault)
{
    if (fault.empty())
        return;
    std::fprintf(stderr, "fault: %s\n", fault.c_str());
    std::abort();
}
