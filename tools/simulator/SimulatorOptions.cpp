/*
 * Turns the command line into a SimulatorOptions in two stages. Collect sorts the arguments into a
 * map from option name to the values given, refusing unknown names and missing values. Settings
 * and ParseSimulatorOptions then look each option up by name and convert it, so options may come
 * in any order. When a single-valued option is repeated, the last one counts, while repeated
 * faults are all kept. Bad input ends in Refuse, whose exception passes through to the caller.
 */
#include "SimulatorOptions.h"

#include "DefaultBlock.h"
#include "Hex.h"

#include <charconv>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <stdexcept>

namespace sim {

namespace {

    // A name listed here takes a value, as --name=value or as the next argument. Listing it only
    // makes Collect accept it; it has no effect until Settings or ParseSimulatorOptions looks it
    // up.
    constexpr const char* ValueOptions[] = { "link",  "model",       "version",   "layout",
                                             "size",  "report-size", "block-hex", "block-file",
                                             "chunk", "turnaround",  "fault",     "restart-silence" };
    constexpr const char* FlagOptions[] = { "pace", "unplugged", "trace", "help" };

    // Being noreturn, it lets callers go on after a failed check without a return of their own.
    // The text becomes the what() that main prints before exiting with 2.
    [[noreturn]] void Refuse(const std::string& problem)
    {
        throw std::invalid_argument(problem);
    }

    // Taking the array by reference keeps its length, so the same loop serves both lists although
    // they differ in size.
    bool Listed(const std::string& name, const auto& names)
    {
        for (const char* n : names)
            if (name == n)
                return true;
        return false;
    }

    // Each option's values in the order given; a flag's value is empty.
    using Given = std::map<std::string, std::vector<std::string>>;

    Given Collect(const std::vector<std::string>& args)
    {
        Given given;
        for (std::size_t i = 0; i < args.size(); ++i) {
            const std::string& arg = args[i];
            if (arg == "-h") {
                given["help"].emplace_back();
                continue;
            }
            if (arg.rfind("--", 0) != 0)
                Refuse("unexpected argument " + arg);
            const std::size_t equals = arg.find('=');
            // In --chunk=32 the equals sign is at 7, so 5 characters from position 2 give "chunk".
            // Without one, the rest of the argument is the name.
            const std::string name = arg.substr(2, equals == std::string::npos ? std::string::npos : equals - 2);
            // A flag counts only without an equals sign: --pace=1 fails here, is not among
            // ValueOptions either, and is refused as unknown.
            if (Listed(name, FlagOptions) && equals == std::string::npos) {
                given[name].emplace_back();
            } else if (!Listed(name, ValueOptions)) {
                Refuse("unknown option " + arg);
            } else if (equals != std::string::npos) {
                given[name].push_back(arg.substr(equals + 1));
            } else if (i + 1 < args.size()) {
                // The next argument is the value whatever it looks like, so --link --trace sets
                // the link to "--trace". Advancing i keeps the loop from reading it again as an
                // option.
                given[name].push_back(args[++i]);
            } else {
                Refuse("missing value for --" + name);
            }
        }
        return given;
    }

    std::optional<std::string> Last(const Given& given, const std::string& name)
    {
        const auto found = given.find(name);
        if (found == given.end())
            return std::nullopt;
        // Collect creates an entry only together with a value, so the vector has a last element
        // here.
        return found->second.back();
    }

    // The fallback is returned as it is, without being held against max.
    unsigned long Number(const Given& given, const std::string& name, unsigned long fallback, unsigned long max)
    {
        const auto text = Last(given, name);
        if (!text)
            return fallback;
        unsigned long value = 0;
        const auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), value);
        // from_chars stops at the first character that is not a digit, so "10x" converts to 10 but
        // leaves end short of the text and is refused. For an unsigned type it takes no minus sign
        // either.
        if (error != std::errc() || end != text->data() + text->size() || text->empty() || value > max)
            Refuse("bad value for --" + name);
        return value;
    }

    // The device's texts are 8-bit: each character of the UTF-8 argument up to
    // U+00FF becomes its byte, any other a question mark.
    std::string Latin1(const std::string& utf8)
    {
        std::string text;
        for (std::size_t i = 0; i < utf8.size();) {
            const auto lead = static_cast<unsigned char>(utf8[i]);
            const std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
            // Only the leads C2 and C3 encode U+0080 to U+00FF. For C3 A9, the low two bits of the
            // lead give C0 and the low six of the next byte 29, together E9. A lead with no byte
            // after it becomes a question mark.
            const bool twoByteLatin1 = length == 2 && lead <= 0xC3 && lead >= 0xC2 && i + 1 < utf8.size();
            if (length == 1)
                text += utf8[i];
            else if (twoByteLatin1)
                text += static_cast<char>((lead & 0x03) << 6 | (static_cast<unsigned char>(utf8[i + 1]) & 0x3F));
            else
                text += '?';
            i += length;
        }
        return text;
    }

    std::optional<std::vector<std::uint8_t>> LoadBlock(const Given& given)
    {
        // A block file wins over --block-hex, which is then not even parsed. An empty file gives
        // an empty block, which is not the same as the nullopt for no block given.
        if (const auto path = Last(given, "block-file")) {
            std::ifstream file(*path, std::ios::binary);
            if (!file)
                Refuse("cannot read " + *path);
            return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
        }
        if (const auto hex = Last(given, "block-hex")) {
            auto bytes = FromHex(*hex);
            if (!bytes)
                Refuse("bad hex block");
            return bytes;
        }
        return std::nullopt;
    }

    // kind:command:occurrence, for example no-answer:R:3
    Fault ParseFault(const std::string& text)
    {
        const std::size_t first = text.find(':');
        // When there is no first colon, the second search is skipped, since npos + 1 would wrap to
        // 0 and search from the start.
        const std::size_t second = first == std::string::npos ? first : text.find(':', first + 1);
        Fault fault {};
        // In no-answer:R:3 the colons are at 9 and 11, so exactly one letter lies between them.
        // The test for a second colon comes first, so that the letter is read only when it is
        // there.
        const bool shaped = second != std::string::npos && second == first + 2
            && std::string("IRWSX").find(text[first + 1]) != std::string::npos;
        if (!shaped || !ParseFaultKind(text.substr(0, first), fault.kind))
            Refuse("bad fault '" + text + "'");
        fault.command = text[first + 1];
        if (!FaultFits(fault.kind, fault.command))
            Refuse("bad fault '" + text + "': " + FaultKindName(fault.kind) + " does nothing to " + fault.command
                   + " requests");
        const std::string occurrence = text.substr(second + 1);
        const auto [end, error] = std::from_chars(occurrence.data(), occurrence.data() + occurrence.size(),
                                                  fault.occurrence);
        // Text after the number is refused too, so a further colon as in no-answer:R:3:4 fails
        // here.
        if (error != std::errc() || end != occurrence.data() + occurrence.size() || fault.occurrence < 1)
            Refuse("bad fault '" + text + "'");
        return fault;
    }

    DeviceSettings Settings(const Given& given)
    {
        DeviceSettings s;
        s.model = Latin1(Last(given, "model").value_or("KV38T-B"));
        s.version = Latin1(Last(given, "version").value_or("2.01"));
        // Must be set before the block, as DefaultBlock below builds for this layout version. The
        // limit of 255 keeps the cast from losing bits.
        s.layoutVersion = static_cast<std::uint8_t>(Number(given, "layout", 1, 255));
        s.block = LoadBlock(given);
        if (given.count("size")) {
            if (!s.block)
                s.block = DefaultBlock(s.layoutVersion);
            // Resizing cuts a longer block at the end and fills a shorter one with zero bytes, be
            // it given or the default one.
            s.block->resize(Number(given, "size", 0, 1'000'000));
        }
        if (given.count("report-size"))
            s.reportedSize = static_cast<std::uint32_t>(Number(given, "report-size", 0, UINT32_MAX));
        s.readChunk = Number(given, "chunk", 64, 248);
        s.pacing = given.count("pace") > 0;
        s.turnaround = std::chrono::milliseconds(Number(given, "turnaround", 0, 10'000));
        s.restartSilence = std::chrono::milliseconds(Number(given, "restart-silence", 0, 3'600'000));
        return s;
    }

}

SimulatorOptions ParseSimulatorOptions(const std::vector<std::string>& args)
{
    const Given given = Collect(args);
    SimulatorOptions options;
    options.help = given.count("help") > 0;
    // Help returns before any value is converted, so --help --chunk=x still shows the help. An
    // unknown option is refused even then, as Collect has already run.
    if (options.help)
        return options;
    options.settings = Settings(given);
    options.link = Last(given, "link").value_or("");
    if (const auto faults = given.find("fault"); faults != given.end())
        for (const std::string& f : faults->second)
            options.faults.push_back(ParseFault(f));
    options.unplugged = given.count("unplugged") > 0;
    options.trace = given.count("trace") > 0;
    return options;
}

std::string SimulatorHelp()
{
    // The defaults named in this text are written out by hand, so a change to a fallback in
    // Settings needs the same change here.
    return R"(Usage: kv38t-sim [options]
Simulated KV38T 2.xx device on a pseudo-terminal.
Prints the port's path on its first line and serves until stopped.

Options:
  -h, --help          Displays this help.
  --link PATH         Make PATH a symbolic link to the terminal.
  --model TEXT        Model text (default KV38T-B).
  --version TEXT      Second identification text (default 2.01).
  --layout N          Block layout version (default 1).
  --size N            Block size in bytes (default 300).
  --report-size N     Size to report on identification, whatever the block
                      holds (default: the block's size).
  --block-hex HEX     Block content as hex.
  --block-file PATH   Block content from a file.
  --chunk N           Data bytes in each read reply (default 64).
  --pace              Pace both directions at the real 19200 bit/s rate:
                      answer a request only once it would have come in over
                      the line, and send replies at that rate.
  --turnaround MS     Delay before each reply (default 0).
  --restart-silence MS
                      After answering a restart request, answer nothing for
                      MS milliseconds, as the device starts again (default 0).
  --fault FAULT       Inject a fault: KIND:COMMAND:N, for example
                      no-answer:R:3. Kinds for any command: no-answer,
                      bad-crc, wrong-letter, bad-length, hangup; for reads
                      (R): wrong-address, empty-read, read-past-end; for
                      writes (W): keep-old (the write is acknowledged but the
                      device keeps the bytes it held). May be given more
                      than once.
  --unplugged         Start with the device off the line.
  --trace             Print every frame, one line each: seconds since the
                      port was made, > from the tool or < to it, the bytes in
                      hex ("0.000 > 49 43 46 47 95 FE").

Signals:
  SIGUSR1             Unplug the device from the line, or plug it back in:
                      while it is off the line, requests go unanswered.
  SIGUSR2             Plug in another device in its place, as the options
                      describe it: the starting block, nothing saved, the
                      faults counted from the start again.
Each change of the line is printed: "unplugged", "plugged in", "another
device plugged in".
)";
}

}
