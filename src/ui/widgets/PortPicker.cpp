#include "PortPicker.h"

#include "SerialPortList.h"

PortPicker::PortPicker(QWidget* parent)
    : QComboBox(parent)
{
    addItems(AvailableSerialPorts());
    connect(this, &QComboBox::textActivated, this, &PortPicker::PortPicked);
}

void PortPicker::Preselect(const QString& name)
{
    setCurrentIndex(findText(name));
}
