#pragma once

// Turns the system's requests to stop (Ctrl-C, SIGTERM, SIGHUP; on Windows
// the console's control events) into a flag that the run asks between
// exchanges, so that the exchange under way finishes, nothing after it is
// sent and the port is closed as usual. One at a time, for the program's
// run; the previous handling comes back when it goes.
class StopSignals {
public:
    StopSignals();
    ~StopSignals();
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    static bool Requested();
};
