/*
 * Lists the ports once and passes each pick to the bound port, which must outlive its use here;
 * before Bind, picks change nothing.
 */
#include "PortPicker.h"

#include "SerialPort.h"
#include "SerialPortList.h"

PortPicker::PortPicker(QWidget* parent)
    : QComboBox(parent)
{
    addItems(AvailableSerialPorts());
    // textActivated comes only from the user's picks, so the selection Bind makes is not written
    // back to the port.
    connect(this, &QComboBox::textActivated, this, [this](const QString& name) {
        if (port_)
            port_->SetPortName(name.toStdString());
    });
}

void PortPicker::Bind(SerialPort& port)
{
    port_ = &port;
    // findText gives -1 for an unlisted name, which clears the selection.
    setCurrentIndex(findText(QString::fromStdString(port.PortName())));
}
