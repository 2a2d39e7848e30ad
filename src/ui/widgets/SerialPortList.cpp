#include "SerialPortList.h"

#ifndef _WIN32
#include "platform/serial/posix/PseudoTerminalLinks.h"
#endif

#include <QSerialPortInfo>

#include <algorithm>

namespace {

// The name the serial port component opens the port by.
QString PortName(const QSerialPortInfo& info)
{
#ifdef _WIN32
    return info.portName();
#else
    return info.systemLocation();
#endif
}

}

QStringList AvailableSerialPorts([[maybe_unused]] const QString& linkFolder)
{
    QStringList ports;
#ifndef _WIN32
    for (const std::string& link : PseudoTerminalLinks(linkFolder.toStdString()))
        ports << QString::fromStdString(link);
#endif
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts())
        ports << PortName(info);
    ports.removeDuplicates();
    std::sort(ports.begin(), ports.end(),
              [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    return ports;
}
