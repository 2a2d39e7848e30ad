#pragma once

#include <string>

namespace sim {

enum class FaultKind {
    NoAnswer,
    BadCrc,
    WrongLetter,
    WrongAddress,
    BadLength,
    EmptyRead,
    ReadPastEnd,
    Hangup,
    // The write is acknowledged, but the device keeps the bytes it held.
    KeepOld,
};

// A fault injected into the occurrence-th exchange (counted from 1) of one
// command letter: 'I', 'R', 'W', 'S' or 'X'.
struct Fault {
    FaultKind kind;
    char command;
    int occurrence;
};

// "no-answer", "bad-crc", ... as the command line spells them.
const char* FaultKindName(FaultKind kind);
bool ParseFaultKind(const std::string& name, FaultKind& kind);
// Whether the kind does anything to an exchange of that command letter: only
// read replies echo an address or carry data, only writes store bytes.
bool FaultFits(FaultKind kind, char command);

}
