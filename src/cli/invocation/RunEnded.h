#pragma once

// Ends a command early with an exit status, once the reason has been told
// on standard error.
class RunEnded {
public:
    explicit RunEnded(int status)
        : status_(status)
    {
    }

    int Status() const { return status_; }

private:
    int status_;
};
