#include "cli/output/ResultOutput.h"

#include "cli/output/JsonFields.h"
#include "cli/output/PrintableText.h"

namespace {

nlohmann::ordered_json IdentityObject(const std::string& port, const DeviceIdentity& identity)
{
    nlohmann::ordered_json object;
    object["port"] = port;
    AddIdentity(object, identity);
    return object;
}

}

void PrintIdentity(std::ostream& out, const std::string& port, const DeviceIdentity& identity, bool json)
{
    if (json) {
        out << JsonText(IdentityObject(port, identity));
        return;
    }
    out << "Porta: " << port << "\n"
        << "Modelo: " << Printable(identity.Modelo) << "\n"
        << "Versão: " << Printable(identity.Versao) << "\n"
        << "Layout: " << int { identity.VersaoConfig } << "\n"
        << "Tamanho: " << identity.Tamanho << " bytes\n";
}

void PrintParameters(std::ostream& out, const std::string& port, const DeviceIdentity& identity,
                     const std::vector<ParameterValue>& values, bool json)
{
    if (json) {
        nlohmann::ordered_json object = IdentityObject(port, identity);
        object["parameters"] = ParametersJson(values);
        out << JsonText(object);
        return;
    }
    for (const ParameterValue& v : values)
        out << v.Line() << "\n";
}
