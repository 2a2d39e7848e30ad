/*
 * Keeps the running and the failed text of each step side by side and hands out one of the two.
 * For a failure the kind is looked at first, and the step decides only where the kind has no text
 * of its own.
 */
#include "messages/TransferTexts.h"

namespace {

struct StepTexts {
    std::string_view running;
    std::string_view failed;
};

StepTexts TextsOf(TransferStep step)
{
    switch (step) {
    case TransferStep::Identifying:
        return { "Identificando equipamento...", "Erro identificando equipamento!" };
    case TransferStep::Reading:
        return { "Lendo configurações...", "Erro lendo configurações!" };
    case TransferStep::Writing:
        return { "Gravando configurações...", "Erro gravando configurações!" };
    case TransferStep::Saving:
        return { "Salvando as configurações...", "Erro salvando as configurações!" };
    }
    // A step without a case gets two empty views.
    return {};
}

}

std::string_view StatusText(TransferStep step)
{
    // The view stays valid after the temporary pair is gone, because it points at a string
    // literal.
    return TextsOf(step).running;
}

std::string_view StatusText(const TransferFailure& failure)
{
    switch (failure.kind) {
    case FailureKind::UnknownModel:
        return "Equipamento desconhecido!";
    case FailureKind::UnsupportedLayout:
        return "Versão não suportada!";
    default:
        return TextsOf(failure.step).failed;
    }
}
