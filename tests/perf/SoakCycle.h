#pragma once

#include <string>

class TfrmProgresso;

namespace sim {
class PtyDevice;
}

// One cycle of the soak, a whole connection as the tool makes it: open the
// port, read the block under the progress dialog, write it back with changed
// parameters, save, restart, close. Returns what went wrong; empty when
// every step did what it should and the device saved exactly what was
// written. Clears the device's record of frames, so that the simulator's
// memory stays the same from cycle to cycle.
std::string RunSoakCycle(sim::PtyDevice& device, TfrmProgresso& dialog, int cycle);
