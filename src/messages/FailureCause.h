#pragma once

#include "transfer/DeviceIdentity.h"
#include "transfer/TransferFailure.h"

#include <string>
#include <string_view>

// Why a transfer failed, in the tool's Portuguese: "CRC inválido na resposta
// à leitura do endereço 256", the port's own text, or what the device
// reported ("Modelo informado pelo equipamento: ..."). Texts from the device
// go through deviceText: made printable for a terminal, kept for JSON.
std::string FailureCause(const TransferFailure& failure, const DeviceIdentity& identity,
                         std::string (*deviceText)(std::string_view));
// The line under the failed step's text on standard error: the cause, after
// "Causa: " where it is the tool's own description; empty when there is
// nothing to say.
std::string CauseLine(const TransferFailure& failure, const DeviceIdentity& identity);
