// Sets this console's output code page to 850, runs the program given on the
// command line in the same console, and tells whether the console has code
// page 850 again afterwards: exit status 0 if so, 1 if not, 2 when there is
// no console to try it on or the program cannot be started.

#include <windows.h>

#include <cstdio>
#include <string>

int main(int argc, char** argv)
{
    constexpr UINT Before = 850;
    if (!SetConsoleOutputCP(Before)) {
        std::puts("no console");
        return 2;
    }
    std::string command;
    for (int i = 1; i < argc; ++i)
        command += std::string(i > 1 ? " \"" : "\"") + argv[i] + "\"";
    STARTUPINFOA startup {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process {};
    if (!CreateProcessA(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process)) {
        std::printf("cannot start %s\n", command.c_str());
        return 2;
    }
    WaitForSingleObject(process.hProcess, INFINITE);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    const UINT after = GetConsoleOutputCP();
    std::printf("code page after the run: %u\n", after);
    return after == Before ? 0 : 1;
}
