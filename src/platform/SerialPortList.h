#pragma once

#include <QString>
#include <QStringList>

// The device paths of the system's serial ports, and of the symbolic links
// directly in linkFolder that point to pseudo-terminals (virtual ports such
// as those of socat or kv38t-sim --link), sorted by name without regard to
// case.
QStringList AvailableSerialPorts(const QString& linkFolder = QStringLiteral("/dev"));

// Only the links to pseudo-terminals directly in the folder.
QStringList PseudoTerminalLinks(const QString& folder);
