/*
 * Lists the serial ports found or, when probing is asked for, questions each one about the device
 * behind it. RunPorts gathers the names once and either prints them or hands them to Probe, which
 * turns each answer into a text line or a JSON object. Both ways build their JSON with PortJson.
 * Results go to env.out, while stops and the message that nothing answered go through env.Tell.
 */
#include "cli/commands/Commands.h"

#include "device/PortProbe.h"
#include "device/DeviceWork.h"
#include "cli/invocation/ExitStatus.h"
#include "cli/invocation/RunEnded.h"
#include "cli/invocation/UsageError.h"
#include "cli/output/ErrorJson.h"
#include "files/FilePaths.h"
#include "files/JsonFields.h"
#include "protocol/FrameTrace.h"
#include "text/PrintableText.h"

#include <filesystem>

namespace {

std::string ProbeLine(const PortProbe& probe)
{
    std::string line = Printable(probe.port) + ": ";
    // With an identity, the status is only a remark after it and the hint is not shown. Without
    // one, the status is the main text and the hint follows it.
    if (probe.identity) {
        const DeviceIdentity& id = probe.identity.value();
        line += Printable(id.Modelo) + ", versão " + Printable(id.Versao) + ", layout "
            + std::to_string(id.VersaoConfig) + ", " + std::to_string(id.Tamanho) + " bytes";
        if (!probe.status.empty())
            line += " — " + probe.status;
        return line;
    }
    line += probe.status;
    if (!probe.hint.empty())
        line += " — " + probe.hint;
    return line;
}

nlohmann::ordered_json PortJson(const PortProbe& probe)
{
    nlohmann::ordered_json object;
    object["port"] = probe.port;
    if (probe.identity)
        AddIdentity(object, *probe.identity);
    // Empty texts are left out of the object instead of being written as empty strings.
    if (!probe.status.empty())
        object["status"] = probe.status;
    if (!probe.hint.empty())
        object["hint"] = probe.hint;
    // At most one failure is named: portError wins when both are set.
    if (probe.portError)
        object["failure"] = PortFailureName;
    else if (probe.failure)
        object["failure"] = FailureName(*probe.failure);
    return object;
}

[[noreturn]] void Interrupted(const std::string& port, CliEnvironment& env)
{
    StopPoint point;
    point.step = StopPoint::Own::Probing;
    point.port = Printable(port);
    env.Tell(point.Describe());
    throw RunEnded(ExitStatus::Interrupted);
}

// Ports are asked one after the other; text lines come as each answers,
// the JSON array once all have. Succeeds when a device gave a whole
// identification on at least one port, whatever its model or layout.
int Probe(const std::vector<std::string>& ports, const Invocation& invocation, CliEnvironment& env)
{
    const bool json = invocation.json;
    FrameTrace trace([&env](const std::string& line) { env.Tell(line); });
    nlohmann::ordered_json results = nlohmann::ordered_json::array();
    bool answered = false;
    for (const std::string& port : ports) {
        // A stop is looked for before each port, and ProbePort reports one that came while it
        // worked. Either way RunEnded leaves the loop, so the JSON gathered so far is not printed,
        // while text lines already written stay.
        if (env.stopRequested())
            Interrupted(port, env);
        const PortProbe probe = ProbePort(port, env.stopRequested, invocation.trace ? &trace : nullptr);
        if (probe.stopped)
            Interrupted(port, env);
        answered = answered || probe.identity.has_value();
        if (json)
            results.push_back(PortJson(probe));
        else
            env.out << ProbeLine(probe) << std::endl;
    }
    // Printed before the outcome is judged, so a run that found no ports still gives an empty
    // array along with the Failure status.
    if (json)
        env.out << JsonText(results);
    if (answered)
        return ExitStatus::Ok;
    env.Tell(ports.empty() ? "Nenhuma porta serial encontrada." : "Nenhum equipamento respondeu.");
    return ExitStatus::Failure;
}

}

int RunPorts(const Invocation& invocation, CliEnvironment& env)
{
    SerialPortSearch search = env.portSearch;
    if (invocation.linkFolder) {
        // A folder mistyped would only leave its ports out without a word.
        std::error_code error;
        // With the error_code overload a path that cannot be examined does not throw: it counts as
        // no folder and ends in the same UsageError.
        if (!std::filesystem::is_directory(PathFromUtf8(*invocation.linkFolder), error))
            throw UsageError(*invocation.linkFolder + ": não é uma pasta");
        search.linkFolder = *invocation.linkFolder;
    }
    const std::vector<std::string> ports = SerialPortNames(search);
    if (invocation.probe)
        return Probe(ports, invocation, env);
    if (invocation.json) {
        nlohmann::ordered_json list = nlohmann::ordered_json::array();
        for (const std::string& port : ports) {
            PortProbe listed;
            listed.port = port;
            list.push_back(PortJson(listed));
        }
        env.out << JsonText(list);
    } else {
        for (const std::string& port : ports)
            env.out << Printable(port) << "\n";
    }
    return ExitStatus::Ok;
}
