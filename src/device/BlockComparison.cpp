/*
 * Compares a written block with the one read back in two passes: first by decoded parameter, then
 * byte by byte. Before the second pass the written parameter values are encoded into a copy of the
 * block read back, so a parameter already reported does not turn up again as raw bytes. The
 * resulting list, parameters first and byte runs after, is what DifferencesText puts into one
 * line.
 */
#include "device/BlockComparison.h"

#include "config/Configuracoes.h"

#include <algorithm>

namespace {

std::string Value(const std::optional<std::uint32_t>& value)
{
    return value ? std::to_string(*value) : std::string("nada");
}

// The block read back with the written block's values of the variant's
// parameters patched in: where it still differs from the written block,
// bytes outside those parameters differ.
std::vector<std::uint8_t> WithWrittenParameters(std::string_view model, std::uint8_t layout,
                                                std::span<const std::uint8_t> written,
                                                std::span<const std::uint8_t> readBack)
{
    // Encoding goes over a copy of the block read back, so bytes the encoder leaves alone keep
    // what the device returned.
    std::vector<std::uint8_t> patched(readBack.begin(), readBack.end());
    Configuracao wrote;
    wrote.Decodificar(written, layout);
    Configuracao read;
    read.Decodificar(readBack, layout);
    for (const Parameter* p : ParametersOf(model))
        read.Mudar(p->field, wrote.Valor(p->field));
    read.Codificar(patched, layout);
    return patched;
}

}

std::vector<BlockDifference> CompareBlocks(std::string_view model, std::uint8_t layout,
                                           std::span<const std::uint8_t> written,
                                           std::span<const std::uint8_t> readBack)
{
    std::vector<BlockDifference> differences;
    Configuracao wrote;
    wrote.Decodificar(written, layout);
    Configuracao read;
    read.Decodificar(readBack, layout);
    for (const Parameter* p : ParametersOf(model)) {
        BlockDifference d;
        d.parameter = p;
        // A value stays empty where the block does not store the parameter. Empty on both sides
        // counts as equal; empty on one side is a difference, shown as "nada".
        if (p->StoredIn(written.size(), layout))
            d.written = wrote.Valor(p->field);
        if (p->StoredIn(readBack.size(), layout))
            d.readBack = read.Valor(p->field);
        if (d.written != d.readBack)
            differences.push_back(d);
    }
    const std::vector<std::uint8_t> patched = WithWrittenParameters(model, layout, written, readBack);
    const std::size_t longest = std::max(written.size(), patched.size());
    for (std::size_t i = 0; i < longest;) {
        // A position past the end of either block differs, and the size tests come first so
        // neither is indexed out of range. With 300 bytes written and 296 returned, 296 to 299
        // form a run.
        const auto differs = [&](std::size_t k) {
            return k >= written.size() || k >= patched.size() || written[k] != patched[k];
        };
        if (!differs(i)) {
            ++i;
            continue;
        }
        BlockDifference d;
        d.first = i;
        while (i < longest && differs(i))
            ++i;
        // The loop stops one past the run, and last is inclusive: bytes 200 to 203 leave i at 204.
        d.last = i - 1;
        differences.push_back(d);
    }
    return differences;
}

std::string DifferencesText(const std::vector<BlockDifference>& differences)
{
    std::string text;
    for (const BlockDifference& d : differences) {
        text += text.empty() ? "" : "; ";
        if (d.parameter)
            text += std::string(d.parameter->name) + " gravado " + Value(d.written) + ", lido " + Value(d.readBack);
        else if (d.first == d.last)
            text += "byte " + std::to_string(d.first);
        else
            text += "bytes " + std::to_string(d.first) + " a " + std::to_string(d.last);
    }
    return text;
}
