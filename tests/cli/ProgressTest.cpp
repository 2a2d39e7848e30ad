// Progress on a terminal: the status and a bar redrawn in place on one line,
// cleared before the results; a failed step's text stays.

#include "DeviceKinds.h"
#include "PtyDevice.h"
#include "cli/device/ProgressLine.h"
#include "support/CliRun.h"
#include "text/Utf8.h"

#include <gtest/gtest.h>

#include <regex>

TEST(CliProgressLine, ABarAndTheCountFollowTheStatusWithinTheTerminalsWidth)
{
    const struct {
        int position;
        int maximum;
        int columns;
        std::string line;
    } cases[] = {
        { 0, 0, 80, "Lendo configurações..." },
        { 0, 300, 80, "Lendo configurações... [------------------------------] 0/300" },
        { 150, 300, 80, "Lendo configurações... [###############---------------] 150/300" },
        { 300, 300, 80, "Lendo configurações... [##############################] 300/300" },
        // Narrower terminals get a narrower bar, and none where it would say nothing.
        { 64, 128, 50, "Lendo configurações... [########---------] 64/128" },
        { 64, 128, 42, "Lendo configurações... 64/128" },
    };
    for (const auto& c : cases) {
        const std::string line = ProgressLine("Lendo configurações...", c.position, c.maximum, c.columns);
        EXPECT_EQ(line, c.line) << c.columns << " " << c.position;
        EXPECT_LT(DisplayWidth(line), static_cast<std::size_t>(c.columns));
    }
}

TEST(CliProgress, OnATerminalTheLineIsRedrawnInPlaceAndClearedBeforeTheResults)
{
    sim::PtyDevice device(AllKinds[0].Settings(Numbered(128)));
    CliRun run;
    run.terminal = true;
    const CliResult show = run({ "-p", device.PortPath(), "show" });
    EXPECT_EQ(show.status, 0);
    EXPECT_EQ(show.err.find('\n'), std::string::npos) << show.err;
    EXPECT_EQ(show.err.rfind("\rIdentificando equipamento...", 0), 0u) << show.err;
    EXPECT_NE(show.err.find("\rLendo configurações... [###############---------------] 64/128"), std::string::npos);
    EXPECT_NE(show.err.find("\rLendo configurações... [##############################] 128/128"), std::string::npos);
    // Cleared: blanks over the widest line, the cursor back at its start.
    EXPECT_TRUE(show.err.ends_with("\r" + std::string(DisplayWidth("Lendo configurações... [") + 30 + 9, ' ') + "\r"))
        << show.err;
}

TEST(CliProgress, OnATerminalAFailedStepsTextStaysWithThePortsReasonBelow)
{
    sim::PtyDevice device(AllKinds[0].Settings());
    device.Device().AddFault({ sim::FaultKind::Hangup, 'R', 2 });
    CliRun run;
    run.terminal = true;
    const CliResult show = run({ "-p", device.PortPath(), "show" });
    EXPECT_EQ(show.status, 1);
    // The port's reason, the same whether the request's write or its reply's
    // read saw the line go.
    const std::string failed = "\rErro lendo configurações!"
        + std::string(DisplayWidth("Lendo configurações... [] 64/300") + 30 - DisplayWidth("Erro lendo configurações!"),
                      ' ')
        + "\nCausa: a porta falhou: erro de entrada e saída (o dispositivo falhou ou foi desconectado)\n";
    EXPECT_TRUE(show.err.ends_with(failed)) << show.err;
}

TEST(CliProgress, OnATerminalATracedFrameTakesALineOfItsOwnAndTheBarComesBackBelowIt)
{
    sim::PtyDevice device(AllKinds[0].Settings(Numbered(128)));
    CliRun run;
    run.terminal = true;
    const CliResult show = run({ "-p", device.PortPath(), "--trace", "show" });
    EXPECT_EQ(show.status, 0);
    // The request for the second piece, sent with the bar at 64 of 128.
    const std::string bar = "Lendo configurações... [###############---------------] 64/128";
    const std::size_t at = show.err.find(" > 52 04 00 00 00 40 ");
    ASSERT_NE(at, std::string::npos) << show.err;
    const std::size_t start = show.err.rfind('\r', at) + 1;
    const std::size_t end = show.err.find('\n', at);
    ASSERT_NE(end, std::string::npos);
    EXPECT_TRUE(std::regex_match(show.err.substr(start, end - start),
                                 std::regex(R"(\d+\.\d{3} > 52 04 00 00 00 40 [0-9A-F]{2} [0-9A-F]{2})")))
        << show.err;
    const std::string cleared = "\r" + bar + "\r" + std::string(DisplayWidth(bar), ' ') + "\r";
    ASSERT_GE(start, cleared.size());
    EXPECT_EQ(show.err.substr(start - cleared.size(), cleared.size()), cleared) << show.err;
    EXPECT_EQ(show.err.substr(end + 1, bar.size() + 1), "\r" + bar) << show.err;
}
