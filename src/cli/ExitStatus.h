#pragma once

// What kv38t's exit status tells a script.
namespace ExitStatus {
inline constexpr int Ok = 0;
// The device, the port or the backup file failed.
inline constexpr int Failure = 1;
// A usage or input error: unknown command or option, bad parameter,
// unreadable or malformed backup. Nothing was sent to the device.
inline constexpr int Usage = 2;
// Everything up to and including the save succeeded, but the device did not
// confirm the restart; it may already be restarting.
inline constexpr int RestartUnconfirmed = 3;
// Stopped by Ctrl-C, SIGTERM or SIGHUP (128 + SIGINT, as shells report it).
inline constexpr int Interrupted = 130;
}
