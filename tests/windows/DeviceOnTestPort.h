#pragma once

#include "config/Configuracoes.h"

// The parameters the simulated device on the test's COM port holds, read
// through a connection of its own.
Configuracao HeldByTheDevice();
