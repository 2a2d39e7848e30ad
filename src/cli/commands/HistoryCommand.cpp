/*
 * Lists the kept record of writes, or prunes it when a number of days was given. For a listing,
 * the index is read through the command line's filter, notes about unusable lines are told, and
 * the chosen entries go to the output newest first, as JSON or as text. Results go to env.out and
 * remarks through env.Tell, which keeps the JSON free of them. Errors from the history's files end
 * in Fail, which throws with the failure status.
 */
#include "cli/commands/Commands.h"

#include "backup/BackupFormat.h"
#include "cli/device/HistoryPlace.h"
#include "cli/invocation/ExitStatus.h"
#include "files/FileError.h"
#include "files/FilePaths.h"
#include "history/History.h"
#include "history/HistoryListing.h"
#include "history/HistoryText.h"
#include "history/IndexFiles.h"
#include "messages/FileErrorText.h"
#include "messages/SystemErrorWords.h"
#include "text/PrintableText.h"

#include <ostream>

namespace {

[[noreturn]] void Fail(const std::string& message, CliEnvironment& env)
{
    env.Tell("kv38t: " + message);
    throw RunEnded(ExitStatus::Failure);
}

// An entry matches a DeviceID it had before or after the write: 1234→1240 is found under either
// number. An entry with neither recorded fails that filter. The port must be equal as text, and a
// filter that was not given lets the entry through.
bool Chosen(const HistoryEntry& entry, const Invocation& invocation)
{
    if (invocation.deviceId && entry.deviceIdBefore != invocation.deviceId
        && entry.deviceIdAfter != invocation.deviceId)
        return false;
    return invocation.ports.empty() || entry.port == invocation.ports.front();
}

// An unknown number becomes null, so the key is present in the object either way.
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
    // A braced list of name and value pairs becomes an object, for example parameter "DeviceID",
    // before 1234, after 1240.
    for (const ParameterChange& c : entry.changes)
        changes.push_back({ { "parameter", c.name }, { "before", Number(c.before) }, { "after", Number(c.after) } });
    object["changes"] = changes;
    // True when the write saved nothing: the changes above are then what was intended, not what
    // the device now holds.
    object["changesPlanned"] = SavedNothing(entry.ending);
    object["result"] = HistoryWord(entry.ending);
    object["detail"] = entry.detail;
    object["writtenCrc32"] = entry.writtenCrc32;
    // A refused name is never joined to the folder, so a script gets null and no path to follow.
    object["file"] = entry.refusedFile ? nlohmann::ordered_json(nullptr)
                                       : nlohmann::ordered_json(PathText(folder / PathFromUtf8(entry.file)));
    return object;
}

// A list of entries as JsonText writes it whole, written an entry at a time.
class JsonList {
public:
    explicit JsonList(std::ostream& out)
        : out_(out)
    {
    }

    // The separator goes before each element, since whether another follows is not known yet: the
    // first Add writes the opening bracket, later ones a comma. This lets the entries be written
    // without holding the whole list in memory.
    void Add(const nlohmann::ordered_json& element)
    {
        const std::string text = JsonText(element);
        // Each line one level in; the text's own line end is the list's.
        std::string indented = empty_ ? "[\n  " : ",\n  ";
        // JSON escapes line ends inside strings, so a line end found here belongs to the layout
        // and can be indented without changing a value.
        for (std::size_t i = 0; i + 1 < text.size(); ++i)
            indented += text[i] == '\n' ? std::string_view("\n  ") : std::string_view(&text[i], 1);
        out_ << indented;
        empty_ = false;
    }

    // Needed once after the last Add, and also when there was none: an empty list is written whole
    // here, as the opening bracket comes only with the first element.
    void End() { out_ << (empty_ ? "[]\n" : "\n]\n"); }

private:
    std::ostream& out_;
    bool empty_ = true;
};

// "2026-12-15 10:30:12  kv38t set  /dev/ttyUSB0  KV38T-B  DeviceID 1234→1240  salvo (reiniciado)", the
// parameters changed and the kept block's file on the lines below; each
// text of the index made safe for the terminal.
std::string EntryLines(const HistoryEntry& entry, const std::filesystem::path& folder)
{
    std::string line = Printable(entry.when) + "  " + Printable(entry.program) + "  " + Printable(entry.port) + "  "
        + Printable(entry.identity.Modelo);
    // A write that saved nothing left the device its DeviceID; the one it
    // was to write is among its changes, as planned.
    const auto& before = entry.deviceIdBefore;
    // A write from 1234 to 1240 that saved nothing shows just "DeviceID 1234".
    const auto& after = SavedNothing(entry.ending) ? entry.deviceIdBefore : entry.deviceIdAfter;
    // With neither number known the part is left out. With one known the other shows as "?", so
    // 1234 and an unknown result give "DeviceID 1234→?"; equal numbers are shown once, without an
    // arrow.
    if (before || after) {
        line += "  DeviceID " + (before ? std::to_string(*before) : "?");
        if (after != before)
            line += "\xE2\x86\x92" + (after ? std::to_string(*after) : "?");
    }
    line += "  " + std::string(HistoryWord(entry.ending));
    if (!entry.detail.empty())
        line += " (" + Printable(entry.detail) + ")";
    line += "\n";
    if (const std::string changes = HistoryIndex::ChangesTextOf(entry); !changes.empty())
        line += "    " + Printable(changes) + "\n";
    // Returns before a path is built from the refused name; the name itself is shown in quotes.
    if (entry.refusedFile)
        return line + "    arquivo ignorado: \"" + Printable(*entry.refusedFile)
            + "\" não é um nome de arquivo da pasta do histórico\n";
    return line + "    " + PrintablePath(PathText(folder / PathFromUtf8(entry.file))) + "\n";
}

// These are remarks, not failures: the listing goes on with the entries that could be read and the
// exit status is not changed.
void TellNotes(const HistoryIndex::Notes& notes, const std::filesystem::path& folder, CliEnvironment& env)
{
    const std::string where = PathText(folder);
    if (notes.unreadable > 0)
        env.Tell("Nota: " + std::to_string(notes.unreadable) + " linha(s) do índice em " + where
                 + " não são de uma gravação e foram puladas.");
    if (notes.refusedFiles > 0)
        env.Tell("Nota: " + std::to_string(notes.refusedFiles) + " linha(s) do índice em " + where
                 + " dão como arquivo algo que não é um nome de arquivo da pasta (um caminho, \"..\", um nome vazio); "
                   "esse arquivo é ignorado: nunca é aberto nem apagado.");
    if (notes.cutLast)
        env.Tell("Nota: a última linha do índice em " + where
                 + " está cortada (um programa parou no meio dela); a próxima gravação a põe de lado em "
                 + PathText(folder / IndexFiles::CutLines) + ".");
}

// Prunes entries older than the given days and tells the outcome, with each remark shown only when
// it applies. The counts are printed even when some files could not be deleted.
int Prune(History& history, int days, CliEnvironment& env)
{
    try {
        const History::Pruned pruned = history.Prune(days);
        if (pruned.cutLineSetAside)
            env.Tell("Nota: " + CutLineSetAsideText(*pruned.cutLineSetAside) + ".");
        env.out << pruned.entries << " gravação(ões) de mais de " << days << " dia(s) removida(s) do histórico, "
                << pruned.files << " arquivo(s) apagado(s).\n";
        if (pruned.refusedFiles > 0)
            env.Tell("Nota: " + std::to_string(pruned.refusedFiles)
                     + " das linhas removidas davam como arquivo algo que não é um nome de arquivo da pasta do "
                       "histórico; esse arquivo não foi apagado.");
        if (pruned.unsynced)
            env.Tell("Aviso: o índice foi reescrito por inteiro, mas a pasta " + PathText(history.Folder())
                     + " não pôde ser levada ao disco (" + SystemErrorWords(*pruned.unsynced)
                     + "); se o sistema cair logo agora, o índice pode voltar a ser o de antes.");
        // Files left behind make the command fail although the entries are already out of the
        // index; a folder that was not synced is only a warning.
        if (pruned.filesLeft == 0)
            return ExitStatus::Ok;
        env.Tell("kv38t: " + std::to_string(pruned.filesLeft)
                 + " arquivo(s) não puderam ser apagados; ficam no histórico como sem registro.");
        return ExitStatus::Failure;
    } catch (const PruneRefused& e) {
        Fail(e.what(), env);
    } catch (const FileError& e) {
        Fail("o histórico em " + HistoryFolderText(env) + " não pode ser limpo: " + FileErrorText(e), env);
    }
}

}

int RunHistory(const Invocation& invocation, CliEnvironment& env)
{
    try {
        History history(HistoryFolderOf(env));
        // Pruning returns before the listing, so the DeviceID, port and JSON choices have no
        // effect on it.
        if (invocation.pruneDays)
            return Prune(history, *invocation.pruneDays, env);
        // Refers to the history object, which therefore has to live until the entries are written.
        const std::filesystem::path& folder = history.Folder();
        const HistoryListing listing(folder, [&](const HistoryEntry& e) { return Chosen(e, invocation); });
        TellNotes(listing.Notes(), folder, env);
        // The JSON branch returns before the heading with the count, which belongs to the text
        // listing alone.
        if (invocation.json) {
            JsonList list(env.out);
            listing.NewestFirst([&](const HistoryEntry& entry) { list.Add(EntryJson(entry, folder)); });
            list.End();
            return ExitStatus::Ok;
        }
        env.Tell("Histórico em " + PathText(folder) + ": " + std::to_string(listing.Count()) + " gravação(ões).");
        listing.NewestFirst([&](const HistoryEntry& entry) { env.out << EntryLines(entry, folder); });
        return ExitStatus::Ok;
    } catch (const FileError& e) {
        // Fail throws RunEnded, so no return is needed after it.
        Fail("o histórico em " + HistoryFolderText(env) + " não pode ser lido: " + FileErrorText(e), env);
    }
}
