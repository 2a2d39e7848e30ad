/*
 * Builds a history folder of sample writes and grabs the history window on it, and the port
 * question that an undo asks. The samples go through the program's own backup and index code, so
 * the window reads files in their real format. Both shots wait until the window has read its
 * folder. Only the first fills the folder, so the second needs one that is already filled.
 */
#include "HistoryShots.h"

#include "DefaultBlock.h"
#include "Screenshot.h"
#include "backup/BackupFile.h"
#include "backup/BackupFormat.h"
#include "history/HistoryIndex.h"
#include "ui/historywindow/HistoryWindow.h"
#include "ui/historywindow/PortQuestion.h"
#include "ui/widgets/PortPicker.h"

#include <QApplication>
#include <QPushButton>
#include <QTimer>

#include <fstream>
#include <functional>

namespace {

// One sample write. The functions before and after each change a fresh default block; they do not
// build on one another. A null time marks a line typed by hand, for which no other field is used.
struct Write {
    const char* when;
    const char* file;
    const char* program;
    const char* port;
    const char* model;
    std::function<void(Configuracao&)> before;
    std::function<void(Configuracao&)> after;
    WriteEnding ending;
    const char* detail;
};

std::vector<std::uint8_t> Block(const std::function<void(Configuracao&)>& change)
{
    // Starting from the default block every time means that a change must set each value that is
    // to differ: id(102) leaves the station at its default.
    std::vector<std::uint8_t> block = sim::DefaultBlock(1);
    Configuracao values;
    values.Decodificar(block, 1);
    change(values);
    values.Codificar(block, 1);
    return block;
}

// The index and the kept files of the writes, as the programs leave them.
void Keep(const std::filesystem::path& folder, const std::vector<Write>& writes)
{
    std::filesystem::create_directories(folder);
    // Binary mode keeps the line ends as they are given; text mode on Windows would turn \r\n into
    // \r\r\n.
    std::ofstream index(folder / "historico.csv", std::ios::binary);
    index << HistoryIndex::Head();
    for (const Write& w : writes) {
        // This row must be dealt with before anything else, as its null pointers cannot be made
        // into strings and its empty functions cannot be called.
        if (w.when == nullptr) {
            index << "2026-12-15 11:10;conferido à mão\r\n";
            continue;
        }
        const DeviceIdentity identity { w.model, "2.01", 1, 300 };
        const std::vector<std::uint8_t> before = Block(w.before);
        const std::vector<std::uint8_t> after = Block(w.after);
        // The kept file holds the block as it was before the write, while the index line below
        // carries the checksum of the block after it.
        std::ofstream(folder / w.file, std::ios::binary) << BackupText({ identity, before });
        HistoryEntry entry;
        entry.when = w.when;
        entry.program = w.program;
        entry.port = w.port;
        entry.identity = identity;
        const auto was = DecodeParameters(w.model, 1, before);
        const auto is = DecodeParameters(w.model, 1, after);
        entry.ending = w.ending;
        entry.deviceIdBefore = ValueOf(was, FindParameter("DeviceID"));
        // A write that saved nothing leaves the device with its old number. If that holds for the
        // failed write from 102 to 104, the entry shows 102 on both sides, though its changes
        // still list 104.
        entry.deviceIdAfter = SavedNothing(w.ending) ? entry.deviceIdBefore : ValueOf(is, FindParameter("DeviceID"));
        entry.changes = ChangesBetween(was, is);
        entry.detail = w.detail;
        entry.writtenCrc32 = BlockCrc32Text(after);
        entry.file = w.file;
        index << HistoryIndex::Line(entry);
    }
}

void KeepAMorning(const std::filesystem::path& folder)
{
    const auto id = [](std::uint32_t v) { return [v](Configuracao& c) { c.DeviceID = v; }; };
    const auto idAndStation = [](std::uint32_t v, std::uint8_t station) {
        return [v, station](Configuracao& c) {
            c.DeviceID = v;
            c.StationAddress = station;
        };
    };
    // The rows run from oldest to newest and fit together: at 10:30 the device becomes 103 with
    // station 6, at 10:41 the station goes to 9, the undo at 10:52 brings back 6, and the last
    // write starts from there.
    Keep(folder,
         {
             { "2026-12-15 09:12:40", "2026-12-15_091240_KV38T-B_DeviceID4194303.json", "kv38t commission", "COM4",
               "KV38T-B", id(4194303), id(101), WriteEnding::Saved, "reiniciado" },
             { "2026-12-15 09:13:55", "2026-12-15_091355_KV38T-B_DeviceID4194303.json", "kv38t commission", "COM4",
               "KV38T-B", id(4194303), id(102), WriteEnding::Saved, "reiniciado" },
             { "2026-12-15 10:30:12", "2026-12-15_103012_KV38T-B_DeviceID1234.json", "KV38T2xxConfig", "COM3",
               "KV38T-B", id(1234), idAndStation(103, 6), WriteEnding::Saved, "reiniciado" },
             { "2026-12-15 10:41:07", "2026-12-15_104107_KV38T-B_DeviceID103.json", "kv38t set", "COM3", "KV38T-B",
               idAndStation(103, 6), idAndStation(103, 9), WriteEnding::Saved, "sem reinício" },
             { "2026-12-15 10:52:40", "2026-12-15_105240_KV38T-B_DeviceID103.json", "KV38T2xxHistorico desfazer",
               "COM3", "KV38T-B", idAndStation(103, 9), idAndStation(103, 6), WriteEnding::Saved, "reiniciado" },
             { "2026-12-15 10:58:20", "2026-12-15_105820_KV38T-B_DeviceID102.json", "kv38t set", "COM4", "KV38T-B",
               id(102), id(104), WriteEnding::Failed,
               "Erro gravando configurações! Causa: nenhuma resposta em 500 ms à gravação do endereço 128" },
             { "2026-12-15 11:05:02", "2026-12-15_110502_KV38T-M_EnderecoModbus17.json", "KV38T2xxConfig", "COM5",
               "KV38T-M", [](Configuracao&) {},
               [](Configuracao& c) {
                   c.EnderecoModbus = 18;
                   c.BaudrateModbus = 38400;
               },
               WriteEnding::Saved, "reiniciado" },
             { nullptr, nullptr, nullptr, nullptr, nullptr, {}, {}, WriteEnding::Saved, nullptr },
             { "2026-12-15 11:20:31", "2026-12-15_112031_KV38T-B_DeviceID103.json", "kv38t set", "COM3", "KV38T-B",
               idAndStation(103, 6),
               [](Configuracao& c) {
                   c.DeviceID = 103;
                   c.StationAddress = 7;
                   c.Baudrate = 19200;
               },
               WriteEnding::Saved, "sem reinício" },
         });
}

void WaitForReading(const HistoryWindow& window)
{
    // Both conditions are needed: before the first reading has begun none is under way, and a
    // finished one may be followed by another still running.
    while (window.Readings() == 0 || window.ReadingUnderWay())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

}

QImage HistoryWindowShot(const std::filesystem::path& folder)
{
    KeepAMorning(folder);
    HistoryWindow window(folder);
    window.show();
    WaitForReading(window);
    return GrabWindow(&window);
}

QImage PortQuestionShot(const std::filesystem::path& folder)
{
    // No samples are written here: the newest write in the folder is the one whose undo is asked
    // about.
    HistoryWindow window(folder);
    window.show();
    WaitForReading(window);
    // Desfazer on the newest write: its port question, as the window asks it.
    QImage image;
    // Set before the click, because the question is modal and click() does not return until it is
    // closed; the timer fires inside the question's own event loop. If no question is open by
    // then, the image stays null.
    QTimer::singleShot(100, &window, [&] {
        if (auto* question = qobject_cast<PortQuestion*>(QApplication::activeModalWidget())) {
            // The write's port is not on this computer: a port picked, as
            // the person would, the adapter a technician's computer lists
            // where this one lists none.
            if (auto* picker = question->findChild<PortPicker*>(); picker && picker->currentIndex() < 0) {
                if (picker->count() == 0)
                    picker->addItem(QStringLiteral("/dev/ttyUSB0"));
                picker->setCurrentIndex(0);
            }
            image = question->grab().toImage();
            // Declining closes the question after the grab and lets click() return.
            question->reject();
        }
    });
    window.UndoButton()->click();
    return image;
}
