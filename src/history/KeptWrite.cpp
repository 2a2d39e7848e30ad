/*
 * Ends a kept write by completing its entry and adding it to the index. Finish decodes the block
 * held from before and the one written under the same identity, compares them, and appends the
 * line under the exclusive lock.
 */
#include "history/KeptWrite.h"

#include "config/Modelos.h"
#include "config/ParameterValue.h"
#include "files/BlockChecksum.h"
#include "files/FileLock.h"
#include "history/HistoryIndex.h"
#include "history/HistoryText.h"
#include "history/IndexFiles.h"

KeptWrite::KeptWrite(std::filesystem::path folder, HistoryEntry entry, std::vector<std::uint8_t> before,
                     std::optional<std::error_code> unsynced, std::optional<std::filesystem::path> cutLineSetAside)
    : folder_(std::move(folder))
    , entry_(std::move(entry))
    , before_(std::move(before))
    , unsynced_(std::move(unsynced))
    , cutLineSetAside_(std::move(cutLineSetAside))
{
}

void KeptWrite::Finish(std::span<const std::uint8_t> written, const WriteOutcome& outcome)
{
    if (finished_)
        return;
    const DeviceIdentity& identity = entry_.identity;
    const auto was = DecodeParameters(identity.Modelo, identity.VersaoConfig, before_);
    const auto is = DecodeParameters(identity.Modelo, identity.VersaoConfig, written);
    const Parameter* deviceId = &IndexedParameter();
    entry_.ending = outcome.ending;
    entry_.deviceIdBefore = ValueOf(was, deviceId);
    // The device kept its block where nothing was saved.
    entry_.deviceIdAfter = SavedNothing(entry_.ending) ? entry_.deviceIdBefore : ValueOf(is, deviceId);
    entry_.changes = ChangesBetween(was, is);
    entry_.detail = OutcomeDetail(outcome);
    entry_.writtenCrc32 = BlockCrc32Text(written);
    // Cleared before anything can raise, so that a failed lock or append does not leave the
    // earlier step's file to be told again.
    cutLineSetAside_.reset();
    // Held until the return, as AddToIndex needs its caller to hold it.
    const FileLock lock(folder_ / IndexFiles::Lock, FileLock::Kind::Exclusive);
    cutLineSetAside_ = IndexFiles::AddToIndex(folder_, HistoryIndex::Line(entry_));
    // Set only after the line is in: a Finish that raised may be called again, while one that
    // succeeded makes later calls do nothing.
    finished_ = true;
}
