/*
 * Gathers device paths from two sources, a folder scan for links into /dev/pts and Qt's port
 * enumeration, and merges them into one sorted list.
 */
#include "SerialPortList.h"

#include <QSerialPortInfo>

#include <algorithm>
#include <filesystem>

QStringList PseudoTerminalLinks(const QString& folder)
{
    namespace fs = std::filesystem;
    QStringList links;
    std::error_code error;
    // A folder that cannot be opened gives the end iterator, so the list stays empty.
    for (const auto& entry : fs::directory_iterator(folder.toStdString(), error)) {
        if (!entry.is_symlink(error))
            continue;
        // Follows the whole chain of links; a dangling one sets error and is skipped.
        const fs::path target = fs::canonical(entry.path(), error);
        if (!error && target.parent_path() == "/dev/pts")
            links << QString::fromStdString(entry.path().string());
    }
    return links;
}

QStringList AvailableSerialPorts(const QString& linkFolder)
{
    QStringList ports = PseudoTerminalLinks(linkFolder);
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts())
        ports << info.systemLocation();
    ports.removeDuplicates();
    std::sort(ports.begin(), ports.end(),
              [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    return ports;
}
