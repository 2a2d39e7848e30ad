#include "Fault.h"

#include <iterator>

namespace sim {

namespace {

    struct Named {
        FaultKind kind;
        const char* name;
    };

    constexpr Named Names[] = {
        { FaultKind::NoAnswer, "no-answer" },        { FaultKind::BadCrc, "bad-crc" },
        { FaultKind::WrongLetter, "wrong-letter" },  { FaultKind::WrongAddress, "wrong-address" },
        { FaultKind::BadLength, "bad-length" },      { FaultKind::EmptyRead, "empty-read" },
        { FaultKind::ReadPastEnd, "read-past-end" }, { FaultKind::Hangup, "hangup" },
    };

}

const char* FaultKindName(FaultKind kind)
{
    for (const auto& n : Names)
        if (n.kind == kind)
            return n.name;
    return "?";
}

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

}
