/*
 * Writes and reads backup files as JSON in format version 1: the device's identity, its block in
 * hex and the decoded parameters. Reading goes through the JSON, the format, the identity and the
 * block, and the first problem ends it with a UsageError. The parameters are written but not read
 * back, so editing them in a file does not change the Backup returned. LoadBackup adds the reading
 * of the file and puts its name before the message.
 */
#include "BackupFile.h"

#include "FileReading.h"
#include "HexText.h"
#include "JsonFields.h"
#include "ParameterValue.h"
#include "UsageError.h"
#include "transfer/Modelos.h"

#include <nlohmann/json.hpp>

namespace {

using Json = nlohmann::ordered_json;

constexpr std::string_view FormatName = "kv38t-backup";
constexpr int FormatVersion = 1;

[[noreturn]] void Refuse(const std::string& problem)
{
    throw UsageError(problem);
}

// The reference points into file and must not outlive it.
const Json& Field(const Json& file, const char* name)
{
    const auto found = file.find(name);
    if (found == file.end())
        Refuse(std::string("falta o campo \"") + name + "\"");
    return *found;
}

std::string Text(const Json& file, const char* name)
{
    const Json& field = Field(file, name);
    if (!field.is_string())
        Refuse(std::string("o campo \"") + name + "\" deve ser um texto");
    return field.get<std::string>();
}

// A whole number from 0 to max.
std::uint64_t Number(const Json& file, const char* name, std::uint64_t max)
{
    const Json& field = Field(file, name);
    // Negative numbers, fractions and numbers in quotes are not stored as unsigned, so the type
    // test refuses them before the range is looked at.
    if (!field.is_number_unsigned() || field.get<std::uint64_t>() > max)
        Refuse(std::string("o campo \"") + name + "\" deve ser um número inteiro de 0 a " + std::to_string(max));
    return field.get<std::uint64_t>();
}

Json Parse(std::string_view text)
{
    try {
        return Json::parse(text);
    } catch (const Json::parse_error& e) {
        // Refuse does not return, so no return is needed after the handler.
        Refuse("não é JSON válido (erro no byte " + std::to_string(e.byte) + ")");
    }
}

void CheckFormat(const Json& file)
{
    // Comes first because the field lookups that follow need an object.
    if (!file.is_object())
        Refuse("não é um backup do kv38t: o arquivo não contém um objeto JSON");
    if (Text(file, "format") != FormatName)
        Refuse("não é um backup do kv38t: \"format\" não é \"" + std::string(FormatName) + "\"");
    const Json& version = Field(file, "formatVersion");
    if (!version.is_number_integer() || version.get<std::int64_t>() != FormatVersion)
        Refuse("versão de formato não suportada: \"formatVersion\" deve ser " + std::to_string(FormatVersion));
}

DeviceIdentity Identity(const Json& file)
{
    DeviceIdentity identity;
    identity.Modelo = Text(file, "model");
    if (identity.Modelo != Modelos::KV38T_B && identity.Modelo != Modelos::KV38T_M)
        Refuse("modelo desconhecido: \"" + identity.Modelo + "\"");
    identity.Versao = Text(file, "version");
    // The bound of 1 keeps the value within the narrow type, as UINT32_MAX does for the size
    // below.
    identity.VersaoConfig = static_cast<std::uint8_t>(Number(file, "layout", 1));
    identity.Tamanho = static_cast<std::uint32_t>(Number(file, "size", UINT32_MAX));
    return identity;
}

}

// Fields appear in the file in the order they are assigned here. Tamanho must match the block's
// length, or ParseBackup refuses the result.
std::string BackupText(const Backup& backup)
{
    const DeviceIdentity& identity = backup.identity;
    Json file;
    file["format"] = std::string(FormatName);
    file["formatVersion"] = FormatVersion;
    AddIdentity(file, identity);
    file["block"] = ToHexText(backup.block);
    file["parameters"] = ParametersJson(DecodeParameters(identity.Modelo, identity.VersaoConfig, backup.block));
    return JsonText(file);
}

Backup ParseBackup(std::string_view text)
{
    const Json file = Parse(text);
    CheckFormat(file);
    Backup backup;
    backup.identity = Identity(file);
    auto block = FromHexText(Text(file, "block"));
    if (!block)
        Refuse("o campo \"block\" deve conter só pares de dígitos hexadecimais");
    // Compares decoded bytes: four hex digits make a block of size 2.
    if (block->size() != backup.identity.Tamanho)
        Refuse("o bloco tem " + std::to_string(block->size()) + " bytes, mas \"size\" diz "
               + std::to_string(backup.identity.Tamanho));
    backup.block = std::move(*block);
    return backup;
}

Backup LoadBackup(const std::filesystem::path& path)
{
    const std::string name = PathText(path);
    try {
        return ParseBackup(ReadFileUpTo(path, BackupFileLimit));
    } catch (const FileTooLarge&) {
        throw UsageError(name + ": arquivo maior que 16 MiB, não é um backup do kv38t");
    } catch (const FileError& e) {
        throw UsageError(name + ": " + e.what());
    } catch (const UsageError& e) {
        // Adds the name to what ParseBackup raised; the errors thrown by the handlers above do not
        // pass through here.
        throw UsageError(name + ": " + e.what());
    }
}
