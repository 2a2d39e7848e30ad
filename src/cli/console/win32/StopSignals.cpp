#include "cli/console/StopSignals.h"

#include <windows.h>

#include <atomic>

namespace {

// How long the handler holds a closing console open for the run to end:
// Windows ends the process itself some seconds after a close event.
constexpr DWORD CloseWaitMs = 4000;
constexpr DWORD PollMs = 20;

std::atomic<bool> requested { false };
std::atomic<bool> runEnded { false };

// Runs on a thread of its own that the system starts for each event.
BOOL WINAPI Request(DWORD event)
{
    requested = true;
    if (event == CTRL_CLOSE_EVENT || event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT) {
        // Returning lets the system end the process at once: first let the
        // exchange under way finish and the port close.
        for (DWORD waited = 0; !runEnded && waited < CloseWaitMs; waited += PollMs)
            Sleep(PollMs);
    }
    return TRUE;
}

}

StopSignals::StopSignals()
{
    SetConsoleCtrlHandler(Request, TRUE);
}

StopSignals::~StopSignals()
{
    runEnded = true;
    SetConsoleCtrlHandler(Request, FALSE);
}

bool StopSignals::Requested()
{
    return requested;
}
