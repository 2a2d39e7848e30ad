#pragma once

#include <QImage>

// The commissioning window in the middle of a run on two adapters, each with
// a simulated device on it: the first row done, the second failed, the
// third asked for.
QImage CommissionWindowShot();
