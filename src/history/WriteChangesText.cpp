/*
 * Describes a coming write by decoding both blocks and listing the changed parameters, and looks
 * at raw bytes only when no parameter differs.
 */
#include "history/WriteChangesText.h"

#include "config/ParameterValue.h"
#include "history/HistoryEntry.h"
#include "history/HistoryIndex.h"
#include "text/PrintableText.h"

#include <algorithm>

std::string WriteChangesText(const DeviceIdentity& identity, std::span<const std::uint8_t> before,
                             std::span<const std::uint8_t> after)
{
    const auto changes = ChangesBetween(DecodeParameters(identity.Modelo, identity.VersaoConfig, before),
                                        DecodeParameters(identity.Modelo, identity.VersaoConfig, after));
    if (!changes.empty())
        return Printable(HistoryIndex::ChangesText(changes));
    // Also compares the lengths, so blocks of different size are not reported as equal.
    if (std::equal(before.begin(), before.end(), after.begin(), after.end()))
        return "nada muda, o equipamento já tem exatamente este bloco; ele é gravado e salvo de novo assim mesmo";
    std::size_t bytes = 0;
    // Counts positions that differ, up to the shorter block's end: 01 02 03 against 01 05 07 gives
    // 2.
    for (std::size_t i = 0; i < before.size() && i < after.size(); ++i)
        bytes += before[i] != after[i] ? 1 : 0;
    return "nenhum parâmetro muda; " + std::to_string(bytes) + " byte(s) do bloco fora dos parâmetros mudam";
}
