/*
 * Checks how a device's configuration block is turned into fields and back, in two byte layouts
 * chosen by a version number. The helpers supply a patterned block, a sample configuration and a
 * field-by-field comparison, so a test can tell a byte written by the codec from one left alone.
 * The first tests pin offsets, byte order, unknown versions and short blocks with literal values.
 * The later ones tie CamposNoBloco, which says what a block of a given size holds, to what
 * Decodificar and Codificar really do at that size.
 */
#include "config/Configuracoes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

using Bytes = std::vector<std::uint8_t>;

namespace {

// Multiplying by the odd 13 gives 256 different bytes before the sequence repeats, so a byte moved
// or overwritten by mistake shows up, which a block of zeros could hide. Byte 0 is 0xC0 and byte 1
// is 0xCD.
Bytes Pattern(std::size_t size)
{
    Bytes b(size);
    for (std::size_t i = 0; i < size; ++i)
        b[i] = static_cast<std::uint8_t>(0xC0 ^ (i * 13));
    return b;
}

Configuracao Sample()
{
    Configuracao c;
    c.DeviceID = 0x11223344;
    c.StationAddress = 0x55;
    c.MaxMaster = 0x66;
    // 76800 is 0x00012C00, stored as 00 2C 01 00: its bytes show the order in which they are
    // written.
    c.Baudrate = 76800;
    c.BaudrateModbus = 0x8899AABB;
    c.EnderecoModbus = 0xCC;
    return c;
}

bool SameFields(const Configuracao& a, const Configuracao& b)
{
    return a.DeviceID == b.DeviceID && a.StationAddress == b.StationAddress && a.MaxMaster == b.MaxMaster
        && a.Baudrate == b.Baudrate && a.BaudrateModbus == b.BaudrateModbus && a.EnderecoModbus == b.EnderecoModbus;
}

}

TEST(Configuracoes, EachLayoutPutsEveryFieldAtItsPlaceAndTouchesNothingElse)
{
    struct Case {
        std::uint8_t versao;
        // Offsets a field may occupy in this layout; a byte outside the set must come out of
        // Codificar unchanged. In layout 0 the gaps are 10, 11 and 16 to 19; in layout 1, 12 to 14
        // and 17 to 19.
        std::set<std::size_t> fieldBytes;
        std::size_t baudrate;
    } const cases[] = {
        { 0, { 4, 5, 6, 7, 8, 9, 12, 13, 14, 15, 20, 21, 22, 23, 24 }, 12 },
        { 1, { 4, 5, 6, 7, 15, 16, 8, 9, 10, 11, 20, 21, 22, 23, 24 }, 8 },
    };
    for (const auto& c : cases) {
        const Bytes original = Pattern(64);
        Bytes block = original;
        Sample().Codificar(block, c.versao);
        for (std::size_t i = 0; i < block.size(); ++i)
            if (!c.fieldBytes.count(i)) {
                EXPECT_EQ(block[i], original[i]) << "layout " << int(c.versao) << " byte " << i;
            }
        EXPECT_EQ(Bytes(block.begin() + 4, block.begin() + 8), (Bytes { 0x44, 0x33, 0x22, 0x11 }));
        EXPECT_EQ(Bytes(block.begin() + long(c.baudrate), block.begin() + long(c.baudrate) + 4),
                  (Bytes { 0x00, 0x2C, 0x01, 0x00 }));

        Configuracao decoded;
        decoded.Decodificar(block, c.versao);
        EXPECT_TRUE(SameFields(decoded, Sample())) << "layout " << int(c.versao);
    }
}

TEST(Configuracoes, DecodesTheSameBytesDifferentlyPerLayout)
{
    // One block serves both layouts, so only the offsets can make the results differ. Bytes 12 to
    // 15 are 00 00 00 07, which layout 0 reads as Baudrate 0x07000000; layout 1 takes Baudrate
    // from bytes 8 to 11, 03 04 00 00, giving 0x0403.
    Bytes block(32, 0);
    block[4] = 0x2A;
    block[8] = 3;
    block[9] = 4;
    block[15] = 7;
    block[16] = 8;
    Configuracao l0, l1;
    l0.Decodificar(block, 0);
    l1.Decodificar(block, 1);
    EXPECT_EQ(l0.DeviceID, 42u);
    EXPECT_EQ(l1.DeviceID, 42u);
    EXPECT_EQ(l0.StationAddress, 3);
    EXPECT_EQ(l0.MaxMaster, 4);
    EXPECT_EQ(l0.Baudrate, 0x07000000u);
    EXPECT_EQ(l1.StationAddress, 7);
    EXPECT_EQ(l1.MaxMaster, 8);
    EXPECT_EQ(l1.Baudrate, 0x0403u);
}

// Bytes that belong to no field must survive, since Codificar writes into an existing block rather
// than building a new one.
TEST(Configuracoes, DecodeThenEncodeLeavesTheBlockAsItWas)
{
    for (std::uint8_t versao : { 0, 1 }) {
        const Bytes original = Pattern(300);
        Bytes block = original;
        Configuracao c;
        c.Decodificar(block, versao);
        c.Codificar(block, versao);
        EXPECT_EQ(block, original) << "layout " << int(versao);
    }
}

TEST(Configuracoes, AnUnknownVersionGivesTheDefaultsAndWritesNothing)
{
    for (std::uint8_t versao : { 2, 255 }) {
        const Bytes original = Pattern(64);
        Bytes block = original;
        // Starting from the sample rather than a fresh object proves that Decodificar resets old
        // values to the defaults instead of leaving them.
        Configuracao c = Sample();
        c.Decodificar(block, versao);
        EXPECT_TRUE(SameFields(c, Configuracao {}));
        EXPECT_EQ(c.DeviceID, 4194303u);
        EXPECT_EQ(c.EnderecoModbus, 254);
        Sample().Codificar(block, versao);
        EXPECT_EQ(block, original);
    }
}

TEST(Configuracoes, AShortBlockKeepsTheFieldsThatDoNotFitAndIsNeverOverrun)
{
    Bytes storage = Pattern(40);
    const Bytes original = storage;
    // The view ends at byte 22, in the middle of BaudrateModbus (bytes 20 to 23), while the
    // storage behind it goes on to 40. A write past the end therefore lands in bytes the test can
    // compare.
    const std::span<std::uint8_t> shortBlock(storage.data(), 22);

    Configuracao c;
    c.Decodificar(shortBlock, 0);
    EXPECT_EQ(c.DeviceID, std::uint32_t(original[4] | original[5] << 8 | original[6] << 16 | original[7] << 24));
    EXPECT_EQ(c.Baudrate, std::uint32_t(original[12] | original[13] << 8 | original[14] << 16 | original[15] << 24));
    EXPECT_EQ(c.BaudrateModbus, 9600u);
    EXPECT_EQ(c.EnderecoModbus, 254);

    Sample().Codificar(shortBlock, 0);
    EXPECT_EQ(storage[12], 0x00);
    // Bytes 20 and 21 are inside the view but must also stay: a field that does not fit whole is
    // not written in part.
    EXPECT_EQ(Bytes(storage.begin() + 20, storage.end()), Bytes(original.begin() + 20, original.end()));

    Configuracao empty = Sample();
    empty.Decodificar({}, 1);
    EXPECT_TRUE(SameFields(empty, Configuracao {}));
}

namespace {

constexpr Campo TodosOsCampos[] = { Campo::DeviceID, Campo::StationAddress, Campo::MaxMaster,
                                    Campo::Baudrate, Campo::BaudrateModbus, Campo::EnderecoModbus };

std::string Nomes(Campos campos)
{
    static const char* const nomes[] = { "DeviceID", "StationAddress", "MaxMaster",
                                         "Baudrate", "BaudrateModbus", "EnderecoModbus" };
    std::string texto;
    for (const Campo campo : TodosOsCampos)
        if (campos.Contem(campo))
            texto += std::string(texto.empty() ? "" : " ") + nomes[static_cast<int>(campo)];
    return "{" + texto + "}";
}

}

TEST(Configuracoes, TellsWhichFieldsABlockOfEachSizeHoldsInEachLayout)
{
    using enum Campo;
    const Campos layout0Ate15 { DeviceID, StationAddress, MaxMaster };
    const Campos layout0Ate23 { DeviceID, StationAddress, MaxMaster, Baudrate };
    const Campos antesDoModbus { DeviceID, StationAddress, MaxMaster, Baudrate, BaudrateModbus };
    const Campos todos { DeviceID, StationAddress, MaxMaster, Baudrate, BaudrateModbus, EnderecoModbus };
    // Sizes sit on both sides of the points where a field becomes whole: DeviceID ends at byte 7,
    // so 7 bytes hold nothing and 8 hold it. SIZE_MAX would expose a bounds check whose arithmetic
    // wraps around.
    const struct {
        std::size_t tamanho;
        Campos layout0;
        Campos layout1;
    } cases[] = {
        { 0, {}, {} },
        { 4, {}, {} },
        { 7, {}, {} },
        { 8, { DeviceID }, { DeviceID } },
        { 9, { DeviceID, StationAddress }, { DeviceID } },
        { 12, layout0Ate15, { DeviceID, Baudrate } },
        { 15, layout0Ate15, { DeviceID, Baudrate } },
        { 16, layout0Ate23, { DeviceID, Baudrate, StationAddress } },
        { 17, layout0Ate23, { DeviceID, Baudrate, StationAddress, MaxMaster } },
        { 24, antesDoModbus, antesDoModbus },
        { 25, todos, todos },
        { 300, todos, todos },
        { SIZE_MAX, todos, todos },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Nomes(CamposNoBloco(c.tamanho, 0)), Nomes(c.layout0)) << c.tamanho << " bytes";
        EXPECT_EQ(Nomes(CamposNoBloco(c.tamanho, 1)), Nomes(c.layout1)) << c.tamanho << " bytes";
        for (const std::uint8_t desconhecido : { 2, 255 })
            EXPECT_EQ(CamposNoBloco(c.tamanho, desconhecido), Campos {}) << c.tamanho << " bytes";
    }
}

// A field is held exactly when the codec stores a new value of it into the
// block and reads that value back; otherwise it stores nothing and reads the
// default.
TEST(Configuracoes, TheFieldsHeldAreExactlyThoseTheCodecStoresAndReads)
{
    // Version 2 has no layout, so every field takes the not-held path; 32 bytes go past the last
    // field, which ends at byte 24.
    for (const std::uint8_t versao : { 0, 1, 2 })
        for (std::size_t tamanho = 0; tamanho <= 32; ++tamanho) {
            const Bytes original = Pattern(tamanho);
            Configuracao lido;
            lido.Decodificar(original, versao);
            for (const Campo campo : TodosOsCampos) {
                const bool contido = CamposNoBloco(tamanho, versao).Contem(campo);
                Configuracao mudado = lido;
                // Inverting all the bits guarantees a different value even after narrowing to one
                // byte: 0xCC becomes 0xFFFFFF33, kept as 0x33. The other fields still hold what
                // was decoded, so any change in the block comes from this field alone.
                mudado.Mudar(campo, ~lido.Valor(campo));
                Bytes block = original;
                mudado.Codificar(block, versao);
                Configuracao relido;
                relido.Decodificar(block, versao);

                const std::string onde = "layout " + std::to_string(versao) + ", " + std::to_string(tamanho)
                    + " bytes, " + Nomes({ campo });
                EXPECT_EQ(block != original, contido) << onde;
                EXPECT_EQ(relido.Valor(campo), contido ? mudado.Valor(campo) : Configuracao {}.Valor(campo)) << onde;
            }
        }
}

TEST(Configuracoes, EachFieldIsReadAndChangedByItsNameAloneAndKeepsItsWidth)
{
    using Membro = std::uint32_t (*)(const Configuracao&);
    const struct {
        Campo campo;
        // Reads the member directly, so that Valor and Mudar are checked against the struct and
        // not merely against each other.
        Membro membro;
        std::uint32_t dado;
        std::uint32_t guardado;
    } cases[] = {
        { Campo::DeviceID, [](const Configuracao& c) -> std::uint32_t { return c.DeviceID; }, 0x01020304, 0x01020304 },
        { Campo::StationAddress, [](const Configuracao& c) -> std::uint32_t { return c.StationAddress; }, 0x1FF, 0xFF },
        { Campo::MaxMaster, [](const Configuracao& c) -> std::uint32_t { return c.MaxMaster; }, 0x180, 0x80 },
        { Campo::Baudrate, [](const Configuracao& c) -> std::uint32_t { return c.Baudrate; }, 0xFFFFFFFF, 0xFFFFFFFF },
        { Campo::BaudrateModbus, [](const Configuracao& c) -> std::uint32_t { return c.BaudrateModbus; }, 57600,
          57600 },
        { Campo::EnderecoModbus, [](const Configuracao& c) -> std::uint32_t { return c.EnderecoModbus; }, 0x10001, 1 },
    };
    // Values too wide lose their high bits and are not clamped: 0x180 becomes 0x80, where clamping
    // to a byte would give 0xFF.
    for (const auto& c : cases) {
        EXPECT_EQ(Sample().Valor(c.campo), c.membro(Sample())) << Nomes({ c.campo });
        Configuracao mudado = Sample();
        mudado.Mudar(c.campo, c.dado);
        EXPECT_EQ(c.membro(mudado), c.guardado) << Nomes({ c.campo });
        for (const Campo outro : TodosOsCampos)
            EXPECT_EQ(mudado.Valor(outro), outro == c.campo ? c.guardado : Sample().Valor(outro))
                << Nomes({ c.campo }) << " changed, " << Nomes({ outro }) << " read";
    }
}
