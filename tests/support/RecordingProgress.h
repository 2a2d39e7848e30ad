#pragma once

#include "ReportLog.h"
#include "transfer/TransferProgress.h"

#include <optional>
#include <string>
#include <vector>

// A transfer's progress that logs every report with the texts every view
// shows ("status Lendo configurações...", then "status Erro lendo
// configurações!" and "erro" for a failure), and keeps the failure.
class RecordingProgress final : public TransferProgress {
public:
    void Step(TransferStep step) override;
    void Maximum(int value) override;
    void Position(int value) override;
    void Failed(const TransferFailure& failure) override;
    void Done() override;

    const ReportLog& Reports() const { return log_; }
    const std::vector<std::string>& Log() const { return log_.Entries(); }
    const std::optional<TransferFailure>& Failure() const { return failure_; }
    // The text of an error raised during the run; empty when none was.
    std::string Cause() const { return failure_ ? failure_->cause : std::string(); }

private:
    ReportLog log_;
    std::optional<TransferFailure> failure_;
};
