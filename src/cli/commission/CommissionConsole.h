#pragma once

#include "cli/device/LineInPlace.h"
#include "cli/invocation/CliEnvironment.h"
#include "commission/Plan.h"

#include <chrono>
#include <cstddef>
#include <mutex>
#include <optional>
#include <ostream>
#include <streambuf>
#include <string>
#include <vector>

// What the person at the bench is to do now: connect a row's device at one
// of the ports that can take it.
struct Request {
    std::size_t row = 0;
    // An earlier run wrote the row without checking it: only its own device
    // will do.
    bool reserved = false;
    struct Place {
        std::string port;
        // The port holds a device to take off first: the row's whose it is,
        // where it is one's.
        bool occupied = false;
        std::optional<std::size_t> occupiedBy;

        bool operator==(const Place&) const = default;
    };
    std::vector<Place> places;
    // When the row was first asked for.
    std::chrono::steady_clock::time_point since = std::chrono::steady_clock::now();

    bool operator==(const Request&) const = default;
};

// Standard error for a commissioning run whose ports work at once: whole
// lines, one at a time, and the line that says what the person is to do
// now. On a terminal that line stays at the bottom, redrawn in place with
// how long the run has waited and fitted to the terminal's width (the
// label shortened, never a port); elsewhere it is told as a line of its own
// each time it says something new.
class CommissionConsole {
public:
    CommissionConsole(CliEnvironment& env, const Plan& plan);

    void Tell(const std::string& line);
    // What is asked for now; none while nothing is.
    void Ask(const std::optional<Request>& request);
    // Redraws the asking line where the time waited changed.
    void Tick();

    // "linha 3 (Quadro 2)": a row as every message names it, by its number
    // in the plan's file, as the spreadsheet numbers it.
    std::string Row(std::size_t index) const;
    // "Linha 3 (Quadro 2)", at the start of a line.
    std::string RowAtStart(std::size_t index) const;

private:
    void Draw();

    CliEnvironment& env_;
    const Plan& plan_;
    std::mutex mutex_;
    std::optional<Request> asked_;
    // What was told last of the asking line as a line of its own, and what
    // is drawn of it in place.
    std::string shown_;
    std::string drawn_;
    LineInPlace line_;
};

// The asking line for the request, at most width characters wide where it
// can be: the label shortened, then shorter words, never a port cut; waited
// is "0:35", empty where the time is not shown. The whole line where
// nothing fits.
std::string RequestLine(const Plan& plan, const Request& request, const std::string& waited, std::size_t width);

// A stream whose whole lines go to the console with a name before them
// ("/dev/ttyUSB1: Gravando configurações..."), for one port's progress.
class PortLines final : public std::streambuf {
public:
    PortLines(CommissionConsole& console, std::string name);

protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* s, std::streamsize n) override;

private:
    void Take(char c);

    CommissionConsole& console_;
    std::string name_;
    std::string line_;
};
