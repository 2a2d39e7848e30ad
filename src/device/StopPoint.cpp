/*
 * Puts into one sentence where a stop came and what became of the device's saved configuration.
 * Describe picks the place from the step, then the state from the step, the saved flag and the
 * bytes done, and adds the note if there is one.
 */
#include "device/StopPoint.h"

namespace {

std::string Of(int done, int total)
{
    return std::to_string(done) + " de " + std::to_string(total) + " bytes";
}

}

std::string StopPoint::Describe() const
{
    std::string where;
    switch (step) {
    case Step::Identifying:
        where = "antes da identificação do equipamento";
        break;
    case Step::Reading:
        where = "durante a leitura (" + Of(done, total) + " lidos)";
        break;
    case Step::Writing:
        where = done == 0 ? "antes de gravar" : "durante a gravação (" + Of(done, total) + " enviados)";
        break;
    case Step::Saving:
        where = "antes de salvar (o bloco inteiro foi enviado)";
        break;
    case Step::Restarting:
        where = "antes de reiniciar o equipamento";
        break;
    case Step::WritingFile:
        where = "antes de escrever o arquivo";
        break;
    case Step::Probing:
        where = "antes de consultar " + port;
        break;
    }
    std::string state;
    // The first match wins: saved outranks the step. Writing with 128 bytes done says that what
    // was sent was not saved; with 0 done, only that the configuration did not change.
    if (step == Step::Probing)
        state = "nenhum equipamento foi alterado";
    else if (saved)
        state = "as novas configurações foram salvas no equipamento, que não foi reiniciado";
    else if (step == Step::Saving || (step == Step::Writing && done > 0))
        state = "o que foi enviado não foi salvo: a configuração salva no equipamento não mudou";
    else
        state = "a configuração salva no equipamento não mudou";
    return "Interrompido " + where + "; " + state + (note.empty() ? "" : "; " + note) + ".";
}
