/*
 * Puts raw bytes into a test's history folder, reads them back, and builds the sample entries that
 * the tests turn into index lines. Nothing is parsed or added here, so a test decides each byte,
 * damaged lines included.
 */
#include "IndexFolder.h"

#include <fstream>
#include <iterator>

void IndexFolder::WriteIndex(const std::string& bytes) const
{
    // Binary mode keeps CR LF and lone line ends as given on every platform; the old content is
    // replaced.
    std::ofstream(Index(), std::ios::binary | std::ios::trunc) << bytes;
}

std::string IndexFolder::Text(const std::string& name) const
{
    // A file that cannot be opened reads as an empty string.
    std::ifstream file(folder_ / name, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

HistoryEntry EntryWith(std::string program, std::string port, std::string version, std::string detail)
{
    HistoryEntry e;
    e.when = "2026-12-15 10:30:12";
    e.program = std::move(program);
    e.port = std::move(port);
    e.identity = { "KV38T-B", std::move(version), 1, 300 };
    e.deviceIdBefore = 1234;
    e.deviceIdAfter = 1240;
    // Two changes, one without a value after it, so that the cell needs quotes and holds a "-".
    e.changes = { { "DeviceID", 1234, 1240 }, { "Baudrate", 19200, std::nullopt } };
    e.ending = WriteEnding::SavedRestartUnconfirmed;
    e.detail = std::move(detail);
    e.writtenCrc32 = "0a1b2c3d";
    e.file = "2026-12-15_103012_KV38T-B_DeviceID1234.json";
    return e;
}

HistoryEntry PlainEntry(const std::string& when, const std::string& file)
{
    HistoryEntry e;
    e.when = when;
    e.program = "kv38t set";
    e.port = "COM3";
    e.identity = { "KV38T-B", "2.01", 1, 300 };
    e.deviceIdBefore = 1234;
    e.deviceIdAfter = 1240;
    e.changes = { { "DeviceID", 1234, 1240 } };
    e.ending = WriteEnding::Saved;
    e.detail = "reiniciado";
    e.writtenCrc32 = "0a1b2c3d";
    e.file = file;
    return e;
}
