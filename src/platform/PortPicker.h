#pragma once

#include <QComboBox>

class SerialPort;

// A drop-down list of the serial ports present when it is created (never
// refreshed) that writes the user's pick into a serial port component.
class PortPicker final : public QComboBox {
    Q_OBJECT

public:
    explicit PortPicker(QWidget* parent = nullptr);

    // Shows the port's current name when listed, no choice otherwise.
    void Bind(SerialPort& port);

private:
    SerialPort* port_ = nullptr;
};
