#pragma once

#include "platform/serial/SerialPortNames.h"

#include <QComboBox>
#include <QStringList>

// A drop-down list of the serial ports present when it is created (never
// refreshed) that reports each name the user picks.
class PortPicker final : public QComboBox {
    Q_OBJECT

public:
    explicit PortPicker(QWidget* parent = nullptr);

    // Shows the name as the choice when it is listed, no choice otherwise.
    void Preselect(const QString& name);

signals:
    void PortPicked(const QString& name);
};

// The names of the system's serial ports, as the serial component lists
// them: sorted by name without regard to case, each once.
QStringList AvailableSerialPorts(const SerialPortSearch& search = {});
