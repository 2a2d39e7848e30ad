#include "Configuracoes.h"

#include <array>
#include <type_traits>

namespace {

using Posicoes = std::array<std::size_t, NumeroDeCampos>;

// Byte offsets of the fields in each layout of the block, in the order of
// Campo: DeviceID, StationAddress, MaxMaster, Baudrate, BaudrateModbus,
// EnderecoModbus.
constexpr Posicoes Layouts[] = {
    { 4, 8, 9, 12, 20, 24 },
    { 4, 15, 16, 8, 20, 24 },
};

static_assert(std::size(Layouts) == LayoutCount);

const Posicoes* LayoutDaVersao(std::uint8_t versao)
{
    return versao < std::size(Layouts) ? &Layouts[versao] : nullptr;
}

std::size_t Posicao(const Posicoes& layout, Campo campo)
{
    return layout[static_cast<std::size_t>(campo)];
}

// Whether a field of the given width at the given offset lies wholly inside
// a block of the given size: the codec touches no other.
bool Cabe(std::size_t tamanho, std::size_t posicao, std::size_t largura)
{
    return posicao + largura <= tamanho;
}

// Block fields are little-endian.
template <typename T>
void Ler(std::span<const std::uint8_t> bloco, std::size_t posicao, T& campo)
{
    if (!Cabe(bloco.size(), posicao, sizeof(T)))
        return;
    T valor = 0;
    for (std::size_t i = 0; i < sizeof(T); ++i)
        valor = static_cast<T>(valor | T(bloco[posicao + i]) << (8 * i));
    campo = valor;
}

template <typename T>
void Escrever(std::span<std::uint8_t> bloco, std::size_t posicao, T valor)
{
    if (!Cabe(bloco.size(), posicao, sizeof(T)))
        return;
    for (std::size_t i = 0; i < sizeof(T); ++i)
        bloco[posicao + i] = static_cast<std::uint8_t>(valor >> (8 * i));
}

// Calls visit(campo, field) for each of the record's six fields.
template <typename Registro, typename Visitar>
void ParaCadaCampo(Registro& c, Visitar visit)
{
    visit(Campo::DeviceID, c.DeviceID);
    visit(Campo::StationAddress, c.StationAddress);
    visit(Campo::MaxMaster, c.MaxMaster);
    visit(Campo::Baudrate, c.Baudrate);
    visit(Campo::BaudrateModbus, c.BaudrateModbus);
    visit(Campo::EnderecoModbus, c.EnderecoModbus);
}

}

void Configuracao::Decodificar(std::span<const std::uint8_t> bloco, std::uint8_t VersaoConfig)
{
    *this = Configuracao {};
    if (const Posicoes* layout = LayoutDaVersao(VersaoConfig))
        ParaCadaCampo(*this, [&](Campo campo, auto& valor) { Ler(bloco, Posicao(*layout, campo), valor); });
}

void Configuracao::Codificar(std::span<std::uint8_t> bloco, std::uint8_t VersaoConfig) const
{
    if (const Posicoes* layout = LayoutDaVersao(VersaoConfig))
        ParaCadaCampo(*this, [&](Campo campo, auto valor) { Escrever(bloco, Posicao(*layout, campo), valor); });
}

std::uint32_t Configuracao::Valor(Campo campo) const
{
    std::uint32_t valor = 0;
    ParaCadaCampo(*this, [&](Campo c, auto v) {
        if (c == campo)
            valor = v;
    });
    return valor;
}

void Configuracao::Mudar(Campo campo, std::uint32_t valor)
{
    ParaCadaCampo(*this, [&](Campo c, auto& v) {
        if (c == campo)
            v = static_cast<std::remove_reference_t<decltype(v)>>(valor);
    });
}

Campos CamposNoBloco(std::size_t tamanho, std::uint8_t VersaoConfig)
{
    Campos campos;
    const Configuracao registro;
    if (const Posicoes* layout = LayoutDaVersao(VersaoConfig))
        ParaCadaCampo(registro, [&](Campo campo, const auto& valor) {
            if (Cabe(tamanho, Posicao(*layout, campo), sizeof valor))
                campos.Incluir(campo);
        });
    return campos;
}
