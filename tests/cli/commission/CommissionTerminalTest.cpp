// The line that asks for the next device, as a terminal shows it: fitted
// to its width with the label shortened, never a port, and redrawn in place;
// kv38t run as the real program with its standard error on a
// pseudo-terminal of 80 columns, beside simulated devices on as many lines.

#include "CommissionFiles.h"
#include "CommissionLines.h"
#include "cli/commission/CommissionConsole.h"
#include "commission/RunTexts.h"
#include "commission/Plan.h"
#include "support/ChildProcess.h"
#include "support/TempFolder.h"
#include "text/Utf8.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <thread>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

// 25 characters, one of them not ASCII.
const std::string LongLabel = "Quadro Elétrico Principal";

// A pseudo-terminal of the given width for a child's standard error; what
// the child writes is read as it comes.
class Terminal {
public:
    explicit Terminal(unsigned short columns)
    {
        winsize size {};
        size.ws_col = columns;
        size.ws_row = 24;
        EXPECT_EQ(openpty(&master_, &slave_, nullptr, nullptr, &size), 0);
        reader_ = std::thread([this] { Read(); });
    }
    ~Terminal()
    {
        CloseSlave();
        reader_.join();
        ::close(master_);
    }

    int Slave() const { return slave_; }
    // Once the child has it: the reading ends when the child ends.
    void CloseSlave()
    {
        if (slave_ >= 0)
            ::close(std::exchange(slave_, -1));
    }
    std::string Text() const
    {
        const std::lock_guard lock(mutex_);
        return text_;
    }
    bool WaitFor(const std::string& text, std::chrono::milliseconds limit = 20s) const
    {
        for (const auto end = std::chrono::steady_clock::now() + limit; std::chrono::steady_clock::now() < end;) {
            if (Text().find(text) != std::string::npos)
                return true;
            std::this_thread::sleep_for(20ms);
        }
        return false;
    }

private:
    void Read()
    {
        char buffer[4096];
        for (;;) {
            const ssize_t n = ::read(master_, buffer, sizeof buffer);
            if (n <= 0)
                return;
            const std::lock_guard lock(mutex_);
            text_.append(buffer, static_cast<std::size_t>(n));
        }
    }

    int master_ = -1;
    int slave_ = -1;
    mutable std::mutex mutex_;
    std::string text_;
    std::thread reader_;
};

// Each stretch of the text the terminal shows between two returns to the
// line's start: a line written, or one drawn in place.
std::vector<std::string> Drawn(const std::string& text)
{
    std::vector<std::string> drawn;
    std::string now;
    for (const char c : text) {
        if (c == '\r' || c == '\n') {
            if (!now.empty())
                drawn.push_back(now);
            now.clear();
        } else {
            now += c;
        }
    }
    if (!now.empty())
        drawn.push_back(now);
    return drawn;
}

std::string PlanWithLongLabels(std::size_t rows)
{
    std::string plan = "label;DeviceID\n";
    for (std::size_t i = 0; i < rows; ++i)
        plan += LongLabel + " " + std::to_string(i + 1) + ";" + std::to_string(101 + i) + "\n";
    return plan;
}

Plan OneRowPlan(const std::string& label)
{
    Plan plan;
    plan.rows.push_back({ 2, label, "", {}, {} });
    return plan;
}

Request AtPorts(std::vector<std::string> ports, std::optional<std::size_t> occupiedFirst = std::nullopt)
{
    Request request;
    for (const std::string& port : ports)
        request.places.push_back({ port, false, std::nullopt });
    if (occupiedFirst) {
        request.places.front().occupied = true;
        request.places.front().occupiedBy = occupiedFirst;
    }
    return request;
}

}

// The line says as much as the width takes: the label shortened first,
// then shorter words; every port whole, whatever else must go.
TEST(CommissionConsole, TheAskingLineFitsTheWidthWithEveryPortWhole)
{
    const std::vector<std::string> four { "/dev/ttyUSB0", "/dev/ttyUSB1", "/dev/ttyUSB2", "/dev/ttyUSB3" };
    const struct {
        const char* what;
        std::string label;
        Request request;
        std::size_t width;
        std::string line;
        bool fits = true;
    } cases[] = {
        { "all of it", "Quadro 1", AtPorts({ "/dev/ttyUSB0" }), 200,
          "Linha 2 (Quadro 1): conecte o equipamento à porta /dev/ttyUSB0. (esperando há 0:05)" },
        { "fewer words, the label whole", LongLabel, AtPorts({ "/dev/ttyUSB0" }), 79,
          "Linha 2 (Quadro Elétrico Principal): conecte-o em /dev/ttyUSB0 (há 0:05)" },
        { "the label cut", LongLabel, AtPorts({ "/dev/ttyUSB0", "/dev/ttyUSB1" }), 70,
          "Linha 2 (Quadro…): conecte-o em /dev/ttyUSB0 ou /dev/ttyUSB1 (há 0:05)" },
        { "a port to clear first", "Q", AtPorts({ "/dev/ttyUSB0", "/dev/ttyUSB1" }, 0), 200,
          "Linha 2 (Q): conecte o equipamento a uma das portas /dev/ttyUSB0 (tire antes o da linha 2) ou "
          "/dev/ttyUSB1. (esperando há 0:05)" },
        { "the port to clear said short", "Quadro 1", AtPorts({ "/dev/ttyUSB0", "/dev/ttyUSB1" }, 0), 90,
          "Linha 2 (Quadro 1): conecte-o em /dev/ttyUSB0 (tire o anterior) ou /dev/ttyUSB1 (há 0:05)" },
        { "four ports, tight", LongLabel, AtPorts(four), 79,
          "Linha 2 \u2192 /dev/ttyUSB0, /dev/ttyUSB1, /dev/ttyUSB2 ou /dev/ttyUSB3 (0:05)" },
        { "four ports, the label cut", LongLabel, AtPorts(four), 90,
          "Linha 2 (Quadro Elétri…) \u2192 /dev/ttyUSB0, /dev/ttyUSB1, /dev/ttyUSB2 ou /dev/ttyUSB3 (0:05)" },
        { "ports wider than the line", "Q", AtPorts(four), 40,
          "Linha 2 (Q): conecte o equipamento a uma das portas /dev/ttyUSB0, /dev/ttyUSB1, /dev/ttyUSB2 ou "
          "/dev/ttyUSB3. (esperando há 0:05)",
          false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Plan plan = OneRowPlan(c.label);
        const std::string line = RequestLine(plan, c.request, "0:05", c.width);
        EXPECT_EQ(line, c.line);
        EXPECT_EQ(DisplayWidth(line) <= c.width, c.fits) << line;
    }
}

// Two and four ports, a label of 25 characters, one port holding the device
// just done: every asking line fits 80 columns (other lines may wrap, as
// any terminal wraps them), names every port it names whole, and once the
// device is done names every port.
TEST(CommissionTerminal, OnEightyColumnsTheAskingLineFitsAndNamesEveryPort)
{
    for (const std::size_t ports : { 2u, 4u }) {
        SCOPED_TRACE(std::to_string(ports) + " ports");
        TempFolder folder;
        const auto plan = WritePlan(folder / "plano.csv", PlanWithLongLabels(6));
        std::vector<std::unique_ptr<Line>> lines;
        std::vector<std::string> args;
        for (std::size_t i = 0; i < ports; ++i) {
            lines.push_back(std::make_unique<Line>());
            args.insert(args.end(), { "-p", lines.back()->pty.PortPath() });
        }
        sim::SimulatedDevice first(TypicalB());
        lines.front()->pty.Plug(first);
        args.insert(args.end(), { "commission", plan.string() });
        Terminal terminal(80);
        ChildProcess kv38t(KV38T_CLI, args, {}, ChildOutput::To(terminal.Slave()));
        terminal.CloseSlave();
        ASSERT_TRUE(terminal.WaitFor("Linha 2 (" + LongLabel + " 1): ok")) << terminal.Text();
        ASSERT_TRUE(terminal.WaitFor("0:01")) << terminal.Text();
        kv38t.Signal(SIGINT);
        EXPECT_EQ(kv38t.Wait().status, 130);

        int atEveryPort = 0;
        for (const std::string& line : Drawn(terminal.Text())) {
            if (!line.starts_with("Linha ") || line.find(" /dev/pts/") == std::string::npos)
                continue;
            EXPECT_LE(DisplayWidth(line), 79u) << line;
            std::size_t named = 0;
            for (auto at = line.find("/dev/pts/"); at != std::string::npos; at = line.find("/dev/pts/", at + 1)) {
                const auto end = line.find_first_not_of("0123456789", at + 9);
                const std::string port = line.substr(at, end - at);
                EXPECT_TRUE(
                    std::any_of(lines.begin(), lines.end(), [&](const auto& l) { return l->pty.PortPath() == port; }))
                    << port << " in " << line;
                ++named;
            }
            atEveryPort += named == ports;
        }
        EXPECT_GT(atEveryPort, 0) << terminal.Text();
    }
}
