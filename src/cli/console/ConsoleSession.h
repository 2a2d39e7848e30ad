#pragma once

// The console as kv38t needs it for a run, from the start of main.
// POSIX: standard input, output and error are open, a closed one held by a
// placeholder on which writes fail as on the closed descriptor, so that no
// port or file opened later takes its number and receives the output; and
// a reader that goes away (a pipe into head, a tee stopped by Ctrl-C) ends
// no run: the write fails instead of raising SIGPIPE, standard error's
// failures are passed over and standard output's end the run with the
// failure status once the device's work is done.
// Windows: the console shows the tool's UTF-8, and gets back the code page
// it had when this object goes (the console is the shell's, and stays).
class ConsoleSession {
public:
    ConsoleSession();
    ~ConsoleSession();
    ConsoleSession(const ConsoleSession&) = delete;
    ConsoleSession& operator=(const ConsoleSession&) = delete;

private:
    // Windows: the console's output code page before the run; 0 for none.
    [[maybe_unused]] unsigned codePage_ = 0;
};
