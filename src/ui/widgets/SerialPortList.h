#pragma once

#include <QString>
#include <QStringList>

// The names of the system's serial ports, sorted by name without regard to
// case: on Linux their device paths and the links directly in linkFolder
// that lead to pseudo-terminals (virtual ports); on Windows the plain port
// names ("COM3").
QStringList AvailableSerialPorts(const QString& linkFolder = QStringLiteral("/dev"));
