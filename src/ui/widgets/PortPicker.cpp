/*
 * Fills a combo box once with the serial ports and passes on the user's picks.
 */
#include "ui/widgets/PortPicker.h"

PortPicker::PortPicker(QWidget* parent)
    : QComboBox(parent)
{
    addItems(AvailableSerialPorts());
    // textActivated fires on user choices only, so Preselect reports nothing.
    connect(this, &QComboBox::textActivated, this, &PortPicker::PortPicked);
}

void PortPicker::Preselect(const QString& name)
{
    // findText gives -1 for an unlisted name, which clears the choice.
    setCurrentIndex(findText(name));
}

QStringList AvailableSerialPorts(const SerialPortSearch& search)
{
    QStringList ports;
    for (const std::string& name : SerialPortNames(search))
        ports << QString::fromStdString(name);
    return ports;
}
