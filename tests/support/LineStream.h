#pragma once

#include <chrono>
#include <string>

// A pipe that a child process writes lines into, read by the test as they
// come: the test waits for what a program says rather than for a time.
class LineStream {
public:
    LineStream();
    ~LineStream();
    LineStream(const LineStream&) = delete;
    LineStream& operator=(const LineStream&) = delete;

    // The end to give the child; closed here by WriterStarted.
    int WriteEnd() const { return write_; }
    void WriterStarted();

    // Reads until a line that holds the text has come, and returns that
    // line; fails the test and returns empty after the limit.
    std::string Until(const std::string& text, std::chrono::milliseconds limit = std::chrono::seconds(30));
    // Reads what the pipe holds now, without waiting.
    void TakeWhatCame();
    // Everything read so far.
    const std::string& All() const { return all_; }

private:
    int read_ = -1;
    int write_ = -1;
    std::string all_;
    // Where the lines not yet looked at begin.
    std::size_t unseen_ = 0;
};
