#include "CodecCheck.h"

#include "ExactCopy.h"
#include "FuzzInput.h"
#include "config/Configuracoes.h"

#include <algorithm>
#include <iterator>
#include <vector>

// An input is:
//   byte     layout version
//   15 bytes the values to encode, big-endian, in the order of Fields below
//   byte     the block's size (0 to 255)
//   the block's bytes (zeros where the input ends)

namespace {

using Bytes = std::vector<std::uint8_t>;

struct Field {
    const char* name;
    std::size_t width;
    std::uint32_t (*get)(const Configuracao&);
};

constexpr Field Fields[] = {
    { "DeviceID", 4, [](const Configuracao& c) -> std::uint32_t { return c.DeviceID; } },
    { "StationAddress", 1, [](const Configuracao& c) -> std::uint32_t { return c.StationAddress; } },
    { "MaxMaster", 1, [](const Configuracao& c) -> std::uint32_t { return c.MaxMaster; } },
    { "Baudrate", 4, [](const Configuracao& c) -> std::uint32_t { return c.Baudrate; } },
    { "BaudrateModbus", 4, [](const Configuracao& c) -> std::uint32_t { return c.BaudrateModbus; } },
    { "EnderecoModbus", 1, [](const Configuracao& c) -> std::uint32_t { return c.EnderecoModbus; } },
};

// Where layouts 0 and 1 keep the fields, in the order of Fields.
constexpr std::size_t Offsets[][std::size(Fields)] = {
    { 4, 8, 9, 12, 20, 24 },
    { 4, 15, 16, 8, 20, 24 },
};

Configuracao TakeValues(FuzzInput& in)
{
    Configuracao values;
    values.DeviceID = in.Integer();
    values.StationAddress = in.Byte();
    values.MaxMaster = in.Byte();
    values.Baudrate = in.Integer();
    values.BaudrateModbus = in.Integer();
    values.EnderecoModbus = in.Byte();
    return values;
}

bool KnownLayout(std::uint8_t version)
{
    return version < std::size(Offsets);
}

// Whether the field lies wholly inside the block of the given size.
bool Fits(std::uint8_t version, std::size_t field, std::size_t size)
{
    return KnownLayout(version) && Offsets[version][field] + Fields[field].width <= size;
}

// The byte belongs to a field the layout stores in a block of this size.
bool IsStoredFieldByte(std::uint8_t version, std::size_t position, std::size_t size)
{
    for (std::size_t field = 0; field < std::size(Fields); ++field) {
        if (!Fits(version, field, size))
            continue;
        const std::size_t offset = Offsets[version][field];
        if (position >= offset && position < offset + Fields[field].width)
            return true;
    }
    return false;
}

// Block fields are little-endian.
std::uint32_t StoredValue(const Bytes& block, std::uint8_t version, std::size_t field)
{
    std::uint32_t value = 0;
    for (std::size_t i = Fields[field].width; i-- > 0;)
        value = value << 8 | block[Offsets[version][field] + i];
    return value;
}

// Compares one decoded field with what it should be.
std::string FieldFault(const char* step, std::size_t field, const Configuracao& decoded, std::uint32_t expected,
                       std::uint8_t version, std::size_t size)
{
    const std::uint32_t got = Fields[field].get(decoded);
    if (got == expected)
        return {};
    return std::string(step) + " gave " + Fields[field].name + " " + std::to_string(got) + " instead of "
        + std::to_string(expected) + " (layout " + std::to_string(version) + ", " + std::to_string(size)
        + "-byte block)";
}

// Decoding starts afresh: the values from before must all be gone.
std::string CheckDecode(const Bytes& block, std::uint8_t version, const Configuracao& before)
{
    const auto exact = ExactCopy(block);
    Configuracao decoded = before;
    decoded.Decodificar({ exact.get(), block.size() }, version);
    for (std::size_t field = 0; field < std::size(Fields); ++field) {
        const std::uint32_t expected = Fits(version, field, block.size()) ? StoredValue(block, version, field)
                                                                          : Fields[field].get({});
        if (std::string fault = FieldFault("Decodificar", field, decoded, expected, version, block.size());
            !fault.empty())
            return fault;
    }
    return {};
}

std::string CheckEncode(const Bytes& block, std::uint8_t version, const Configuracao& values)
{
    const auto exact = ExactCopy(block);
    values.Codificar({ exact.get(), block.size() }, version);
    const Bytes encoded(exact.get(), exact.get() + block.size());
    for (std::size_t i = 0; i < block.size(); ++i)
        if (encoded[i] != block[i] && !IsStoredFieldByte(version, i, block.size()))
            return "Codificar changed byte " + std::to_string(i) + " outside the stored fields of layout "
                + std::to_string(version) + " in a " + std::to_string(block.size()) + "-byte block";
    Configuracao decoded;
    decoded.Decodificar(encoded, version);
    for (std::size_t field = 0; field < std::size(Fields); ++field) {
        const std::uint32_t expected = Fits(version, field, block.size()) ? Fields[field].get(values)
                                                                          : Fields[field].get({});
        if (std::string fault = FieldFault("Decodificar after Codificar", field, decoded, expected, version,
                                           block.size());
            !fault.empty())
            return fault;
    }
    return {};
}

// What the tool does with a block it does not edit: decoded and stored back,
// it must come out as it went in.
std::string CheckUneditedRoundTrip(const Bytes& block, std::uint8_t version)
{
    Configuracao decoded;
    decoded.Decodificar(block, version);
    Bytes stored = block;
    decoded.Codificar(stored, version);
    if (stored != block)
        return "a block decoded and encoded again changed (layout " + std::to_string(version) + ", "
            + std::to_string(block.size()) + " bytes)";
    return {};
}

}

std::string FirstCodecFault(std::span<const std::uint8_t> input)
{
    FuzzInput in(input);
    const std::uint8_t version = in.Byte();
    const Configuracao values = TakeValues(in);
    const Bytes block = in.Bytes(in.Byte());
    if (std::string fault = CheckDecode(block, version, values); !fault.empty())
        return fault;
    if (std::string fault = CheckEncode(block, version, values); !fault.empty())
        return fault;
    return CheckUneditedRoundTrip(block, version);
}
