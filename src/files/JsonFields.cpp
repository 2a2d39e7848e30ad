#include "files/JsonFields.h"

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
