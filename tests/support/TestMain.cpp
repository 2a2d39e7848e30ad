// Runs the tests inside a QApplication, on Linux on the offscreen platform:
// no display is needed, and windows, modal loops and hand-overs work as in
// the tool.

#include <QApplication>
#include <gtest/gtest.h>

#ifndef _WIN32
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#endif

int main(int argc, char** argv)
{
#ifndef _WIN32
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Without a desktop session Qt warns about the missing runtime folder.
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        const std::string runtime = "/tmp/kv38t-runtime-" + std::to_string(getuid());
        mkdir(runtime.c_str(), 0700);
        qputenv("XDG_RUNTIME_DIR", runtime.c_str());
    }
#endif
    QApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
