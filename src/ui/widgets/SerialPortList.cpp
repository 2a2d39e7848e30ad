/*
 * Turns the serial component's port names into a Qt list, keeping their order.
 */
#include "SerialPortList.h"

QStringList AvailableSerialPorts(const SerialPortSearch& search)
{
    QStringList ports;
    for (const std::string& name : SerialPortNames(search))
        ports << QString::fromStdString(name);
    return ports;
}
