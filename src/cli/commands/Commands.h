#pragma once

#include "cli/invocation/CliEnvironment.h"
#include "cli/device/DeviceRun.h"
#include "cli/invocation/Invocation.h"

// The commands; each returns the exit status, or raises RunEnded or
// UsageError once it has told why it ends early.
int RunPorts(const Invocation& invocation, CliEnvironment& env);
int RunIdentify(const Invocation& invocation, CliEnvironment& env);
int RunShow(const Invocation& invocation, CliEnvironment& env);
int RunSet(const Invocation& invocation, CliEnvironment& env);
int RunBackup(const Invocation& invocation, CliEnvironment& env);
int RunRestore(const Invocation& invocation, CliEnvironment& env);
int RunRestart(const Invocation& invocation, CliEnvironment& env);
int RunCommission(const Invocation& invocation, CliEnvironment& env);
int RunHistory(const Invocation& invocation, CliEnvironment& env);
int RunUndo(const Invocation& invocation, CliEnvironment& env);

// The device on the command's port, as the command line asks for it.
inline DeviceRun::Options RunOptions(const Invocation& invocation)
{
    return { invocation.json, invocation.trace, invocation.portByDefault };
}
