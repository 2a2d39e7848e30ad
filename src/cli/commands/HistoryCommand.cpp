#include "cli/commands/Commands.h"

#include "cli/device/HistoryPlace.h"
#include "cli/invocation/ExitStatus.h"
#include "cli/invocation/RunEnded.h"
#include "files/FileError.h"
#include "files/FilePaths.h"
#include "files/JsonFields.h"
#include "history/History.h"
#include "text/PrintableText.h"

#include <algorithm>

namespace {

[[noreturn]] void Fail(const std::string& message, CliEnvironment& env)
{
    env.Tell("kv38t: " + message);
    throw RunEnded(ExitStatus::Failure);
}

bool Chosen(const HistoryEntry& entry, const Invocation& invocation)
{
    if (invocation.deviceId && entry.deviceIdBefore != invocation.deviceId
        && entry.deviceIdAfter != invocation.deviceId)
        return false;
    return invocation.port.empty() || entry.port == invocation.port;
}

nlohmann::ordered_json Number(const std::optional<std::uint32_t>& value)
{
    return value ? nlohmann::ordered_json(*value) : nlohmann::ordered_json(nullptr);
}

nlohmann::ordered_json EntryJson(const HistoryEntry& entry, const std::filesystem::path& folder)
{
    nlohmann::ordered_json object;
    object["when"] = entry.when;
    object["program"] = entry.program;
    object["port"] = entry.port;
    AddIdentity(object, entry.identity);
    object["deviceIdBefore"] = Number(entry.deviceIdBefore);
    object["deviceIdAfter"] = Number(entry.deviceIdAfter);
    nlohmann::ordered_json changes = nlohmann::ordered_json::array();
    for (const ParameterChange& c : entry.changes)
        changes.push_back({ { "parameter", c.name }, { "before", Number(c.before) }, { "after", Number(c.after) } });
    object["changes"] = changes;
    object["result"] = EntryResultName(entry.result);
    object["detail"] = entry.detail;
    object["writtenCrc32"] = entry.writtenCrc32;
    object["file"] = PathText(folder / PathFromUtf8(entry.file));
    return object;
}

// "2026-12-15 10:30:12  kv38t set  /dev/ttyUSB0  KV38T-B  DeviceID 1234→1240  salvo (reiniciado)", the
// parameters changed and the kept block's file on the lines below.
std::string EntryLines(const HistoryEntry& entry, const std::filesystem::path& folder)
{
    std::string line = entry.when + "  " + Printable(entry.program) + "  " + Printable(entry.port) + "  "
        + Printable(entry.identity.Modelo);
    if (entry.deviceIdBefore || entry.deviceIdAfter) {
        line += "  DeviceID " + (entry.deviceIdBefore ? std::to_string(*entry.deviceIdBefore) : "?");
        if (entry.deviceIdAfter != entry.deviceIdBefore)
            line += "\xE2\x86\x92" + (entry.deviceIdAfter ? std::to_string(*entry.deviceIdAfter) : "?");
    }
    line += "  " + std::string(EntryResultName(entry.result));
    if (!entry.detail.empty())
        line += " (" + Printable(entry.detail) + ")";
    line += "\n";
    if (!entry.changes.empty())
        line += "    " + HistoryIndex::ChangesText(entry.changes) + "\n";
    return line + "    " + Printable(PathText(folder / PathFromUtf8(entry.file))) + "\n";
}

int Prune(History& history, int days, CliEnvironment& env)
{
    try {
        const History::Pruned pruned = history.Prune(days);
        env.out << pruned.entries << " gravação(ões) de mais de " << days << " dia(s) removida(s) do histórico, "
                << pruned.files << " arquivo(s) apagado(s).\n";
        if (pruned.unsynced)
            env.Tell("Aviso: o índice foi reescrito por inteiro, mas a pasta " + PathText(history.Folder())
                     + " não pôde ser levada ao disco (" + *pruned.unsynced
                     + "); se o sistema cair logo agora, o índice pode voltar a ser o de antes.");
        if (pruned.filesLeft == 0)
            return ExitStatus::Ok;
        env.Tell("kv38t: " + std::to_string(pruned.filesLeft)
                 + " arquivo(s) não puderam ser apagados; ficam no histórico como sem registro.");
        return ExitStatus::Failure;
    } catch (const PruneRefused& e) {
        Fail(e.what(), env);
    } catch (const FileError& e) {
        Fail("o histórico em " + HistoryFolderText(env) + " não pode ser limpo: " + e.what(), env);
    }
}

}

int RunHistory(const Invocation& invocation, CliEnvironment& env)
{
    try {
        History history(HistoryFolderOf(env));
        if (invocation.pruneDays)
            return Prune(history, *invocation.pruneDays, env);
        const HistoryIndex::Content content = history.Entries();
        if (content.unreadable > 0)
            env.Tell("Nota: " + std::to_string(content.unreadable) + " linha(s) do índice em "
                     + PathText(history.Folder()) + " não são de uma gravação e foram puladas.");
        std::vector<HistoryEntry> chosen;
        std::copy_if(content.entries.rbegin(), content.entries.rend(), std::back_inserter(chosen),
                     [&](const HistoryEntry& e) { return Chosen(e, invocation); });
        if (invocation.json) {
            nlohmann::ordered_json list = nlohmann::ordered_json::array();
            for (const HistoryEntry& entry : chosen)
                list.push_back(EntryJson(entry, history.Folder()));
            env.out << JsonText(list);
            return ExitStatus::Ok;
        }
        env.Tell("Histórico em " + PathText(history.Folder()) + ": " + std::to_string(chosen.size())
                 + " gravação(ões).");
        for (const HistoryEntry& entry : chosen)
            env.out << EntryLines(entry, history.Folder());
        return ExitStatus::Ok;
    } catch (const FileError& e) {
        Fail("o histórico em " + HistoryFolderText(env) + " não pode ser lido: " + e.what(), env);
    }
}
