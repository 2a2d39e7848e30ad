/*
 * Turns history rows, each an entry or a damaged line, into what a table shows, and decides which
 * of them a filter holds. KeyChangeOf works out a write's key before and after; the key column and
 * the numeric filter both use it, so a number shown there can also be searched for.
 * HistoryTableModel keeps the rows last given to SetRows and builds texts, tips, colours and icons
 * when data is asked for them. RowKey identifies a row by its contents, not its position.
 */
#include "HistoryRows.h"

#include "config/Parameter.h"
#include "config/ParameterValue.h"
#include "history/HistoryFileName.h"
#include "history/HistoryIndex.h"
#include "text/PrintableText.h"

#include <QApplication>
#include <QColor>
#include <QStyle>

#include <algorithm>

namespace {

QString Text(const std::string& text)
{
    return QString::fromStdString(Printable(text));
}

QString Number(const std::optional<std::uint32_t>& value)
{
    return value ? QString::number(*value) : QStringLiteral("?");
}

QString KeyText(const HistoryEntry& entry)
{
    const KeyChange key = KeyChangeOf(entry);
    QString text = QString::fromUtf8(key.parameter->label.data(), static_cast<qsizetype>(key.parameter->label.size()))
        + u' ' + Number(key.before);
    // An unknown before differs from a known after: 5 and 7 give "5 → 7", nothing and 7 give "? →
    // 7", while 5 and 5, or 5 and nothing, give just "5".
    if (key.after && key.after != key.before)
        text += QStringLiteral(" → ") + Number(key.after);
    return text;
}

QString EntryText(const HistoryEntry& entry, int column)
{
    switch (column) {
    case HistoryTableModel::When:
        return Text(entry.when);
    case HistoryTableModel::Program:
        return Text(entry.program);
    case HistoryTableModel::Port:
        return Text(entry.port);
    case HistoryTableModel::Model:
        return Text(entry.identity.Modelo);
    case HistoryTableModel::Key:
        return KeyText(entry);
    case HistoryTableModel::Changes:
        return Text(HistoryIndex::ChangesTextOf(entry));
    case HistoryTableModel::Result:
        return QString::fromUtf8(HistoryWord(entry.ending));
    }
    return {};
}

QString DamagedText(const DamagedLine& line, int column)
{
    switch (column) {
    case HistoryTableModel::When:
        return QStringLiteral("—");
    case HistoryTableModel::Changes:
        return Text(line.start);
    case HistoryTableModel::Result:
        return line.cutLast ? QStringLiteral("linha cortada") : QStringLiteral("linha danificada");
    }
    // The other columns stay empty, since a damaged line has no separate fields to fill them from.
    return {};
}

QString DamagedTip(const DamagedLine& line)
{
    if (line.cutLast)
        return QStringLiteral("A última linha do índice está cortada: um programa parou no meio dela. A próxima "
                              "gravação a põe de lado em historico.csv.cortada.");
    return QStringLiteral("Esta linha do índice não é de uma gravação: foi escrita ou mudada à mão, ou se estragou. "
                          "As outras linhas valem como estão.");
}

}

// Works in steps whose order matters: the recorded values first, then the file name for a before
// still unknown, then the ending, which overrides the after. KeyOf must give a parameter for
// whatever Modelo holds, as it is dereferenced unchecked.
KeyChange KeyChangeOf(const HistoryEntry& entry)
{
    KeyChange key;
    key.parameter = KeyOf(entry.identity.Modelo);
    const auto changed = std::find_if(entry.changes.begin(), entry.changes.end(),
                                      [&](const ParameterChange& c) { return c.name == key.parameter->name; });
    // A DeviceID comes from the entry's own two fields, even where the list of changes names it;
    // another key comes from that list.
    if (key.parameter->field == Campo::DeviceID) {
        key.before = entry.deviceIdBefore;
        key.after = entry.deviceIdAfter;
    } else if (changed != entry.changes.end()) {
        key.before = changed->before;
        key.after = changed->after;
    }
    // The kept file's name tells the key the block held.
    if (!key.before)
        if (const auto told = ReadHistoryFileName(entry.file))
            key.before = told->key;
    // A key that is not among the changes stayed as it was: 12 told by the file name gives 12
    // after as well.
    if (changed == entry.changes.end() && key.parameter->field != Campo::DeviceID)
        key.after = key.before;
    // The change was recorded but not saved: 5 to 7 becomes 5 to 5, and KeyText shows only the 5.
    if (SavedNothing(entry.ending))
        key.after = key.before;
    // Whether the new key arrived is unknown, so after is emptied. This stays last, or the steps
    // above would fill it in again.
    if (entry.ending == WriteEnding::Unfinished)
        key.after.reset();
    return key;
}

bool RowMatches(const HistoryEntry& entry, const QString& filter)
{
    const QString wanted = filter.trimmed();
    if (wanted.isEmpty())
        return true;
    bool number = false;
    const std::uint32_t value = wanted.toUInt(&number);
    // A filter that is wholly an unsigned number is compared with the keys alone: "12" finds key
    // 12, but neither key 112 nor a port with 12 in its name. "-1" or a number too large for 32
    // bits fails to convert and is searched as text.
    if (number) {
        const KeyChange key = KeyChangeOf(entry);
        // An empty value equals no number, so a filter of 0 does not find entries whose keys are
        // unknown.
        for (const auto& held : { entry.deviceIdBefore, entry.deviceIdAfter, key.before, key.after })
            if (held == value)
                return true;
        return false;
    }
    // The search runs over the stored text, not the escaped form that the table shows; detail is
    // shown only in the tip, yet is searched too.
    for (const std::string* text : { &entry.port, &entry.program, &entry.identity.Modelo, &entry.when, &entry.detail })
        if (QString::fromStdString(*text).contains(wanted, Qt::CaseInsensitive))
            return true;
    return false;
}

bool RowMatches(const DamagedLine& line, const QString& filter)
{
    const QString wanted = filter.trimmed();
    // Here a number is plain text as well: "12" finds a line whose start contains "112".
    return wanted.isEmpty() || QString::fromStdString(line.start).contains(wanted, Qt::CaseInsensitive);
}

QString RowKey(const HistoryRow& row)
{
    // The leading mark and cutLast set damaged lines apart from entries and a cut line from
    // another with the same start.
    if (row.damaged)
        return QStringLiteral("!") + QString::number(row.damaged->cutLast) + QString::fromStdString(row.damaged->start);
    const HistoryEntry& e = *row.entry;
    // The separator keeps neighbouring fields from running together: "ab" and "c" would otherwise
    // equal "a" and "bc". Entries alike in all five fields share a key.
    return QString::fromStdString(e.when + '\x1F' + e.program + '\x1F' + e.port + '\x1F' + e.file + '\x1F'
                                  + HistoryWord(e.ending));
}

void HistoryTableModel::SetRows(std::vector<HistoryRow> rows)
{
    // The reset brackets the swap, so views drop their old indexes; a view's selection goes with
    // them.
    beginResetModel();
    rows_ = std::move(rows);
    endResetModel();
}

void HistoryTableModel::SetFont(const QFont& font)
{
    // Only the italic copy is kept, for data to return; no change is signalled to views here.
    savedNothingFont_ = font;
    savedNothingFont_.setItalic(true);
}

int HistoryTableModel::rowCount(const QModelIndex& parent) const
{
    // The table is flat: a valid parent is a cell, and cells have no children.
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int HistoryTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : Columns;
}

QVariant HistoryTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    // A row that is not damaged must hold an entry, as the cases below dereference it on that
    // ground.
    const HistoryRow& row = rows_[static_cast<std::size_t>(index.row())];
    switch (role) {
    case Qt::DisplayRole:
        return row.damaged ? DamagedText(*row.damaged, index.column()) : EntryText(*row.entry, index.column());
    case Qt::ToolTipRole:
        if (row.damaged)
            return DamagedTip(*row.damaged);
        // The missing file comes before the detail, so such a row's tip does not show its detail.
        if (row.fileMissing)
            return QStringLiteral("O arquivo com o que o equipamento tinha antes não está na pasta do histórico: "
                                  "esta gravação não pode ser desfeita.");
        return row.entry->detail.empty() ? QVariant() : QVariant(Text(row.entry->detail));
    case Qt::ForegroundRole:
        if (row.damaged)
            return QColor(Qt::darkRed);
        if (SavedNothing(row.entry->ending))
            return QColor(Qt::darkGray);
        return {};
    case Qt::FontRole:
        // Damaged rows have no entry, hence the test before the ending is read.
        if (row.entry && SavedNothing(row.entry->ending))
            return savedNothingFont_;
        return {};
    case Qt::DecorationRole:
        // The icon goes in one column only, or each cell of the row would carry it.
        if (index.column() == When && (row.damaged || row.fileMissing))
            return QApplication::style()->standardIcon(QStyle::SP_MessageBoxWarning);
        return {};
    default:
        return {};
    }
}

QVariant HistoryTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case When:
        return QStringLiteral("Quando");
    case Program:
        return QStringLiteral("Programa");
    case Port:
        return QStringLiteral("Porta");
    case Model:
        return QStringLiteral("Modelo");
    case Key:
        return QStringLiteral("DeviceID / Endereço");
    case Changes:
        return QStringLiteral("Alterações");
    case Result:
        return QStringLiteral("Resultado");
    }
    return {};
}
