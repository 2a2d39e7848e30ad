// The port list of the windows: the serial component's list, links to
// pseudo-terminals among it.

#include "support/PtyPair.h"
#include "ui/widgets/PortPicker.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <unistd.h>

// Links three names to one pseudo-terminal in a temporary folder and checks the order in which the
// search returns them. Plain byte order would put TTYC first, since capitals sort before small
// letters.
TEST(SerialPortList, TheListIsSortedWithoutRegardToCaseAndHasNoRepeats)
{
    QTemporaryDir folder;
    PtyPair pty;
    for (const char* name : { "ttyb", "ttyA", "TTYC" })
        ASSERT_EQ(symlink(pty.SlavePath().c_str(), (folder.path().toStdString() + "/" + name).c_str()), 0) << name;
    QStringList ports = AvailableSerialPorts({ .linkFolder = folder.path().toStdString() });
    QStringList mine;
    // Keeps only the test's own links, as the list may also hold ports of the machine.
    for (const QString& p : ports)
        if (p.startsWith(folder.path()))
            mine << p.mid(folder.path().size() + 1);
    EXPECT_EQ(mine, (QStringList { "ttyA", "ttyb", "TTYC" }));
    EXPECT_EQ(ports.removeDuplicates(), 0);
    for (int i = 1; i < ports.size(); ++i)
        EXPECT_LE(ports[i - 1].compare(ports[i], Qt::CaseInsensitive), 0);
}
