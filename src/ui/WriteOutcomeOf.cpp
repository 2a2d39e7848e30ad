#include "WriteOutcomeOf.h"

#include "workers/ThreadComunicacao.h"

WriteOutcome WriteOutcomeOf(const ThreadComunicacao& escrita, RestartResult reinicio)
{
    WriteOutcome desfecho;
    desfecho.restart = reinicio;
    desfecho.failure = escrita.Falha;
    if (escrita.Concluido)
        desfecho.result = WriteResult::Saved;
    else if (escrita.Falha)
        desfecho.result = SaveMayHaveHappened(*escrita.Falha) ? WriteResult::MaybeSaved : WriteResult::Failed;
    else
        desfecho.note = "a gravação terminou sem concluir nem falhar";
    return desfecho;
}
