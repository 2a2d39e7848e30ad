#pragma once

#include "history/WriteOutcome.h"

#include <string>

// What the index's detail column says of a write's ending, in the tool's
// Portuguese: the restart after a save, the failed step with its cause,
// and the front end's note.
std::string OutcomeDetail(const WriteOutcome& outcome);
