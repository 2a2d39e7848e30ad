/*
 * Turns a device's identity and configuration block into the JSON text of a backup file, and reads
 * such text back, refusing what does not hold together. Reading goes from checks on the raw text
 * to the JSON, then to format version, keys, identity, block, checksum and parameters, each step
 * relying on the ones before it. A refusal is thrown as BackupRefused with a message for the user,
 * and LoadBackup puts the file's name in front. No state is kept between calls. The last two
 * functions compare identities and word what differs.
 */
#include "backup/BackupFile.h"

#include "backup/BackupFormat.h"
#include "config/Modelos.h"
#include "config/ParameterValue.h"
#include "files/FileReading.h"
#include "files/ReadOnlyFile.h"
#include "text/PrintableText.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <optional>

namespace {

using Json = nlohmann::ordered_json;

constexpr std::string_view FormatName = "kv38t-backup";
// Version 1 files, written by 1.01, have no blockCrc32.
constexpr int FirstVersion = 1;
constexpr int FormatVersion = 2;
// Version 2 has these same keys and the checksum, so CheckKeys uses this list for both versions. A
// field added to BackupText must be allowed there too, or the files written would be refused on
// reading.
constexpr std::array KeysOfVersion1 { "format", "formatVersion", "model", "version",
                                      "layout", "size",          "block", "parameters" };
constexpr const char* ChecksumKey = "blockCrc32";

[[noreturn]] void Refuse(const std::string& problem)
{
    throw BackupRefused(problem);
}

// The text comes from the file, so it goes through Printable before it is put into a message.
std::string Quoted(const std::string& text)
{
    return "\"" + Printable(text) + "\"";
}

// Returns a reference into file, good only while file lives unchanged. Text and Number read
// through here, so a missing field gives the same message everywhere.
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
    // The parser stores a whole number without a sign as unsigned, so -1, 1.0 and "1" all fail the
    // type test, which has to come before get.
    if (!field.is_number_unsigned() || field.get<std::uint64_t>() > max)
        Refuse(std::string("o campo \"") + name + "\" deve ser um número inteiro de 0 a " + std::to_string(max));
    return field.get<std::uint64_t>();
}

// The file's format version.
int CheckFormat(const Json& file)
{
    if (!file.is_object())
        Refuse("não é um backup do kv38t: o arquivo não contém um objeto JSON");
    if (Text(file, "format") != FormatName)
        Refuse("não é um backup do kv38t: \"format\" não é \"" + std::string(FormatName) + "\"");
    const Json& version = Field(file, "formatVersion");
    // 2.0 is no integer to the parser and is refused. An unsigned value too large for int64_t
    // turns negative in get and falls to the lower bound.
    if (!version.is_number_integer() || version.get<std::int64_t>() < FirstVersion
        || version.get<std::int64_t>() > FormatVersion)
        Refuse("versão de formato não suportada: \"formatVersion\" deve ser " + std::to_string(FirstVersion) + " ou "
               + std::to_string(FormatVersion));
    return version.get<int>();
}

// A key the file's version does not have is no slip to pass over: what it
// was meant to say would be lost.
void CheckKeys(const Json& file, int version)
{
    for (const auto& item : file.items()) {
        const std::string& key = item.key();
        const bool known = std::find(KeysOfVersion1.begin(), KeysOfVersion1.end(), key) != KeysOfVersion1.end()
            || (version >= 2 && key == ChecksumKey);
        if (!known)
            Refuse("campo desconhecido " + Quoted(key) + " na versão " + std::to_string(version) + " do formato");
    }
}

// The JSON reader would stop at a NUL byte and take what came before it
// for the whole file.
void CheckNoNul(std::string_view text)
{
    // The position in the message counts from 0: a NUL as the very first byte is "byte 0".
    if (const auto at = text.find('\0'); at != std::string_view::npos)
        Refuse("o arquivo tem um byte nulo (no byte " + std::to_string(at) + "): não é um backup do kv38t");
}

std::string TooLarge(std::size_t limit)
{
    // The division drops any remainder, so the limits passed should be whole MiB: 1048576 gives "1
    // MiB".
    return "arquivo maior que " + std::to_string(limit / (1024 * 1024)) + " MiB, maior que qualquer backup do kv38t";
}

// The format version of a text that is a backup's JSON object; none for
// anything else.
std::optional<int> VersionOf(std::string_view text)
{
    // Parses the whole text just to learn its version. A refusal becomes "none", so that CheckSize
    // reports the size and not whatever else is wrong with a huge file.
    try {
        return CheckFormat(ParseBackupJson(text));
    } catch (const BackupRefused&) {
        return std::nullopt;
    }
}

// Only a version 1 file may be larger than version 2's files, as large as
// 1.01 made it; anything else that large is refused for its size alone.
void CheckSize(std::string_view text)
{
    // The size is tested first, so ordinary files are parsed only once. A 3 MiB text goes on if it
    // is version 1; version 2 and "none" both differ from 1 and are refused.
    if (text.size() > BackupFileLimit && VersionOf(text) != 1)
        Refuse(TooLarge(BackupFileLimit) + " na versão 2 do formato");
}

DeviceIdentity Identity(const Json& file, int version)
{
    DeviceIdentity identity;
    identity.Modelo = Text(file, "model");
    if (!Modelos::Conhecido(identity.Modelo))
        Refuse("modelo desconhecido: " + Quoted(identity.Modelo));
    identity.Versao = Text(file, "version");
    // The bound of 1 admits layouts 0 and 1 and lets the value fit the narrow type. The size below
    // is bounded likewise: 262144 in version 2, the full 32 bits in version 1.
    identity.VersaoConfig = static_cast<std::uint8_t>(Number(file, "layout", 1));
    identity.Tamanho = static_cast<std::uint32_t>(Number(file, "size", version >= 2 ? BackupBlockLimit : UINT32_MAX));
    return identity;
}

std::vector<std::uint8_t> Block(const Json& file, std::uint32_t size)
{
    auto block = FromHexText(Text(file, "block"));
    if (!block)
        Refuse("o campo \"block\" deve conter só pares de dígitos hexadecimais");
    // Counts decoded bytes, not digits: "0a1b" needs a size of 2.
    if (block->size() != size)
        Refuse("o bloco tem " + std::to_string(block->size()) + " bytes, mas \"size\" diz " + std::to_string(size));
    // The move is needed because *block is not a plain local variable; without it the whole block
    // would be copied.
    return std::move(*block);
}

void CheckChecksum(const Json& file, const std::vector<std::uint8_t>& block)
{
    const std::string kept = Text(file, ChecksumKey);
    // The comparison below is between texts and the computed one is in lower case, so the shape is
    // checked first: upper-case digits get a message about the form, not one about a damaged
    // block.
    const bool shaped = kept.size() == 8 && kept.find_first_not_of("0123456789abcdef") == std::string::npos;
    if (!shaped)
        Refuse("o campo \"blockCrc32\" deve ter 8 dígitos hexadecimais minúsculos");
    const std::string computed = BlockCrc32Text(block);
    if (kept != computed)
        Refuse("o bloco não confere com a sua soma de verificação (\"blockCrc32\" " + kept + ", o bloco dá " + computed
               + "): o arquivo foi alterado ou danificado");
}

// What differs between the parameters the file shows and those its block
// holds, "DeviceID: 99 no arquivo, 1234 no bloco; ...", or nothing.
std::string ParameterDifferences(const Json& shown, const Json& held, const std::string& model)
{
    std::string differences;
    const auto add = [&](const std::string& key, const std::string& difference) {
        differences += (differences.empty() ? "" : "; ") + Printable(key) + ": " + difference;
    };
    // This pass finds parameters missing or changed in the file, the next one those the block does
    // not have. Lookup is by key, so the order of the parameters does not matter. Values are
    // compared as JSON text, which makes 99, 99.0 and "99" three different values.
    for (const auto& item : held.items()) {
        const auto found = shown.find(item.key());
        if (found == shown.end())
            add(item.key(), "falta no arquivo, " + item.value().dump() + " no bloco");
        else if (found->dump() != item.value().dump())
            add(item.key(), Printable(found->dump()) + " no arquivo, " + item.value().dump() + " no bloco");
    }
    for (const auto& item : shown.items())
        if (!held.contains(item.key()))
            add(item.key(), "não é parâmetro do " + model);
    return differences;
}

// The parameters are there for people to read; restore writes the block
// alone, so a file whose parameters were edited would silently not do what
// it shows.
void CheckParameters(const Json& file, const Backup& backup)
{
    const Json& shown = Field(file, "parameters");
    if (!shown.is_object())
        Refuse("o campo \"parameters\" deve ser um objeto");
    // Decoded by the same calls BackupText uses, so an unedited file matches. Changing a
    // parameter's name or how it decodes would make files written earlier fail here.
    const Json held = ParametersJson(
        DecodeParameters(backup.identity.Modelo, backup.identity.VersaoConfig, backup.block));
    const std::string differences = ParameterDifferences(shown, held, backup.identity.Modelo);
    if (!differences.empty())
        Refuse("o campo \"parameters\" não é o que o bloco contém (" + differences
               + "); restore grava o bloco como está, sem ler \"parameters\": para mudar parâmetros, use kv38t set ou "
                 "kv38t restore ARQUIVO NOME=VALOR...");
}

}

// Always writes the newest format version. The JSON object keeps insertion order, so the order of
// these assignments is the order of the fields in the file. The identity's Tamanho must equal the
// block's length, or ParseBackup will refuse the text.
std::string BackupText(const Backup& backup)
{
    const DeviceIdentity& identity = backup.identity;
    Json file;
    file["format"] = std::string(FormatName);
    file["formatVersion"] = FormatVersion;
    AddIdentity(file, identity);
    file["block"] = ToHexText(backup.block);
    file[ChecksumKey] = BlockCrc32Text(backup.block);
    file["parameters"] = ParametersJson(DecodeParameters(identity.Modelo, identity.VersaoConfig, backup.block));
    return JsonText(file);
}

Backup ParseBackup(std::string_view text)
{
    // Has to come before CheckSize, which may already parse the text.
    CheckNoNul(text);
    CheckSize(text);
    const Json file = ParseBackupJson(text);
    const int version = CheckFormat(file);
    CheckKeys(file, version);
    Backup backup;
    backup.identity = Identity(file, version);
    backup.block = Block(file, backup.identity.Tamanho);
    // A version 1 file cannot carry a checksum at this point, since CheckKeys has refused the key
    // there.
    if (version >= 2)
        CheckChecksum(file, backup.block);
    CheckParameters(file, backup);
    return backup;
}

Backup LoadBackup(const std::filesystem::path& path, Links links)
{
    const std::string name = PathText(path);
    try {
        // Both ways read up to the larger version 1 limit, because the version is known only once
        // the text is parsed; ParseBackup then applies the smaller limit.
        if (links == Links::Refuse)
            return ParseBackup(ReadWholeFile(ReadOnlyFile(path, links), Version1FileLimit));
        return ParseBackup(ReadFileUpTo(path, Version1FileLimit));
    } catch (const FileTooLarge&) {
        throw BackupRefused(name + ": " + TooLarge(Version1FileLimit));
    } catch (const FileIsLink& e) {
        throw BackupRefused(e.what());
    } catch (const FileError& e) {
        // The system's error code travels with the text, so a caller can tell the causes apart
        // without reading the message.
        throw BackupUnreadable(name + ": " + e.what(), e.SystemError());
    } catch (const BackupRefused& e) {
        // An exception thrown in one handler is not caught by its neighbours, so the name is added
        // only once.
        throw BackupRefused(name + ": " + e.what());
    }
}

// Versao is not compared: devices that differ only there count as one kind. With sizes 512 and 640
// the result is "tamanho 512 no equipamento, 640 no backup".
std::string KindDifferences(const DeviceIdentity& device, const DeviceIdentity& other, const std::string& where)
{
    std::string differences;
    const auto add = [&](const char* what, const std::string& atDevice, const std::string& atOther) {
        differences += (differences.empty() ? "" : "; ") + std::string(what) + " " + Printable(atDevice)
            + " no equipamento, " + Printable(atOther) + " " + where;
    };
    if (device.Modelo != other.Modelo)
        add("modelo", device.Modelo, other.Modelo);
    if (device.VersaoConfig != other.VersaoConfig)
        add("layout", std::to_string(device.VersaoConfig), std::to_string(other.VersaoConfig));
    if (device.Tamanho != other.Tamanho)
        add("tamanho", std::to_string(device.Tamanho), std::to_string(other.Tamanho));
    return differences;
}

std::string BackupMisfitText(const DeviceIdentity& device, const DeviceIdentity& backup)
{
    const std::string differences = KindDifferences(device, backup, "no backup");
    // An empty result is passed on as it is, since callers take empty to mean that the backup
    // fits.
    return differences.empty() ? differences : "O backup não serve para este equipamento (" + differences + ")";
}
