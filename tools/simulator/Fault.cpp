/*
 * Keeps one table that ties each fault kind to its spelling and to the command letters it acts on;
 * the name lookups in both directions and the fit check all read it. A kind without a row there is
 * named "?" and fits no command.
 */
#include "Fault.h"

#include <iterator>

namespace sim {

namespace {

    struct Named {
        FaultKind kind;
        const char* name;
        // The command letters it acts on.
        const char* commands;
    };

    constexpr const char* Any = "IRWSX";

    constexpr Named Names[] = {
        { FaultKind::NoAnswer, "no-answer", Any },        { FaultKind::BadCrc, "bad-crc", Any },
        { FaultKind::WrongLetter, "wrong-letter", Any },  { FaultKind::WrongAddress, "wrong-address", "R" },
        { FaultKind::BadLength, "bad-length", Any },      { FaultKind::EmptyRead, "empty-read", "R" },
        { FaultKind::ReadPastEnd, "read-past-end", "R" }, { FaultKind::Hangup, "hangup", Any },
        { FaultKind::KeepOld, "keep-old", "W" },
    };

    const Named* Find(FaultKind kind)
    {
        for (const auto& n : Names)
            if (n.kind == kind)
                return &n;
        return nullptr;
    }

}

const char* FaultKindName(FaultKind kind)
{
    const Named* n = Find(kind);
    return n ? n->name : "?";
}

// Writes kind only on a match, so an unknown name leaves the caller's value as it was; case
// matters.
bool ParseFaultKind(const std::string& name, FaultKind& kind)
{
    for (const auto& n : Names) {
        if (name == n.name) {
            kind = n.kind;
            return true;
        }
    }
    return false;
}

bool FaultFits(FaultKind kind, char command)
{
    const Named* n = Find(kind);
    return n && command != '\0' && std::string(n->commands).find(command) != std::string::npos;
}

}
