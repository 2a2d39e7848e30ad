#include "backup/BackupFormat.h"

#include "text/PrintableText.h"

#include <algorithm>
#include <cstdio>
#include <set>
#include <string>
#include <vector>
#include <zlib.h>

namespace {

using Json = nlohmann::ordered_json;

// The file's object and the parameters' object inside it.
constexpr int DeepestNesting = 2;

[[noreturn]] void Refuse(const std::string& problem)
{
    throw BackupRefused(problem);
}

// Follows the parser's events: the keys of every object still open.
class KeyCheck {
public:
    bool operator()(int depth, Json::parse_event_t event, Json& parsed)
    {
        switch (event) {
        case Json::parse_event_t::object_start:
        case Json::parse_event_t::array_start:
            // The outermost value starts at depth 0.
            if (depth >= DeepestNesting)
                Refuse("aninhamento além de " + std::to_string(DeepestNesting)
                       + " níveis, mais fundo que o de um backup do kv38t");
            if (event == Json::parse_event_t::object_start)
                open_.push_back({ {}, lastKey_ });
            break;
        case Json::parse_event_t::object_end:
            open_.pop_back();
            break;
        case Json::parse_event_t::key:
            lastKey_ = parsed.get<std::string>();
            if (!open_.back().keys.insert(lastKey_).second)
                Refuse("o campo \"" + Printable(lastKey_) + "\" aparece mais de uma vez"
                       + (open_.back().name.empty() ? "" : " em \"" + Printable(open_.back().name) + "\""));
            break;
        default:
            break;
        }
        return true;
    }

private:
    struct Object {
        std::set<std::string> keys;
        // The key it is the value of; empty for the outermost.
        std::string name;
    };

    std::vector<Object> open_;
    std::string lastKey_;
};

}

Json ParseBackupJson(std::string_view text)
{
    try {
        return Json::parse(text, KeyCheck {});
    } catch (const Json::parse_error& e) {
        Refuse("não é JSON válido (erro no byte " + std::to_string(e.byte) + ")");
    }
}

namespace {

// The library escapes U+0000-U+001F only; U+007F and U+0080-U+009F (C2 80
// to C2 9F) are controls too, which a terminal showing the JSON would obey.
// Outside strings JSON text is plain ASCII, so every match is inside one.
std::string EscapeOtherControls(const std::string& json)
{
    constexpr char Digits[] = "0123456789abcdef";
    std::string escaped;
    escaped.reserve(json.size());
    for (std::size_t i = 0; i < json.size(); ++i) {
        const auto c = static_cast<unsigned char>(json[i]);
        const bool c1 = c == 0xC2 && i + 1 < json.size() && static_cast<unsigned char>(json[i + 1]) <= 0x9F;
        if (c != 0x7F && !c1) {
            escaped += json[i];
            continue;
        }
        const unsigned code = c1 ? static_cast<unsigned char>(json[++i]) : c;
        escaped += "\\u00";
        escaped += Digits[code >> 4];
        escaped += Digits[code & 0xF];
    }
    return escaped;
}

}

void AddIdentity(nlohmann::ordered_json& object, const DeviceIdentity& identity)
{
    object["model"] = identity.Modelo;
    object["version"] = identity.Versao;
    object["layout"] = identity.VersaoConfig;
    object["size"] = identity.Tamanho;
}

nlohmann::ordered_json ParametersJson(const std::vector<ParameterValue>& values)
{
    nlohmann::ordered_json parameters = nlohmann::ordered_json::object();
    for (const ParameterValue& v : values) {
        if (v.value)
            parameters[std::string(v.parameter->name)] = *v.value;
        else
            parameters[std::string(v.parameter->name)] = nullptr;
    }
    return parameters;
}

std::string JsonText(const nlohmann::ordered_json& value)
{
    // Texts are UTF-8 already; replace keeps a stray byte from ending the run.
    return EscapeOtherControls(value.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace)) + "\n";
}

namespace {

constexpr char Digits[] = "0123456789abcdef";

int DigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

}

std::string ToHexText(std::span<const std::uint8_t> bytes)
{
    std::string text;
    text.reserve(bytes.size() * 2);
    for (const std::uint8_t b : bytes) {
        text += Digits[b >> 4];
        text += Digits[b & 0x0F];
    }
    return text;
}

std::optional<std::vector<std::uint8_t>> FromHexText(std::string_view text)
{
    if (text.size() % 2 != 0)
        return std::nullopt;
    std::vector<std::uint8_t> bytes;
    bytes.reserve(text.size() / 2);
    for (std::size_t i = 0; i < text.size(); i += 2) {
        const int high = DigitValue(text[i]);
        const int low = DigitValue(text[i + 1]);
        if (high < 0 || low < 0)
            return std::nullopt;
        bytes.push_back(static_cast<std::uint8_t>(high << 4 | low));
    }
    return bytes;
}

std::string BlockCrc32Text(std::span<const std::uint8_t> bytes)
{
    uLong crc = crc32(0, Z_NULL, 0);
    // crc32() takes at most a uInt's worth of bytes at a time.
    constexpr std::size_t Most = 1u << 30;
    for (std::size_t at = 0; at < bytes.size(); at += Most) {
        const std::size_t n = std::min(Most, bytes.size() - at);
        crc = crc32(crc, bytes.data() + at, static_cast<uInt>(n));
    }
    char text[9];
    std::snprintf(text, sizeof text, "%08lx", static_cast<unsigned long>(crc & 0xFFFFFFFFu));
    return text;
}
