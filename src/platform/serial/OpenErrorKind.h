#pragma once

#include "PortErrorKind.h"

// The kind of a system error number met while opening a port; each backend
// maps its own system's numbers.
PortErrorKind OpenErrorKind(int systemError);
