#pragma once

#include "transfer/TransferProgress.h"

#include <string>
#include <string_view>

// Why a transfer failed, in the tool's Portuguese: "CRC inválido na resposta
// à leitura do endereço 256", what happened to the port ("a porta falhou:
// ..."), or what the device reported ("Modelo informado pelo equipamento:
// ...", a layout with the layouts the tool writes). Texts from the device
// are kept as they are, for JSON and files.
std::string FailureCause(const TransferFailure& failure);
// The line under the failed step's text on standard error: the cause, after
// "Causa: " where it is the tool's own description, texts from the device
// made printable; empty when there is nothing to say.
std::string CauseLine(const TransferFailure& failure);
// What a one-line status adds to the failed step's text: what happened to
// the port, or which layouts the tool writes; empty where the step's text
// says enough.
std::string StatusDetail(const TransferFailure& failure);
