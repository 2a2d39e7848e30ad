// kv38t-sim's command line: the spellings that scripts, the demo and the
// benchmark use.

#include "SimulatorOptions.h"
#include "DefaultBlock.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <stdexcept>

using Args = std::vector<std::string>;
using Bytes = std::vector<std::uint8_t>;

// An empty argument list leaves each setting at its default, so a changed default shows up here
// first.
TEST(SimulatorOptions, WithoutOptionsATypicalKV38TBServes)
{
    const sim::SimulatorOptions o = sim::ParseSimulatorOptions({});
    EXPECT_EQ(o.settings.model, "KV38T-B");
    EXPECT_EQ(o.settings.version, "2.01");
    EXPECT_EQ(o.settings.layoutVersion, 1);
    // Unset is a state of its own for these two: the parser does not put the default block in by
    // itself, and an unset reported size differs from 0, which --report-size=0 gives.
    EXPECT_FALSE(o.settings.block.has_value());
    EXPECT_FALSE(o.settings.reportedSize.has_value());
    EXPECT_EQ(o.settings.readChunk, 64u);
    EXPECT_FALSE(o.settings.pacing);
    EXPECT_EQ(o.settings.turnaround, std::chrono::milliseconds(0));
    EXPECT_EQ(o.settings.restartSilence, std::chrono::milliseconds(0));
    EXPECT_EQ(o.link, "");
    EXPECT_TRUE(o.faults.empty());
    EXPECT_FALSE(o.unplugged);
    EXPECT_FALSE(o.trace);
    EXPECT_FALSE(o.help);
}

// Both spellings stand mixed in one command line, so an option that took one argument too many or
// too few would upset those after it. --pace, --unplugged and --trace take no value: --pace is
// followed directly by --turnaround=7.
TEST(SimulatorOptions, EveryOptionTakesItsValueAfterABlankOrAnEqualsSign)
{
    const sim::SimulatorOptions o = sim::ParseSimulatorOptions(
        { "--link", "/tmp/ttyX", "--model=KV38T-M", "--version", "3.10", "--layout=0", "--chunk", "248", "--pace",
          "--turnaround=7", "--restart-silence", "2500", "--fault", "no-answer:R:3", "--fault=hangup:S:1",
          "--fault=keep-old:W:2", "--unplugged", "--trace" });
    EXPECT_EQ(o.link, "/tmp/ttyX");
    EXPECT_EQ(o.settings.model, "KV38T-M");
    EXPECT_EQ(o.settings.version, "3.10");
    EXPECT_EQ(o.settings.layoutVersion, 0);
    // The upper limit: 248 passes here and 249 is refused among the mistakes below.
    EXPECT_EQ(o.settings.readChunk, 248u);
    EXPECT_TRUE(o.settings.pacing);
    EXPECT_EQ(o.settings.turnaround, std::chrono::milliseconds(7));
    EXPECT_EQ(o.settings.restartSilence, std::chrono::milliseconds(2500));
    // Each --fault adds to the list, in command line order, instead of replacing the one before.
    // The check must stop the test on failure, because the indexes below would run past a shorter
    // list.
    ASSERT_EQ(o.faults.size(), 3u);
    EXPECT_EQ(o.faults[0].kind, sim::FaultKind::NoAnswer);
    EXPECT_EQ(o.faults[0].command, 'R');
    // "no-answer:R:3" splits at its colons into the kind, the request's letter and the occurrence,
    // which counts from 1: 0 is refused below.
    EXPECT_EQ(o.faults[0].occurrence, 3);
    EXPECT_EQ(o.faults[1].kind, sim::FaultKind::Hangup);
    EXPECT_EQ(o.faults[1].command, 'S');
    EXPECT_EQ(o.faults[2].kind, sim::FaultKind::KeepOld);
    EXPECT_EQ(o.faults[2].command, 'W');
    EXPECT_EQ(o.faults[2].occurrence, 2);
    EXPECT_TRUE(o.unplugged);
    EXPECT_TRUE(o.trace);
}

TEST(SimulatorOptions, TheBlockComesFromHexAFileOrTheDefaultCutToSize)
{
    TempFolder folder;
    const auto file = folder / "block.bin";
    // The unnamed stream closes at the end of this statement, so the bytes are in the file before
    // the parser opens it.
    std::ofstream(file, std::ios::binary) << std::string("\x01\x02\xFF", 3);

    // Digits of either case and a blank between bytes are accepted. The parentheses around the
    // expected bytes keep the macro from splitting them at their commas.
    EXPECT_EQ(sim::ParseSimulatorOptions({ "--block-hex", "0A0b 0c" }).settings.block, (Bytes { 0x0A, 0x0B, 0x0C }));
    EXPECT_EQ(sim::ParseSimulatorOptions({ "--block-file", file.string() }).settings.block, (Bytes { 1, 2, 0xFF }));
    // A size above the bytes given fills up with zeros: two bytes and --size 4 make 1, 2, 0, 0.
    EXPECT_EQ(sim::ParseSimulatorOptions({ "--block-hex", "0102", "--size", "4" }).settings.block,
              (Bytes { 1, 2, 0, 0 }));
    // Built from the layout that the command line below names; without --layout the parser would
    // take 1.
    Bytes shortDefault = sim::DefaultBlock(0);
    shortDefault.resize(100);
    EXPECT_EQ(sim::ParseSimulatorOptions({ "--layout", "0", "--size", "100" }).settings.block, shortDefault);
}

TEST(SimulatorOptions, TheReportedSizeMayDifferFromTheBlockHeld)
{
    // 4294967295 is the greatest number 32 bits hold, and one more is refused below. The block
    // keeps its own 300 bytes, which --size alone is enough to create.
    const sim::SimulatorOptions o = sim::ParseSimulatorOptions({ "--size", "300", "--report-size", "4294967295" });
    EXPECT_EQ(o.settings.block->size(), 300u);
    EXPECT_EQ(o.settings.reportedSize, 4294967295u);
    EXPECT_EQ(sim::ParseSimulatorOptions({ "--report-size=0" }).settings.reportedSize, 0u);
}

TEST(SimulatorOptions, TextsAreSentAsLatin1)
{
    // In UTF-8 Ç is two bytes and comes out as the single byte C7. The euro sign has no place in
    // Latin-1 and gives one question mark, not one for each of its three bytes.
    const sim::SimulatorOptions o = sim::ParseSimulatorOptions({ "--model", "KV38T-Ç", "--version", "€1" });
    EXPECT_EQ(o.settings.model, "KV38T-\xC7");
    EXPECT_EQ(o.settings.version, "?1");
}

// Messages are compared whole, so a change of wording fails here. A number must be used up to its
// last character: "12x", "1s" and an empty text are all refused. A fault with a bad part is only
// quoted back, while a well-formed one whose kind does not suit its request also gets the reason.
TEST(SimulatorOptions, MistakesAreRefusedWithWhatIsWrong)
{
    const struct {
        Args args;
        const char* problem;
    } cases[] = {
        { { "--chunk", "249" }, "bad value for --chunk" },
        { { "--layout", "256" }, "bad value for --layout" },
        { { "--turnaround", "-1" }, "bad value for --turnaround" },
        { { "--restart-silence", "3600001" }, "bad value for --restart-silence" },
        { { "--restart-silence", "1s" }, "bad value for --restart-silence" },
        { { "--size", "12x" }, "bad value for --size" },
        { { "--size", "" }, "bad value for --size" },
        { { "--report-size", "4294967296" }, "bad value for --report-size" },
        { { "--report-size", "-1" }, "bad value for --report-size" },
        { { "--block-hex", "ABC" }, "bad hex block" },
        { { "--block-file", "/nonexistent/block" }, "cannot read /nonexistent/block" },
        { { "--fault", "no-answer:Q:1" }, "bad fault 'no-answer:Q:1'" },
        { { "--fault", "no-answer:R:0" }, "bad fault 'no-answer:R:0'" },
        { { "--fault", "sleepy:R:1" }, "bad fault 'sleepy:R:1'" },
        { { "--fault", "no-answer:R" }, "bad fault 'no-answer:R'" },
        // Faults that would do nothing to the exchanges they name.
        { { "--fault", "keep-old:R:1" }, "bad fault 'keep-old:R:1': keep-old does nothing to R requests" },
        { { "--fault", "keep-old:S:1" }, "bad fault 'keep-old:S:1': keep-old does nothing to S requests" },
        { { "--fault", "wrong-address:W:1" },
          "bad fault 'wrong-address:W:1': wrong-address does nothing to W requests" },
        { { "--fault", "empty-read:I:1" }, "bad fault 'empty-read:I:1': empty-read does nothing to I requests" },
        { { "--fault", "read-past-end:X:1" },
          "bad fault 'read-past-end:X:1': read-past-end does nothing to X requests" },
        { { "--model" }, "missing value for --model" },
        { { "--colour", "red" }, "unknown option --colour" },
        { { "extra" }, "unexpected argument extra" },
    };
    for (const auto& c : cases) {
        try {
            sim::ParseSimulatorOptions(c.args);
            // Records the failure and lets the loop go on to the remaining cases.
            ADD_FAILURE() << c.problem << ": accepted";
        } catch (const std::invalid_argument& e) {
            // The conversion to std::string makes this compare the texts; two plain character
            // pointers would be compared by address.
            EXPECT_EQ(std::string(e.what()), c.problem);
        }
    }
}

TEST(SimulatorOptions, HelpIsAskedForWithEitherSpelling)
{
    EXPECT_TRUE(sim::ParseSimulatorOptions({ "--help" }).help);
    // The short spelling counts after other options too.
    EXPECT_TRUE(sim::ParseSimulatorOptions({ "--chunk", "9", "-h" }).help);
    EXPECT_NE(sim::SimulatorHelp().find("--fault"), std::string::npos);
}
