/*
 * Answers request frames from a configuration block held in memory. Answer records a frame, checks
 * it, looks up a fault, lets Respond build the reply, then applies the fault and the CRC and
 * records the result. Writes change block_ alone, and a save request copies it to saved_. The
 * helpers behind Answer, and the callbacks they call, run with mutex_ already held.
 */
#include "SimulatedDevice.h"

#include "DefaultBlock.h"
#include "protocol/WireFormat.h"

#include <algorithm>

namespace sim {

namespace {

    // With the four address bytes a read payload reaches 252, which still fits the one-byte
    // length.
    constexpr std::size_t MaxReadData = 248;

    // The reply to a request letter: letter, length byte and payload, without
    // the CRC.
    Bytes Frame(std::uint8_t request, const Bytes& payload)
    {
        Bytes frame;
        frame.reserve(payload.size() + 4);
        frame.push_back(WireFormat::ReplyLetter(request));
        frame.push_back(static_cast<std::uint8_t>(payload.size()));
        frame.insert(frame.end(), payload.begin(), payload.end());
        return frame;
    }

    bool WellFormed(const Bytes& request)
    {
        if (request.size() < 4 || !WireFormat::CrcChecks(request.data(), request.size()))
            return false;
        const std::uint8_t letter = request[0];
        if (letter == 'I')
            return request.size() == 6 && request[1] == 'C' && request[2] == 'F' && request[3] == 'G';
        if (request.size() != std::size_t(request[1]) + 4)
            return false;
        // A write has at least its four address bytes, so the subtraction in ApplyWrite can't go
        // below zero. Letters other than these four are refused here, which leaves only 'X' for
        // the default case in Respond.
        return letter == 'R' ? request[1] == 4 : letter == 'W' ? request[1] >= 4 : letter == 'S' || letter == 'X';
    }

    // Runs before the CRC is appended, so the altered frame still carries a matching CRC and only
    // the chosen field is wrong.
    void Corrupt(Bytes& frame, FaultKind kind)
    {
        switch (kind) {
        case FaultKind::WrongLetter:
            // Bit 0x20 switches the case of an ASCII letter, so 'r' becomes 'R'.
            frame[0] = static_cast<std::uint8_t>(frame[0] ^ 0x20);
            break;
        case FaultKind::WrongAddress:
            // Only read replies echo an address.
            if (frame[0] == 'r' && frame.size() >= 6)
                frame[5] = static_cast<std::uint8_t>(frame[5] ^ 0x01);
            break;
        case FaultKind::BadLength:
            // The payload stays as it is: an empty write reply now claims one byte.
            frame[1] = static_cast<std::uint8_t>(frame[1] + 1);
            break;
        default:
            break;
        }
    }

    Bytes StartingBlock(const DeviceSettings& settings)
    {
        return settings.block.value_or(DefaultBlock(settings.layoutVersion));
    }

}

SimulatedDevice::SimulatedDevice(DeviceSettings settings)
    : settings_(std::move(settings))
    , block_(StartingBlock(settings_))
    , saved_(block_)
{
    // At least one byte, so that a read inside the block makes progress.
    settings_.readChunk = std::clamp<std::size_t>(settings_.readChunk, 1, MaxReadData);
}

Reply SimulatedDevice::Answer(const Bytes& request)
{
    std::lock_guard lock(mutex_);
    // Kept before the checks, so malformed and unanswered requests are in the record too.
    Keep({ true, request });
    // Requests dropped here aren't counted and so don't use up a fault's occurrence.
    if (Clock::now() < silentUntil_ || !WellFormed(request))
        return {};

    const char command = static_cast<char>(request[0]);
    // Counts up before the lookup, so the first request of a letter is occurrence 1.
    const Fault* fault = FaultFor(command, ++counts_[command]);
    // This fault and the hangup return before Respond, so a write they hit stores nothing and a
    // restart starts no silence.
    if (fault && fault->kind == FaultKind::NoAnswer)
        return {};
    if (fault && fault->kind == FaultKind::Hangup)
        return { Reply::Action::Hangup, {} };

    Bytes frame = Respond(request[0], request, fault);
    if (fault)
        Corrupt(frame, fault->kind);
    WireFormat::AppendCrc(frame);
    // Spoils the CRC only after it was computed; otherwise it would match the frame again.
    if (fault && fault->kind == FaultKind::BadCrc)
        frame.back() = static_cast<std::uint8_t>(frame.back() ^ 0xFF);
    Keep({ false, frame });
    return { Reply::Action::Send, frame };
}

Bytes SimulatedDevice::Respond(std::uint8_t command, const Bytes& request, const Fault* fault)
{
    switch (command) {
    case 'I':
        return Identification();
    case 'R':
        return ReadReply(request, fault);
    case 'W':
        if (!fault || fault->kind != FaultKind::KeepOld)
            ApplyWrite(request);
        return Frame('W', {});
    case 'S':
        saved_ = block_;
        ++saves_;
        // Called after the copy and the count are updated, but before the reply is recorded or
        // returned.
        if (onSave_)
            onSave_(saved_);
        return Frame('S', {});
    default:
        ++restarts_;
        // The silence is tested at the start of Answer, so the reply to this restart still goes
        // out.
        silentUntil_ = Clock::now() + settings_.restartSilence;
        return Frame('X', {});
    }
}

// The payload is the model and the version, each ended by a zero byte, then the layout byte and
// the block size.
Bytes SimulatedDevice::Identification() const
{
    Bytes payload(settings_.model.begin(), settings_.model.end());
    payload.push_back(0);
    payload.insert(payload.end(), settings_.version.begin(), settings_.version.end());
    payload.push_back(0);
    payload.push_back(settings_.layoutVersion);
    WireFormat::AppendBigEndian(payload, settings_.reportedSize.value_or(static_cast<std::uint32_t>(block_.size())));
    return Frame('I', payload);
}

Bytes SimulatedDevice::ReadReply(const Bytes& request, const Fault* fault) const
{
    const std::uint32_t address = WireFormat::BigEndianAt(request.data() + 2);
    const std::size_t size = block_.size();
    // Zero from the end of the block on, where the unsigned subtraction would wrap. With 300 bytes
    // and a chunk of 64, address 256 leaves 44, so 44 bytes are sent.
    const std::size_t left = address < size ? size - address : 0;
    std::size_t count = std::min(settings_.readChunk, left);
    if (fault && fault->kind == FaultKind::EmptyRead)
        count = 0;
    // At address 256 of 300 this gives 44 + 8 = 52 bytes, the last eight filled with 0xEE below.
    if (fault && fault->kind == FaultKind::ReadPastEnd)
        count = std::min(left + 8, MaxReadData);

    Bytes payload;
    WireFormat::AppendBigEndian(payload, address);
    for (std::size_t i = 0; i < count; ++i)
        payload.push_back(address + i < size ? block_[address + i] : 0xEE);
    return Frame('R', payload);
}

void SimulatedDevice::ApplyWrite(const Bytes& request)
{
    const std::uint32_t address = WireFormat::BigEndianAt(request.data() + 2);
    const std::size_t count = request[1] - 4u;
    // Bytes beyond the end of the block are dropped, and the write is acknowledged all the same.
    for (std::size_t i = 0; i < count && std::size_t(address) + i < block_.size(); ++i)
        block_[address + i] = request[6 + i];
}

const Fault* SimulatedDevice::FaultFor(char command, int occurrence) const
{
    // When two faults name the same letter and occurrence, the one added first wins.
    for (const auto& f : faults_)
        if (f.command == command && f.occurrence == occurrence)
            return &f;
    return nullptr;
}

void SimulatedDevice::Keep(FrameRecord frame)
{
    // The callback sees the frame before it is in record_, and before the move below empties it.
    if (onFrame_)
        onFrame_(frame);
    record_.push_back(std::move(frame));
}

void SimulatedDevice::AddFault(const Fault& fault)
{
    std::lock_guard lock(mutex_);
    faults_.push_back(fault);
}

void SimulatedDevice::SetModel(const std::string& model)
{
    std::lock_guard lock(mutex_);
    settings_.model = model;
}

// Faults, callbacks and a changed model stay. As the counts start again, faults that already
// struck will strike again.
void SimulatedDevice::Renew()
{
    std::lock_guard lock(mutex_);
    block_ = StartingBlock(settings_);
    saved_ = block_;
    saves_ = 0;
    restarts_ = 0;
    silentUntil_ = {};
    counts_.clear();
    record_.clear();
}

void SimulatedDevice::OnSave(std::function<void(const Bytes&)> callback)
{
    std::lock_guard lock(mutex_);
    onSave_ = std::move(callback);
}

void SimulatedDevice::OnFrame(std::function<void(const FrameRecord&)> callback)
{
    std::lock_guard lock(mutex_);
    onFrame_ = std::move(callback);
}

Bytes SimulatedDevice::Block() const
{
    std::lock_guard lock(mutex_);
    return block_;
}

Bytes SimulatedDevice::SavedBlock() const
{
    std::lock_guard lock(mutex_);
    return saved_;
}

int SimulatedDevice::SaveCount() const
{
    std::lock_guard lock(mutex_);
    return saves_;
}

int SimulatedDevice::RestartCount() const
{
    std::lock_guard lock(mutex_);
    return restarts_;
}

std::vector<FrameRecord> SimulatedDevice::Record() const
{
    std::lock_guard lock(mutex_);
    return record_;
}

std::vector<Bytes> SimulatedDevice::Requests(char command) const
{
    std::lock_guard lock(mutex_);
    std::vector<Bytes> requests;
    // Picks by first byte alone, so requests that were malformed or went unanswered are included.
    for (const auto& r : record_)
        if (r.fromTool && !r.bytes.empty() && r.bytes[0] == static_cast<std::uint8_t>(command))
            requests.push_back(r.bytes);
    return requests;
}

// Leaves counts_ alone, so pending faults still strike at the same occurrence.
void SimulatedDevice::ClearRecord()
{
    std::lock_guard lock(mutex_);
    record_.clear();
}

}
