#pragma once

#include "history/WriteEnding.h"

class ThreadComunicacao;

// How an ended write worker's run went, as the history keeps it: saved
// where it concluded, its failure (a save's lost reply as maybe saved),
// with the restart asked after it.
WriteOutcome WriteOutcomeOf(const ThreadComunicacao& escrita, RestartResult reinicio);
