#include "history/KeptWrite.h"

#include "config/Modelos.h"
#include "config/ParameterValue.h"
#include "files/BlockChecksum.h"
#include "files/FileLock.h"
#include "history/HistoryIndex.h"
#include "history/HistoryText.h"
#include "history/IndexFiles.h"

namespace {

std::vector<ParameterChange> Changes(const DeviceIdentity& identity, std::span<const std::uint8_t> before,
                                     std::span<const std::uint8_t> after)
{
    const auto was = DecodeParameters(identity.Modelo, identity.VersaoConfig, before);
    const auto is = DecodeParameters(identity.Modelo, identity.VersaoConfig, after);
    std::vector<ParameterChange> changes;
    for (std::size_t i = 0; i < was.size() && i < is.size(); ++i)
        if (was[i].value != is[i].value)
            changes.push_back({ std::string(was[i].parameter->name), was[i].value, is[i].value });
    return changes;
}

std::optional<std::uint32_t> DeviceId(const DeviceIdentity& identity, std::span<const std::uint8_t> block)
{
    for (const ParameterValue& v : DecodeParameters(identity.Modelo, identity.VersaoConfig, block))
        if (v.parameter->field == Campo::DeviceID)
            return v.value;
    return std::nullopt;
}

EntryResult ResultOf(const WriteOutcome& outcome)
{
    switch (outcome.result) {
    case WriteResult::Saved:
        return outcome.restart == RestartResult::Unconfirmed ? EntryResult::SavedRestartUnconfirmed
                                                             : EntryResult::Saved;
    case WriteResult::Failed:
        return EntryResult::Failed;
    case WriteResult::Interrupted:
        return EntryResult::Interrupted;
    case WriteResult::Refused:
        return EntryResult::Refused;
    }
    return EntryResult::Interrupted;
}

}

KeptWrite::KeptWrite(std::filesystem::path folder, HistoryEntry entry, std::vector<std::uint8_t> before)
    : folder_(std::move(folder))
    , entry_(std::move(entry))
    , before_(std::move(before))
{
}

void KeptWrite::Finish(std::span<const std::uint8_t> written, const WriteOutcome& outcome)
{
    if (finished_)
        return;
    entry_.deviceIdBefore = DeviceId(entry_.identity, before_);
    entry_.deviceIdAfter = DeviceId(entry_.identity, written);
    entry_.changes = Changes(entry_.identity, before_, written);
    entry_.result = ResultOf(outcome);
    entry_.detail = OutcomeDetail(outcome);
    entry_.writtenCrc32 = BlockCrc32Text(written);
    const FileLock lock(folder_ / IndexFiles::Lock, FileLock::Kind::Exclusive);
    IndexFiles::AddToIndex(folder_, HistoryIndex::Line(entry_));
    finished_ = true;
}
