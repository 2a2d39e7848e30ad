#include "Configuracoes.h"

#include <cstddef>
#include <optional>

namespace {

// Byte offsets of the fields in one layout of the block.
struct Layout {
    std::size_t DeviceID;
    std::size_t StationAddress;
    std::size_t MaxMaster;
    std::size_t Baudrate;
    std::size_t BaudrateModbus;
    std::size_t EnderecoModbus;
};

constexpr Layout Layouts[] = {
    { 4, 8, 9, 12, 20, 24 },
    { 4, 15, 16, 8, 20, 24 },
};

std::optional<Layout> LayoutDaVersao(std::uint8_t versao)
{
    if (versao < std::size(Layouts))
        return Layouts[versao];
    return std::nullopt;
}

// Block fields are little-endian.
template <typename T>
void Ler(std::span<const std::uint8_t> bloco, std::size_t posicao, T& campo)
{
    if (posicao + sizeof(T) > bloco.size())
        return;
    T valor = 0;
    for (std::size_t i = 0; i < sizeof(T); ++i)
        valor = static_cast<T>(valor | T(bloco[posicao + i]) << (8 * i));
    campo = valor;
}

template <typename T>
void Escrever(std::span<std::uint8_t> bloco, std::size_t posicao, T valor)
{
    if (posicao + sizeof(T) > bloco.size())
        return;
    for (std::size_t i = 0; i < sizeof(T); ++i)
        bloco[posicao + i] = static_cast<std::uint8_t>(valor >> (8 * i));
}

// Calls visit(offset, field) for each of the six fields in the layout.
template <typename Registro, typename Visitar>
void ParaCadaCampo(Registro& c, const Layout& layout, Visitar visit)
{
    visit(layout.DeviceID, c.DeviceID);
    visit(layout.StationAddress, c.StationAddress);
    visit(layout.MaxMaster, c.MaxMaster);
    visit(layout.Baudrate, c.Baudrate);
    visit(layout.BaudrateModbus, c.BaudrateModbus);
    visit(layout.EnderecoModbus, c.EnderecoModbus);
}

}

void Configuracao::Decodificar(std::span<const std::uint8_t> bloco, std::uint8_t VersaoConfig)
{
    *this = Configuracao {};
    if (const auto layout = LayoutDaVersao(VersaoConfig))
        ParaCadaCampo(*this, *layout, [&](std::size_t posicao, auto& campo) { Ler(bloco, posicao, campo); });
}

void Configuracao::Codificar(std::span<std::uint8_t> bloco, std::uint8_t VersaoConfig) const
{
    if (const auto layout = LayoutDaVersao(VersaoConfig))
        ParaCadaCampo(*this, *layout, [&](std::size_t posicao, auto campo) { Escrever(bloco, posicao, campo); });
}
