#pragma once

#include "Fault.h"
#include "transfer/TransferProgress.h"

#include <cstddef>
#include <string>
#include <vector>

// A fault the simulated device puts into one exchange of a run, and what
// the run comes to: the step that fails, the pieces of the block the device
// received and whether a save request reached it. Each level of the tool
// runs the same cases and checks what it shows of them.
struct FaultCase {
    sim::Fault fault;
    TransferStep failedStep;
    std::size_t piecesSent;
    bool saved;

    // "bad-crc at W2".
    std::string Name() const;
};

// The blocks of the cases' runs: a read of 192 bytes in replies of 64
// (I R R R), a write of 300 bytes in pieces of 128, 128 and 44 (I W W W S).
inline constexpr std::size_t ReadCaseBlockSize = 192;
inline constexpr std::size_t WriteCaseBlockSize = 300;

// Every fault a reply can have at every exchange of a read, and those only
// a read reply can have at every read.
const std::vector<FaultCase>& ReadFaultCases();
// Every fault a reply can have at every exchange of a write.
const std::vector<FaultCase>& WriteFaultCases();

// The text the tool shows when the step fails, in every view.
std::string FailedStepText(TransferStep step);
