/*
 * Both answers come from standard error, so redirecting standard output changes neither.
 */
#include "cli/console/Console.h"

#include <sys/ioctl.h>
#include <unistd.h>

namespace Console {

bool ErrorIsTerminal()
{
    return isatty(STDERR_FILENO) == 1;
}

int Columns()
{
    winsize size {};
    // A terminal may report 0 columns, which counts as no answer.
    if (ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0)
        return size.ws_col;
    return 80;
}

}
