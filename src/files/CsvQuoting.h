#pragma once

// Where a reader stands in a record of a table as ReadCsv reads it
// (CsvTable.h): a quote opens a quoted field only at the field's start, two
// quotes in it are one, and after its closing quote comes the separator or
// the line end (CRLF or LF). The one rule for where a record ends, for a
// text held whole and for a file read a piece at a time.
namespace CsvQuoting {

enum class State {
    FieldStart,
    Plain,
    Quoted,
    QuoteSeen,
    QuoteThenCr,
    // Past the record's line end.
    Ended,
    // Text after a closing quote.
    Bad,
};

inline State After(State state, char c, char separator)
{
    switch (state) {
    case State::FieldStart:
        if (c == '"')
            return State::Quoted;
        [[fallthrough]];
    case State::Plain:
        if (c == separator)
            return State::FieldStart;
        return c == '\n' ? State::Ended : State::Plain;
    case State::Quoted:
        return c == '"' ? State::QuoteSeen : State::Quoted;
    case State::QuoteSeen:
        if (c == '"')
            return State::Quoted;
        if (c == separator)
            return State::FieldStart;
        if (c == '\n')
            return State::Ended;
        return c == '\r' ? State::QuoteThenCr : State::Bad;
    case State::QuoteThenCr:
        return c == '\n' ? State::Ended : State::Bad;
    case State::Ended:
    case State::Bad:
        break;
    }
    return state;
}

}
