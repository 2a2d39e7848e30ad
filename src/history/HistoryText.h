#pragma once

#include "history/WriteOutcome.h"

#include <filesystem>
#include <string>

// What the index's detail column says of a write's ending, in the tool's
// Portuguese: the restart after a save, the failed step with its cause,
// and the front end's note.
std::string OutcomeDetail(const WriteOutcome& outcome);

// "a última linha do índice do histórico estava cortada (...); ela foi posta
// de lado em FILE": what every front end tells, its way, when a line cut
// short at the index's end was set aside.
std::string CutLineSetAsideText(const std::filesystem::path& aside);
