// kv38t-sim: a simulated KV38T 2.xx device on a pseudo-terminal.

#include "DefaultBlock.h"
#include "Hex.h"
#include "PtyDevice.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>

#include <csignal>
#include <cstdio>
#include <iostream>
#include <mutex>

namespace {

std::mutex outputMutex;

void Print(const std::string& line)
{
    std::lock_guard lock(outputMutex);
    std::cout << line << std::endl;
}

[[noreturn]] void Usage(const QString& problem)
{
    std::cerr << "kv38t-sim: " << problem.toStdString() << "\n(see kv38t-sim --help)" << std::endl;
    std::exit(2);
}

sim::Fault ParseFault(const QString& text)
{
    // kind:command:occurrence, for example no-answer:R:3
    const QStringList parts = text.split(':');
    sim::Fault fault {};
    bool ok = parts.size() == 3 && sim::ParseFaultKind(parts[0].toStdString(), fault.kind)
        && parts[1].size() == 1 && QString("IRWSX").contains(parts[1]);
    if (ok) {
        fault.command = parts[1][0].toLatin1();
        fault.occurrence = parts[2].toInt(&ok);
    }
    if (!ok || fault.occurrence < 1)
        Usage("bad fault '" + text + "'");
    return fault;
}

std::optional<std::vector<std::uint8_t>> LoadBlock(const QCommandLineParser& args)
{
    if (args.isSet("block-file")) {
        QFile file(args.value("block-file"));
        if (!file.open(QIODevice::ReadOnly))
            Usage("cannot read " + file.fileName());
        const QByteArray data = file.readAll();
        return std::vector<std::uint8_t>(data.begin(), data.end());
    }
    if (args.isSet("block-hex")) {
        auto bytes = sim::FromHex(args.value("block-hex").toStdString());
        if (!bytes)
            Usage("bad hex block");
        return bytes;
    }
    return std::nullopt;
}

unsigned long Number(const QCommandLineParser& args, const QString& name, unsigned long max)
{
    bool ok = false;
    const unsigned long value = args.value(name).toULong(&ok);
    if (!ok || value > max)
        Usage("bad value for --" + name);
    return value;
}

sim::DeviceSettings Settings(const QCommandLineParser& args)
{
    sim::DeviceSettings s;
    s.model = args.value("model").toLatin1().toStdString();
    s.version = args.value("version").toLatin1().toStdString();
    s.layoutVersion = static_cast<std::uint8_t>(Number(args, "layout", 255));
    s.block = LoadBlock(args);
    if (args.isSet("size")) {
        if (!s.block)
            s.block = sim::DefaultBlock(s.layoutVersion);
        s.block->resize(Number(args, "size", 1'000'000));
    }
    s.readChunk = Number(args, "chunk", 248);
    s.pacing = args.isSet("pace");
    s.turnaround = std::chrono::milliseconds(Number(args, "turnaround", 10'000));
    return s;
}

}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser args;
    args.setApplicationDescription("Simulated KV38T 2.xx device on a pseudo-terminal.\n"
                                   "Prints the port's path on its first line and serves until stopped.");
    args.addHelpOption();
    args.addOptions({
        { "link", "Make PATH a symbolic link to the terminal.", "PATH" },
        { "model", "Model text (default KV38T-B).", "TEXT", "KV38T-B" },
        { "version", "Second identification text (default 2.01).", "TEXT", "2.01" },
        { "layout", "Block layout version (default 1).", "N", "1" },
        { "size", "Block size in bytes (default 300).", "N" },
        { "block-hex", "Block content as hex.", "HEX" },
        { "block-file", "Block content from a file.", "PATH" },
        { "chunk", "Data bytes in each read reply (default 64).", "N", "64" },
        { "pace", "Pace both directions at the real 19200 bit/s rate: answer a request only once it would "
                  "have come in over the line, and send replies at that rate." },
        { "turnaround", "Delay before each reply (default 0).", "MS", "0" },
        { "fault", "Inject a fault: KIND:COMMAND:N, for example no-answer:R:3. Kinds: no-answer, bad-crc, "
                   "wrong-letter, wrong-address, bad-length, empty-read, read-past-end, hangup.",
          "FAULT" },
        { "trace", "Print every frame received (>) and sent (<)." },
    });
    args.process(app);
    if (!args.positionalArguments().isEmpty())
        Usage("unexpected argument " + args.positionalArguments().first());

    // Stop requests are taken by sigwait below, not by a handler.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGHUP);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    try {
        sim::PtyDevice device(Settings(args), args.value("link").toStdString());
        for (const QString& f : args.values("fault"))
            device.Device().AddFault(ParseFault(f));
        device.Device().OnSave([](const sim::Bytes& block) { Print("saved: " + sim::ToHex(block)); });
        if (args.isSet("trace"))
            device.Device().OnFrame([](const sim::FrameRecord& f) {
                Print((f.fromTool ? "> " : "< ") + sim::ToHex(f.bytes));
            });
        Print(device.PortPath());
        int signal = 0;
        sigwait(&stopSignals, &signal);
    } catch (const std::exception& e) {
        std::cerr << "kv38t-sim: " << e.what() << std::endl;
        return 1;
    }
    return 0;
}
