#pragma once

#include "DeviceSettings.h"
#include "Fault.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <vector>

namespace sim {

using Bytes = std::vector<std::uint8_t>;

// One frame as it passed the device, CRC included.
struct FrameRecord {
    bool fromTool;
    Bytes bytes;
};

// What the device does with one request.
struct Reply {
    enum class Action { Send, Silent, Hangup } action = Action::Silent;
    Bytes bytes;
};

// The device's side of the protocol: answers complete request frames,
// applies writes to its block, saves and restarts, injects faults and keeps
// a record of every frame that reaches it, also those it leaves unanswered
// while it starts again. Safe to inspect from another thread while it serves.
class SimulatedDevice {
public:
    explicit SimulatedDevice(DeviceSettings settings);

    Reply Answer(const Bytes& request);

    void AddFault(const Fault& fault);
    void SetModel(const std::string& model);
    // Becomes another device of the same kind, as this one was made: its
    // starting block, nothing saved or restarted, the faults counted from the
    // start again, an empty record. Faults and callbacks stay.
    void Renew();
    // Called with the block after every save request.
    void OnSave(std::function<void(const Bytes&)> callback);
    // Called with every frame as it passes.
    void OnFrame(std::function<void(const FrameRecord&)> callback);

    Bytes Block() const;
    Bytes SavedBlock() const;
    int SaveCount() const;
    int RestartCount() const;
    std::vector<FrameRecord> Record() const;
    // The requests received with the given letter, in order.
    std::vector<Bytes> Requests(char command) const;
    void ClearRecord();

private:
    using Clock = std::chrono::steady_clock;

    Bytes Respond(std::uint8_t command, const Bytes& request, const Fault* fault);
    Bytes Identification() const;
    Bytes ReadReply(const Bytes& request, const Fault* fault) const;
    void ApplyWrite(const Bytes& request);
    const Fault* FaultFor(char command, int occurrence) const;
    void Keep(FrameRecord frame);

    mutable std::mutex mutex_;
    DeviceSettings settings_;
    Bytes block_;
    Bytes saved_;
    int saves_ = 0;
    int restarts_ = 0;
    // Until then the device is starting again and answers nothing.
    Clock::time_point silentUntil_ {};
    std::map<char, int> counts_;
    std::vector<Fault> faults_;
    std::vector<FrameRecord> record_;
    std::function<void(const Bytes&)> onSave_;
    std::function<void(const FrameRecord&)> onFrame_;
};

}
