/*
 * Sets SIGXFSZ to ignored for the whole process, where it exists.
 */
#include "files/WritesPastTheSizeLimit.h"

#include <csignal>

void FailWritesPastTheSizeLimit()
{
#ifdef SIGXFSZ
    std::signal(SIGXFSZ, SIG_IGN);
#endif
}
