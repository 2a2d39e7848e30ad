#pragma once

#include "support/CliRun.h"

#include <chrono>
#include <functional>
#include <string>
#include <vector>

// What to do when kv38t says something: run the action at the
// occurrence-th line that holds the text (every such line for 0), as a
// technician acts on what the tool tells; or, for a cue that reads the
// line itself, run heed with every line.
struct Cue {
    std::string text;
    int occurrence = 0;
    std::function<void()> action;
    std::function<void(const std::string& line)> heed = {};
};

// kv38t's logic run in this process, its standard error read line by line
// as it is written, each line going through the cues.
struct CuedRun {
    std::vector<Cue> cues;
    std::function<bool()> stopRequested = [] { return false; };
    // A run still going after this is asked to stop, and the test fails: a
    // cue that never comes does not hang the tests.
    std::chrono::seconds limit { 90 };

    CliResult operator()(const std::vector<std::string>& args);
};
