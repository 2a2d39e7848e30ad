/*
 * Builds two tables of fault cases by crossing places in a run with kinds of fault. A place fixes
 * the expected outcome, and At joins it to a kind, so the outcome is the same whichever fault
 * strikes there. The tables are built on first use and shared by later callers.
 */
#include "FaultCases.h"

namespace {

using sim::FaultKind;

constexpr FaultKind AnyReply[] = { FaultKind::NoAnswer, FaultKind::BadCrc, FaultKind::WrongLetter, FaultKind::BadLength,
                                   FaultKind::Hangup };

// Where a fault goes in a run, and what the run comes to when it fails there.
struct Place {
    char command;
    int occurrence;
    TransferStep failedStep;
    std::size_t piecesSent;
    bool saved;
};

constexpr Place ReadPlaces[] = {
    { 'I', 1, TransferStep::Identifying, 0, false },
    { 'R', 1, TransferStep::Reading, 0, false },
    { 'R', 2, TransferStep::Reading, 0, false },
    { 'R', 3, TransferStep::Reading, 0, false },
};

// A piece counts as received even when its own reply is the faulty one: a fault at W2 gives 2. At
// S the three pieces (128 + 128 + 44 = 300) are in and the save request has arrived, hence true.
constexpr Place WritePlaces[] = {
    { 'I', 1, TransferStep::Identifying, 0, false }, { 'W', 1, TransferStep::Writing, 1, false },
    { 'W', 2, TransferStep::Writing, 2, false },     { 'W', 3, TransferStep::Writing, 3, false },
    { 'S', 1, TransferStep::Saving, 3, true },
};

FaultCase At(FaultKind kind, const Place& place)
{
    return { { kind, place.command, place.occurrence }, place.failedStep, place.piecesSent, place.saved };
}

std::vector<FaultCase> MakeReadCases()
{
    std::vector<FaultCase> cases;
    for (const Place& place : ReadPlaces) {
        for (const FaultKind kind : AnyReply)
            cases.push_back(At(kind, place));
        // Identification gets the 5 common kinds, each read 3 more: 5 + 3 * 8 = 29 cases.
        if (place.command != 'R')
            continue;
        cases.push_back(At(FaultKind::WrongAddress, place));
        cases.push_back(At(FaultKind::EmptyRead, place));
        cases.push_back(At(FaultKind::ReadPastEnd, place));
    }
    return cases;
}

std::vector<FaultCase> MakeWriteCases()
{
    std::vector<FaultCase> cases;
    for (const Place& place : WritePlaces)
        for (const FaultKind kind : AnyReply)
            cases.push_back(At(kind, place));
    return cases;
}

}

std::string FaultCase::Name() const
{
    // Starting from a std::string makes the command append as a letter, not as a number.
    return std::string(sim::FaultKindName(fault.kind)) + " at " + fault.command + std::to_string(fault.occurrence);
}

const std::vector<FaultCase>& ReadFaultCases()
{
    static const std::vector<FaultCase> cases = MakeReadCases();
    return cases;
}

const std::vector<FaultCase>& WriteFaultCases()
{
    static const std::vector<FaultCase> cases = MakeWriteCases();
    return cases;
}

std::string FailedStepText(TransferStep step)
{
    switch (step) {
    case TransferStep::Identifying:
        return "Erro identificando equipamento!";
    case TransferStep::Reading:
        return "Erro lendo configurações!";
    case TransferStep::Writing:
        return "Erro gravando configurações!";
    case TransferStep::Saving:
        return "Erro salvando as configurações!";
    }
    // Reached just for a value outside the enumerators.
    return {};
}
