#pragma once

#include "TransferFailure.h"
#include "TransferStep.h"

// What a transfer reports to, on the thread that runs it. Every run that is
// neither refused nor stopped ends in exactly one of Failed or Done.
class TransferProgress {
public:
    // A step begins.
    virtual void Step(TransferStep step) = 0;
    virtual void Maximum(int value) = 0;
    virtual void Position(int value) = 0;
    virtual void Failed(const TransferFailure& failure) = 0;
    virtual void Done() = 0;

protected:
    ~TransferProgress() = default;
};

// Shows nothing: for checks whose findings are their result.
class SilentProgress final : public TransferProgress {
public:
    void Step(TransferStep) override {}
    void Maximum(int) override {}
    void Position(int) override {}
    void Failed(const TransferFailure&) override {}
    void Done() override {}
};
