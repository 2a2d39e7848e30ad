/*
 * Runs RunCli inside the test process and lets the test react to its standard error while it is
 * still going. RunCli writes to a stream over CueBuffer, which keeps the text and offers each
 * completed line to the cues before the write returns, so the run waits for whatever a cue does.
 * The stop callback joins the caller's wish with a deadline.
 */
#include "CuedRun.h"

#include "cli/program/Cli.h"

#include <gtest/gtest.h>

#include <atomic>
#include <sstream>
#include <streambuf>

namespace {

// Keeps everything written, and hands each whole line to the cues.
class CueBuffer final : public std::streambuf {
public:
    explicit CueBuffer(std::vector<Cue>& cues)
        : cues_(cues)
        , seen_(cues.size(), 0)
    {
    }

    const std::string& Text() const { return text_; }

protected:
    int_type overflow(int_type c) override
    {
        if (c != traits_type::eof())
            Take(static_cast<char>(c));
        return traits_type::not_eof(c);
    }

    std::streamsize xsputn(const char* s, std::streamsize n) override
    {
        for (std::streamsize i = 0; i < n; ++i)
            Take(s[i]);
        return n;
    }

private:
    void Take(char c)
    {
        text_ += c;
        if (c != '\n')
            return;
        // The line keeps its '\n'. Text after the last line end stays in Text() but reaches no
        // cue.
        const std::string line = text_.substr(lineStart_);
        lineStart_ = text_.size();
        for (std::size_t i = 0; i < cues_.size(); ++i) {
            if (cues_[i].heed) {
                cues_[i].heed(line);
                continue;
            }
            if (line.find(cues_[i].text) == std::string::npos)
                continue;
            // Counts lines, not matches: a text found twice in one line counts once. With
            // occurrence 2, only the second such line acts.
            ++seen_[i];
            if (cues_[i].occurrence == 0 || cues_[i].occurrence == seen_[i])
                cues_[i].action();
        }
    }

    std::vector<Cue>& cues_;
    std::vector<int> seen_;
    std::string text_;
    std::size_t lineStart_ = 0;
};

}

CliResult CuedRun::operator()(const std::vector<std::string>& args)
{
    std::ostringstream out;
    CueBuffer errBuffer(cues);
    std::ostream err(&errBuffer);
    CliEnvironment env(out, err);
    const auto deadline = std::chrono::steady_clock::now() + limit;
    // Asked by every port's thread.
    std::atomic<bool> late = false;
    // The limit works only when the run asks this.
    env.stopRequested = [&] {
        if (std::chrono::steady_clock::now() > deadline)
            late = true;
        return late || stopRequested();
    };
    CliResult result;
    result.status = RunCli(args, env);
    result.out = out.str();
    result.err = errBuffer.Text();
    EXPECT_FALSE(late.load()) << "the run was still going after " << limit.count() << " s:\n" << result.err;
    return result;
}
