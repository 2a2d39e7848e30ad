/*
 * Makes one identification probe on a port and sorts its outcome, testing for a stop first, then a
 * port error, then an identity; with none of these the kind stays Silent.
 */
#include "cli/commission/LineSight.h"

#include "cli/device/PortProbe.h"
#include "text/PrintableText.h"

LineSight LookAtLine(const std::string& port, std::string_view model, const std::function<bool()>& stopRequested,
                     FrameObserver* trace)
{
    const PortProbe probe = ProbePort(port, stopRequested, trace);
    LineSight sight;
    if (probe.stopped) {
        sight.kind = LineSight::Kind::Stopped;
    } else if (probe.portError) {
        sight.kind = LineSight::Kind::PortProblem;
        sight.portError = probe.portError;
        sight.text = probe.status + " — " + probe.hint;
    } else if (probe.identity) {
        sight.identity = *probe.identity;
        const std::string what = Printable(sight.identity.Modelo) + ", versão " + Printable(sight.identity.Versao)
            + ", layout " + std::to_string(sight.identity.VersaoConfig);
        // A status beside an identity makes the device Foreign even when its model matches the
        // plan's. It is tested before the model, so the text gives the probe's own reason.
        if (!probe.status.empty()) {
            sight.kind = LineSight::Kind::Foreign;
            sight.text = what + ": " + Printable(probe.status);
        } else if (sight.identity.Modelo != model) {
            sight.kind = LineSight::Kind::Foreign;
            sight.text = what + ": o plano é para " + std::string(model);
        } else {
            sight.kind = LineSight::Kind::Device;
        }
    }
    return sight;
}
