/*
 * Runs one connection cycle and turns its outcome into a text, empty on success. The block read is
 * compared with the simulator's, changed, written, and compared again with what the simulator
 * saved; a restart follows. The first step that fails ends the cycle with its reason, and an
 * exception becomes a reason too.
 */
#include "SoakCycle.h"

#include "PtyDevice.h"
#include "config/Configuracoes.h"
#include "support/ToolConnection.h"
#include "support/WorkerRuns.h"

#include <exception>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Parameters that differ from those of the cycle before, so that every
// cycle writes something new.
Bytes Changed(Bytes block, std::uint8_t layoutVersion, int cycle)
{
    // Decoding the block first keeps its other parameters as they were read. For cycle 1000 the
    // three fields become 2000, 104 and 239; the remainders keep StationAddress within 0 to 127
    // and EnderecoModbus within 1 to 254.
    Configuracao c;
    c.Decodificar(block, layoutVersion);
    c.DeviceID = 1000 + static_cast<std::uint32_t>(cycle);
    c.StationAddress = static_cast<std::uint8_t>(cycle % 128);
    c.EnderecoModbus = static_cast<std::uint8_t>(1 + cycle % 254);
    c.Codificar(block, layoutVersion);
    return block;
}

std::string Connection(sim::PtyDevice& device, TfrmProgresso& dialog, int cycle)
{
    sim::SimulatedDevice& sim = device.Device();
    // Taken before the cycle, because the device outlives it and its count goes on from cycle to
    // cycle.
    const int restarts = sim.RestartCount();
    ToolConnection connection(device.PortPath());

    ProgressProbe reading(dialog);
    const ReadUnderDialogResult read = ReadUnderDialog(connection.protocolo, reading, dialog);
    if (read.result != mrOk)
        return "read: " + reading.LastStatus();
    if (read.block != sim.Block())
        return "read: the block differs from the device's";

    const Bytes written = Changed(read.block, read.layoutVersion, cycle);
    if (written == read.block)
        return "write: the parameters did not change";
    ProgressProbe writing(dialog);
    if (WriteUnderDialog(connection.protocolo, written, writing, dialog) != mrOk)
        return "write: " + writing.LastStatus();
    if (sim.SavedBlock() != written)
        return "write: the saved block differs from the one written";

    if (!connection.protocolo.Reiniciar() || sim.RestartCount() != restarts + 1)
        return "restart: no answer";
    return {};
}

}

std::string RunSoakCycle(sim::PtyDevice& device, TfrmProgresso& dialog, int cycle)
{
    std::string failure;
    try {
        failure = Connection(device, dialog, cycle);
    } catch (const std::exception& e) {
        failure = e.what();
    }
    // Outside the try block, so that a failed cycle clears the record as well.
    device.Device().ClearRecord();
    return failure;
}
