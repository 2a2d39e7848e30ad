#pragma once

#include "cli/invocation/CliEnvironment.h"
#include "cli/invocation/Invocation.h"

#include <span>
#include <string>
#include <string_view>

// What an option stands for, as a command's list of options names it.
namespace OptionBit {
inline constexpr unsigned Port = 1u << 0;
inline constexpr unsigned Json = 1u << 1;
inline constexpr unsigned Probe = 1u << 2;
inline constexpr unsigned LinkFolder = 1u << 3;
inline constexpr unsigned Force = 1u << 4;
inline constexpr unsigned Restart = 1u << 5;
inline constexpr unsigned Trace = 1u << 6;
inline constexpr unsigned Verify = 1u << 7;
inline constexpr unsigned Report = 1u << 8;
inline constexpr unsigned NoRestart = 1u << 9;
inline constexpr unsigned NoHistory = 1u << 10;
inline constexpr unsigned Device = 1u << 11;
inline constexpr unsigned Prune = 1u << 12;
}

// What a command does with -p.
enum class PortUse {
    // Takes no port.
    None,
    // Only to choose what it shows (history); no default.
    Filter,
    // Works on the device on one port, the platform's default when none is
    // given.
    One,
    // Works on one port or several at once (commission).
    Many,
};

// The operands a command takes after its name.
enum class Operands {
    None,
    Assignments,
    OneFile,
    // The file, then NAME=VALUE pairs, if any, to change in its block.
    FileThenAssignments,
};

// One of kv38t's commands: how the command line names it, what it takes,
// who runs it and its line in --help.
struct CommandSpec {
    // Its one name, in English, as scripts, the history and the messages
    // write it.
    std::string_view name;
    // Portuguese words a technician may type for it, separated by blanks:
    // not names of it, but what an unknown command is matched against to
    // suggest the name ("desfazer": undo).
    std::string_view portugueseWords;
    // What follows the name in --help, e.g. "ARQUIVO [--force]".
    std::string_view usage;
    // Its description in --help; '\n' starts a line below.
    std::string_view summary;
    // What its own help says below the summary: how it works and an example.
    std::string_view details;
    Operands operands;
    // What the refusals call its file ("ARQUIVO", "PLANO"); empty when it
    // takes none.
    std::string_view file;
    // The OptionBit of every option it takes, besides --help and --version.
    unsigned options;
    PortUse ports;
    // Returns the exit status, or raises RunEnded or UsageError once it has
    // told why it ends early.
    int (*run)(const Invocation&, CliEnvironment&);
};

// One option of the command line and its line in --help.
struct OptionSpec {
    std::string_view spelling;
    // "-p"; empty when it has none.
    std::string_view shortSpelling;
    // The value it takes, as --help names it; empty for a flag.
    std::string_view valueName;
    // Its OptionBit; 0 for one that needs no command (--help, --version).
    unsigned bit;
    std::string_view summary;
    // A flag sets this field of the invocation.
    bool Invocation::*flag;
    // An option with a value hands it here, with the spelling the user gave.
    void (*take)(Invocation&, const std::string& value, std::string_view spelling);
};

// In the order --help lists them.
std::span<const CommandSpec> CommandSpecs();
std::span<const OptionSpec> OptionSpecs();
