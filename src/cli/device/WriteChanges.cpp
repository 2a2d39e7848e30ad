/*
 * Joins the name of a write and the changes WriteChangesText finds into one sentence for the
 * console.
 */
#include "cli/device/WriteChanges.h"

#include "history/WriteChangesText.h"

std::string WriteChangesLine(const std::string& writing, const DeviceIdentity& identity,
                             std::span<const std::uint8_t> before, std::span<const std::uint8_t> after)
{
    return writing + ": " + WriteChangesText(identity, before, after) + ".";
}
