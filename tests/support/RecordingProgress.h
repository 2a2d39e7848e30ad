#pragma once

#include "ReportLog.h"
#include "transfer/TransferProgress.h"

#include <string>
#include <vector>

// A transfer's progress that logs every report, keeps the cause given with
// a failure and the identities it was asked to accept. Stops before the
// exchange whose number (counted from 1) StopBeforeExchange names, and
// refuses every device when Refuse is set.
class RecordingProgress final : public TransferProgress {
public:
    void Status(const std::string& text) override;
    void Maximum(int value) override;
    void Position(int value) override;
    void Failed(const std::string& cause) override;
    void Done() override;
    bool StopRequested() override;
    bool Accept(const DeviceIdentity& identity) override;

    const ReportLog& Reports() const { return log_; }
    const std::vector<std::string>& Log() const { return log_.Entries(); }
    const std::string& Cause() const { return cause_; }
    const std::vector<DeviceIdentity>& Offered() const { return offered_; }

    int StopBeforeExchange = 0;
    bool Refuse = false;

private:
    ReportLog log_;
    std::string cause_;
    std::vector<DeviceIdentity> offered_;
    int stopChecks_ = 0;
};
