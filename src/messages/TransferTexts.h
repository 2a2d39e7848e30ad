#pragma once

#include "transfer/TransferProgress.h"

#include <string_view>

// The status texts a transfer's steps and failures are shown with, as they
// are, by every view: the progress dialog and the command-line tool.

// "Lendo configurações...".
std::string_view StatusText(TransferStep step);
// The failed step's text: "Erro lendo configurações!", "Equipamento
// desconhecido!".
std::string_view StatusText(const TransferFailure& failure);
