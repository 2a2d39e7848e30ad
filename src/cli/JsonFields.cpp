/*
 * Builds the shared JSON pieces and turns a value into indented text.
 */
#include "JsonFields.h"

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
        // Null keeps the name in the object and cannot be mistaken for a stored 0.
        if (v.value)
            parameters[std::string(v.parameter->name)] = *v.value;
        else
            parameters[std::string(v.parameter->name)] = nullptr;
    }
    return parameters;
}

// The text ends in exactly one line end; JsonList in HistoryCommand.cpp counts on it when it drops
// the last character.
std::string JsonText(const nlohmann::ordered_json& value)
{
    // Texts are UTF-8 already; replace keeps a stray byte from ending the run.
    return value.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
}
