#pragma once

#include "history/HistoryEntry.h"
#include "history/HistoryListing.h"

#include <QAbstractTableModel>
#include <QFont>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

struct Parameter;

// A row of the history window's list: a write, or a damaged line of the
// index in its place.
struct HistoryRow {
    std::optional<HistoryEntry> entry;
    std::optional<DamagedLine> damaged;
    // The write's kept block had no file when the list was read.
    bool fileMissing = false;
};

// The key a write found and left on its device: the DeviceID of a KV38T-B
// from the index, the address of a KV38T-M from its changes or its kept
// file's name. after is none where the write left nothing known.
struct KeyChange {
    const Parameter* parameter = nullptr;
    std::optional<std::uint32_t> before;
    std::optional<std::uint32_t> after;
};
KeyChange KeyChangeOf(const HistoryEntry& entry);

// Whether the write's row holds the filter's text: a whole number as the
// DeviceID or address before or after, and nothing else; any other text,
// regardless of case, within the port, the program, the model, the time or
// the detail. An empty filter holds every row.
bool RowMatches(const HistoryEntry& entry, const QString& filter);
// The same for a damaged line: within its text.
bool RowMatches(const DamagedLine& line, const QString& filter);

// A text that names the row across readings of the list, to keep it
// selected.
QString RowKey(const HistoryRow& row);

// The history window's list: quando, programa, porta, modelo, the key
// before and after, alterações and resultado; a write that saved nothing
// greyed and in italics, a damaged line in red, the detail as the tip.
class HistoryTableModel final : public QAbstractTableModel {
public:
    enum Column { When, Program, Port, Model, Key, Changes, Result, Columns };

    using QAbstractTableModel::QAbstractTableModel;

    void SetRows(std::vector<HistoryRow> rows);
    // The list's own font, of which a write that saved nothing gets the
    // italics.
    void SetFont(const QFont& font);
    const std::vector<HistoryRow>& Rows() const { return rows_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    std::vector<HistoryRow> rows_;
    QFont savedNothingFont_;
};
