/*
 * Prints a device's identity and its parameter values, as label lines or as one JSON object. The
 * JSON of both commands starts from the same identity fields, to which the parameters are added;
 * the text form of the parameters leaves the identity out.
 */
#include "cli/output/ResultOutput.h"

#include "files/JsonFields.h"
#include "parameters/ParameterNames.h"
#include "text/PrintableText.h"

namespace {

// Shared by both printers, so the port and the identity come first and look the same in either
// object.
nlohmann::ordered_json IdentityObject(const std::string& port, const DeviceIdentity& identity)
{
    nlohmann::ordered_json object;
    object["port"] = port;
    AddIdentity(object, identity);
    return object;
}

// "Velocidade: 38400 bps", "DeviceID: 1234": the dialog's label and the value
// as stored, with a short note where the dialog could not show it as it is
// (a speed it does not offer, a value outside its range).
std::string Line(const ParameterValue& v)
{
    std::string line = std::string(v.parameter->label) + ": ";
    // A parameter without a value still gets its line, saying that the block is too short to hold
    // it, rather than being left out or shown as 0.
    if (!v.value)
        return line + "(fora do bloco de configuração, curto demais)";
    line += std::to_string(*v.value);
    if (v.parameter->speed)
        line += " bps";
    // The stored value is in the line by now, so one that is not allowed is still shown, followed
    // by a note with what is allowed.
    if (v.parameter->Allows(*v.value))
        return line;
    if (v.parameter->speed)
        return line + " (velocidade fora das oferecidas: " + AllowedText(*v.parameter) + ")";
    return line + " (fora da faixa " + AllowedText(*v.parameter) + ")";
}

}

void PrintIdentity(std::ostream& out, const std::string& port, const DeviceIdentity& identity, bool json)
{
    if (json) {
        out << JsonText(IdentityObject(port, identity));
        return;
    }
    // Modelo and Versao come from the device, so Printable escapes control bytes before they reach
    // a terminal. The int conversion prints the layout as a number even where it is stored as a
    // byte, which a stream would print as a character.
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
        out << Line(v) << "\n";
}
