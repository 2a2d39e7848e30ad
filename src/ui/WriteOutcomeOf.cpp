/*
 * Turns an ended worker's state into a history outcome: Concluido is tested before Falha, and with
 * neither set the ending keeps its default and a note says so.
 */
#include "WriteOutcomeOf.h"

#include "workers/ThreadComunicacao.h"

WriteOutcome WriteOutcomeOf(const ThreadComunicacao& escrita, RestartResult reinicio)
{
    WriteOutcome desfecho;
    desfecho.restart = reinicio;
    desfecho.failure = escrita.Falha;
    if (escrita.Concluido)
        desfecho.ending = EndingOfSaved(reinicio);
    else if (escrita.Falha)
        desfecho.ending = EndingOfFailure(*escrita.Falha);
    else
        desfecho.note = "a gravação terminou sem concluir nem falhar";
    return desfecho;
}
