/*
 * Shows the kept writes in a filterable table and keeps it in step with the folder on disk. The
 * poll timer and the file watcher both lead to LookForChanges, which compares a signature of the
 * index and folder and asks Reload for a new HistoryReading. Its snapshot comes back to Apply,
 * which refills the model, the notice and the summary and then runs Selected to judge the current
 * row. UpdateButtons turns that judgement, busy_ and unwritable_ into enabled buttons. Undo and
 * Restore both go through Run, which holds busy_ while the device is written. One reading exists
 * at a time, and requests made meanwhile are folded into a single one after it.
 */
#include "HistoryWindow.h"

#include "HistoryReading.h"
#include "backup/BackupFormat.h"
#include "files/AtomicFile.h"
#include "files/FileError.h"
#include "files/FilePaths.h"
#include "history/History.h"
#include "history/IndexFiles.h"
#include "history/UndoChoice.h"
#include "messages/FileErrorText.h"
#include "messages/SystemErrorWords.h"
#include "text/PrintableText.h"
#include "ui/FormProgresso.h"
#include "ui/widgets/ErrorBox.h"

#include <QCloseEvent>
#include <QDesktopServices>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QStandardPaths>
#include <QStyle>
#include <QTableView>
#include <QUrl>
#include <QVBoxLayout>

namespace {

namespace fs = std::filesystem;

// How often the files are looked at where the watcher says nothing (a
// network folder, a file replaced by another, a folder made later).
constexpr int PollMs = 1000;
// While a write could not be kept: every few polls, whether it can now.
constexpr int PollsPerCheck = 3;
// Each keystroke restarts this wait, so "4194303" typed with less than 250 ms between keys leads
// to one reading, not seven.
constexpr int FilterPauseMs = 250;

// Text from the index, file names and system errors goes through Printable on its way to a label;
// the port handed to the writer in Run is converted without it, since it is used and not shown.
QString Text(const std::string& text)
{
    return QString::fromStdString(Printable(text));
}

// Gives up to three lines, one for each kind of note, and an empty string where there is nothing
// to tell; Apply relies on the empty string to leave the notes out of the notice.
QString NotesText(const HistoryIndex::Notes& notes, const fs::path& folder)
{
    QString text;
    // The line break goes before a line that has another above it, so the text neither starts nor
    // ends with one, whichever notes are present.
    const auto add = [&](const QString& line) { text += (text.isEmpty() ? QString() : QStringLiteral("\n")) + line; };
    if (notes.unreadable > 0)
        add(QString::number(notes.unreadable)
            + QStringLiteral(" linha(s) do índice não são de uma gravação: aparecem na lista como danificadas, no seu "
                             "lugar, e as outras valem como estão."));
    if (notes.cutLast)
        add(QStringLiteral("A última linha do índice está cortada (um programa parou no meio dela); a próxima "
                           "gravação a põe de lado em ")
            + ShownPath(folder / IndexFiles::CutLines) + u'.');
    if (notes.refusedFiles > 0)
        add(QString::number(notes.refusedFiles)
            + QStringLiteral(" linha(s) do índice dão como arquivo algo que não é um nome de arquivo da pasta; esse "
                             "arquivo é ignorado, e essas gravações não podem ser desfeitas."));
    return text;
}

}

// Members are built in the order the header declares them: folder_ and progress_ must stay above
// writeBack_, which is given both. From the first initializer on, the path is in folder_, and the
// parameter it was moved from must not be read again.
HistoryWindow::HistoryWindow(std::filesystem::path folder, QWidget* parent)
    : QWidget(parent)
    , folder_(std::move(folder))
    , model_(this)
    , notice_(new QLabel(this))
    , filter_(new QLineEdit(this))
    , table_(new QTableView(this))
    , details_(new QLabel(this))
    , summary_(new QLabel(this))
    , status_(new QLabel(this))
    , undo_(new QPushButton(QStringLiteral("&Desfazer..."), this))
    , restore_(new QPushButton(QStringLiteral("&Restaurar de arquivo..."), this))
    , save_(new QPushButton(QStringLiteral("&Salvar como backup..."), this))
    , openFolder_(new QPushButton(QStringLiteral("Abrir &pasta"), this))
    , progress_(std::make_unique<TfrmProgresso>(this))
    , writeBack_(*this, *progress_, folder_, [this](const QString& said) { status_->setText(said); })
{
    setWindowTitle(QStringLiteral("Histórico de configurações"));
    // Set before anything is measured: the row height, the column widths and the model's italic
    // font below are all taken from the window's font.
    setFont(QFont(QStringLiteral("Tahoma"), 8));

    notice_->setWordWrap(true);
    // The notice holds paths and error texts, which plain text shows character by character
    // instead of reading parts of them as markup.
    notice_->setTextFormat(Qt::PlainText);
    notice_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QPalette warning = notice_->palette();
    warning.setColor(QPalette::WindowText, Qt::darkRed);
    notice_->setPalette(warning);
    notice_->hide();

    auto* filterLabel = new QLabel(QStringLiteral("&Filtro:"), this);
    filterLabel->setBuddy(filter_);
    filter_->setPlaceholderText(QStringLiteral("DeviceID, endereço, porta, programa ou texto do detalhe"));
    filter_->setClearButtonEnabled(true);

    model_.SetFont(font());
    table_->setModel(&model_);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setAlternatingRowColors(true);
    table_->setWordWrap(false);
    table_->verticalHeader()->hide();
    table_->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    // What changed takes the room the window is given.
    table_->horizontalHeader()->setSectionResizeMode(HistoryTableModel::Changes, QHeaderView::Stretch);
    table_->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    const QFontMetrics metrics = fontMetrics();
    // Room for a small icon beside the text, added to the first column alone.
    const int iconRoom = style()->pixelMetric(QStyle::PM_SmallIconSize) + 12;
    // The widths come from sample texts in the current font, not from fixed pixel counts, so they
    // hold at other screen scalings. A longer value to be shown in a column needs a longer sample
    // here.
    table_->setColumnWidth(HistoryTableModel::When,
                           metrics.horizontalAdvance(QStringLiteral("2026-12-15 10:41:07")) + iconRoom);
    table_->setColumnWidth(HistoryTableModel::Program,
                           metrics.horizontalAdvance(QStringLiteral("KV38T2xxHistorico restaurar")) + 12);
    table_->setColumnWidth(HistoryTableModel::Port, metrics.horizontalAdvance(QStringLiteral("/dev/ttyUSB0")) + 12);
    table_->setColumnWidth(HistoryTableModel::Model, metrics.horizontalAdvance(QStringLiteral("KV38T-B")) + 16);
    table_->setColumnWidth(HistoryTableModel::Key,
                           metrics.horizontalAdvance(QStringLiteral("DeviceID 4194303 → 4194303")) + 12);
    table_->setColumnWidth(HistoryTableModel::Result,
                           metrics.horizontalAdvance(QStringLiteral("salvo-reinicio-nao-confirmado")) + 12);

    details_->setWordWrap(true);
    details_->setTextFormat(Qt::PlainText);
    details_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Four lines are kept free even for a short text, so that moving between rows seldom shifts
    // the table above.
    details_->setMinimumHeight(metrics.height() * 4);
    details_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    summary_->setTextFormat(Qt::PlainText);
    status_->setTextFormat(Qt::PlainText);

    undo_->setIcon(style()->standardIcon(QStyle::SP_ArrowBack));
    restore_->setIcon(style()->standardIcon(QStyle::SP_DialogOpenButton));
    save_->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
    openFolder_->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));

    auto* filterRow = new QHBoxLayout;
    filterRow->addWidget(filterLabel);
    filterRow->addWidget(filter_, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(openFolder_);
    buttons->addStretch(1);
    buttons->addWidget(save_);
    buttons->addWidget(restore_);
    buttons->addWidget(undo_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(notice_);
    layout->addLayout(filterRow);
    layout->addWidget(table_, 1);
    layout->addWidget(summary_);
    layout->addWidget(details_);
    layout->addWidget(status_);
    layout->addLayout(buttons);
    setTabOrder(table_, filter_);
    // A minimum of its own, which the layout then leaves alone: the notice
    // and the details wrap their changing texts, and would otherwise move
    // the window's minimum with every reading and every row chosen.
    setMinimumSize(640, 400);
    resize(1100, 540);

    // setModel gives the table a new selection model, so this connection has to come after it; one
    // made earlier would listen to the wrong object.
    connect(table_->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &HistoryWindow::Selected);
    connect(undo_, &QPushButton::clicked, this, &HistoryWindow::Undo);
    connect(restore_, &QPushButton::clicked, this, &HistoryWindow::Restore);
    connect(save_, &QPushButton::clicked, this, &HistoryWindow::SaveAsBackup);
    connect(openFolder_, &QPushButton::clicked, this, &HistoryWindow::OpenFolder);
    filterTyped_.setSingleShot(true);
    filterTyped_.setInterval(FilterPauseMs);
    // Starting a running timer begins its interval anew, which is what makes the reading wait for
    // a pause in the typing.
    connect(filter_, &QLineEdit::textChanged, this, [this] { filterTyped_.start(); });
    connect(&filterTyped_, &QTimer::timeout, this, [this] { Reload(false); });
    connect(&watcher_, &QFileSystemWatcher::directoryChanged, this, &HistoryWindow::LookForChanges);
    connect(&watcher_, &QFileSystemWatcher::fileChanged, this, &HistoryWindow::LookForChanges);
    poll_.setInterval(PollMs);
    connect(&poll_, &QTimer::timeout, this, &HistoryWindow::LookForChanges);
    poll_.start();

    UpdateButtons();
    // The signature is taken before the reading starts. A write that lands while the files are
    // being read then differs from seen_ at the next look and brings another reading; taken
    // afterwards, it could hide that write.
    seen_ = Look();
    Reload(true);
}

// Defined here, where HistoryReading and TfrmProgresso are complete types: the header only
// declares them, and unique_ptr needs the full type to delete what it holds.
HistoryWindow::~HistoryWindow() = default;

// Failures are part of the answer rather than errors: a missing index leaves indexSize empty,
// which differs from an index of 0 bytes, so its creation and its removal both count as changes.
HistoryWindow::Signature HistoryWindow::Look() const
{
    Signature signature;
    std::error_code error;
    const fs::path index = folder_ / IndexFiles::Index;
    const auto size = fs::file_size(index, error);
    if (!error) {
        signature.indexSize = size;
        signature.indexTime = fs::last_write_time(index, error);
    }
    signature.folderTime = fs::last_write_time(folder_, error);
    return signature;
}

void HistoryWindow::Reload(bool checkWritable)
{
    // Requests made during a reading collapse into one. Reload(true) followed by Reload(false)
    // leaves pendingCheck_ true, so the single reading that follows still checks whether the
    // history can be written.
    if (reading_) {
        pending_ = true;
        pendingCheck_ = pendingCheck_ || checkWritable;
        return;
    }
    // The count starts over with each check, whoever asked for it, so LookForChanges does not ask
    // again right behind it.
    if (checkWritable)
        pollsSinceCheck_ = 0;
    // The filter is taken as it stands now; text typed later reaches the list through the typing
    // timer and a further reading.
    reading_ = std::make_unique<HistoryReading>(folder_, filter_->text(), checkWritable,
                                                [this](HistorySnapshot& snapshot) { Apply(snapshot); });
}

// Called once after each Apply and again at each look at the files, so a reading that had not
// quite finished the first time is cleared at a later poll. Calling it with no reading, or one
// still at work, does nothing.
void HistoryWindow::ReadingEnded()
{
    if (!reading_ || !reading_->Finished())
        return;
    // The old reading must be gone before Reload is called, or Reload would find it and only mark
    // the request as pending again.
    reading_.reset();
    if (pending_) {
        const bool check = pendingCheck_;
        pending_ = false;
        pendingCheck_ = false;
        Reload(check);
    }
}

void HistoryWindow::Apply(HistorySnapshot& snapshot)
{
    // The key is copied out before SetRows, because the pointer leads into the rows that are about
    // to be replaced.
    const HistoryRow* selected = SelectedRow();
    const QString selectedKey = selected ? RowKey(*selected) : QString();
    model_.SetRows(std::move(snapshot.rows));
    // The newest row where none was chosen yet.
    int row = selectedKey.isEmpty() ? 0 : -1;
    // Looks for the former row by key, since new writes shift the row numbers. If the key is no
    // longer listed, row stays -1 and no row is chosen here; with nothing chosen before, row is 0,
    // and the check against rowCount covers an empty list.
    for (std::size_t i = 0; !selectedKey.isEmpty() && i < model_.Rows().size(); ++i)
        if (RowKey(model_.Rows()[i]) == selectedKey)
            row = static_cast<int>(i);
    if (row >= 0 && row < model_.rowCount())
        table_->selectionModel()->setCurrentIndex(model_.index(row, 0),
                                                  QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    ++readings_;

    unreadable_ = snapshot.unreadable;
    // A reading without the check says nothing about writing, so the last answer stands;
    // overwriting it would enable Undo and Restore on no evidence.
    if (snapshot.writableChecked) {
        unwritable_ = snapshot.unwritable;
        inUse_ = snapshot.inUse;
    }
    notes_ = NotesText(snapshot.notes, folder_);
    // The parts are joined in a fixed order, the failure to read first, then the failure to write,
    // then the notes on the index; with none of them the label is hidden and takes no room.
    QString notice;
    if (unreadable_)
        notice = QStringLiteral("O histórico em ") + ShownPath(folder_) + QStringLiteral(" não pode ser lido: ")
            + *unreadable_ + u'.';
    if (unwritable_)
        notice += (notice.isEmpty() ? QString() : QStringLiteral("\n"))
            + (inUse_ ? QStringLiteral("O índice ") + ShownPath(folder_ / IndexFiles::Index) + QStringLiteral(" está ")
                       + *unwritable_
                       + QStringLiteral(": a lista o mostra, mas Desfazer e Restaurar de arquivo esperam que ele seja "
                                        "fechado, para guardar a linha da gravação. Feche-o no programa que o tem "
                                        "aberto (uma planilha, por exemplo).")
                      : QStringLiteral("O histórico em ") + ShownPath(folder_)
                       + QStringLiteral(" não pode ser escrito: ") + *unwritable_
                       + QStringLiteral(". A lista mostra o que pode ser lido; Desfazer e Restaurar de arquivo ficam "
                                        "desligados, porque guardam no histórico o que o equipamento tem antes de "
                                        "gravar."));
    if (!notes_.isEmpty())
        notice += (notice.isEmpty() ? QString() : QStringLiteral("\n")) + notes_;
    notice_->setText(notice);
    notice_->setVisible(!notice.isEmpty());

    QString summary = QString::number(snapshot.count)
        + (filter_->text().trimmed().isEmpty() ? QStringLiteral(" gravação(ões) no histórico em ")
                                               : QStringLiteral(" gravação(ões) com o filtro no histórico em "))
        + ShownPath(folder_) + u'.';
    // The count can be larger than the number of rows shown, and this sentence explains the
    // difference.
    if (snapshot.more)
        summary += QStringLiteral(" A lista mostra as ") + QString::number(HistoryReading::RowLimit)
            + QStringLiteral(" mais novas; o filtro acha as outras.");
    summary_->setText(summary);
    // Called directly and not left to the selection's signal: the kept file or the right to write
    // may have changed while the current row stayed the same.
    Selected();
    // The reading ends once this hand-over is over.
    QTimer::singleShot(0, this, &HistoryWindow::ReadingEnded);
}

// Serves three signals, the watcher's two and the poll's, so it must be cheap when nothing has
// changed and may run several times for one write.
void HistoryWindow::LookForChanges()
{
    ReadingEnded();
    std::error_code error;
    const QString folder = QString::fromStdString(PathText(folder_));
    // QFileSystemWatcher drops a path once it is removed or renamed, and cannot take one that does
    // not exist. Both paths are therefore offered again at each look, when they exist and are not
    // being watched.
    if (fs::is_directory(folder_, error) && !watcher_.directories().contains(folder))
        watcher_.addPath(folder);
    const QString index = QString::fromStdString(PathText(folder_ / IndexFiles::Index));
    if (fs::exists(folder_ / IndexFiles::Index, error) && !watcher_.files().contains(index))
        watcher_.addPath(index);
    // The count grows only while unwritable_ is set. From 0, the third look makes it 3 and asks
    // for a check, about three seconds on the poll alone; looks from the watcher count too.
    const bool check = unwritable_ && ++pollsSinceCheck_ >= PollsPerCheck;
    const Signature now = Look();
    // A due check goes on even with an unchanged signature, since a program letting go of the
    // index need not alter its size or time.
    if (now == seen_ && !check)
        return;
    seen_ = now;
    Reload(check);
}

// Returns null where no row is current. The pointer leads into the model's own rows and is good
// only until the next SetRows, so callers that open a dialog or start a write copy the entry
// first.
const HistoryRow* HistoryWindow::SelectedRow() const
{
    const QModelIndex current = table_->selectionModel()->currentIndex();
    if (!current.isValid() || current.row() >= model_.rowCount())
        return nullptr;
    return &model_.Rows()[static_cast<std::size_t>(current.row())];
}

// Works out the state of the current row from nothing each time: keptReadable_ tells whether its
// block can be saved, notUndoable_ why it cannot be undone. Each way out ends in UpdateButtons, so
// the buttons never reflect the row before.
void HistoryWindow::Selected()
{
    notUndoable_.clear();
    keptReadable_ = false;
    const HistoryRow* row = SelectedRow();
    if (!row) {
        details_->clear();
        UpdateButtons();
        return;
    }
    // A damaged line has no entry to read. keptReadable_ stays false and notUndoable_ gets its
    // reason, which turns off Undo and Salvar como backup; Restore does not depend on the row.
    if (row->damaged) {
        details_->setText(model_.data(model_.index(table_->currentIndex().row(), 0), Qt::ToolTipRole).toString()
                          + QStringLiteral("\nO que a linha tem: ") + Text(row->damaged->start));
        notUndoable_ = QStringLiteral("uma linha danificada não é uma gravação");
        UpdateButtons();
        return;
    }
    // A row holds either an entry or a damaged line, so past the branch above the entry is there.
    const HistoryEntry& entry = *row->entry;
    // An unfinished write has no line in the index, so only its time is told; program, port, model
    // and result are left out.
    QString text = entry.ending == WriteEnding::Unfinished
        ? QStringLiteral("Gravação de ") + Text(entry.when) + QStringLiteral(", sem registro no índice.")
        : QStringLiteral("Gravação de ") + Text(entry.when) + QStringLiteral(" por ") + Text(entry.program)
            + QStringLiteral(" em ") + Text(entry.port) + QStringLiteral(" (") + Text(entry.identity.Modelo)
            + QStringLiteral("): ") + QString::fromUtf8(HistoryWord(entry.ending))
            + (entry.detail.empty() ? QString() : QStringLiteral(", ") + Text(entry.detail)) + u'.';
    // A refused name comes before the ordinary one and is shown in quotes as the index has it, not
    // as a path in the folder.
    const std::string file = entry.refusedFile.value_or(entry.file);
    text += QStringLiteral("\nO que o equipamento tinha antes: ")
        + (entry.refusedFile ? QStringLiteral("\"") + Text(file) + QStringLiteral("\", que não é um arquivo da pasta")
                             : ShownPath(folder_ / PathFromUtf8(file)));
    // The block itself is thrown away here; what counts is whether reading it is refused.
    // SaveAsBackup reads it again when it is needed.
    try {
        History(folder_).KeptBlock(entry);
        keptReadable_ = true;
    } catch (const BackupRefused& e) {
        notUndoable_ = BackupProblemText(folder_ / PathFromUtf8(file), e);
    }
    // Puts the write into the form UndoRefusalText takes. A kind still at NoWrite below means that
    // the write's ending gives no reason against undoing it.
    UndoChoice own;
    own.write = entry;
    if (SavedNothing(entry.ending))
        own.kind = UndoChoice::Kind::SavedNothing;
    else if (entry.ending == WriteEnding::Unfinished)
        own.kind = UndoChoice::Kind::Unrecorded;
    // An ending that rules out undo is told first, with the hint about Restaurar de arquivo only
    // for an unrecorded write whose block can be read. Otherwise an unreadable block is the reason
    // given, and a write that can be undone gets no extra line.
    if (own.kind != UndoChoice::Kind::NoWrite)
        text += QStringLiteral("\n") + Text(UndoRefusalText(own, folder_, entry.identity, std::nullopt))
            + (own.kind == UndoChoice::Kind::Unrecorded && keptReadable_
                   ? QStringLiteral("; para voltar ao que ele tinha antes dela, grave o arquivo dela com Restaurar de "
                                    "arquivo....")
                   : QStringLiteral("."));
    else if (!keptReadable_)
        text += QStringLiteral("\nEsta gravação não pode ser desfeita: ") + notUndoable_
            + QStringLiteral(". Se tiver outro backup deste equipamento, grave-o com Restaurar de arquivo....");
    // Keeps a reason already found by the reading of the block. Without this, an unfinished write
    // with a readable block would have an empty notUndoable_ and Undo would be enabled; as it is,
    // it can be saved but not undone.
    if (own.kind != UndoChoice::Kind::NoWrite && notUndoable_.isEmpty())
        notUndoable_ = QStringLiteral("esta gravação não deixou o que desfazer");
    details_->setText(text);
    UpdateButtons();
}

// An empty unwritable_ counts as writable, also before the first check has answered. Restore needs
// no row, and saving does not ask for a writable history, since the copy goes where the user
// chooses.
void HistoryWindow::UpdateButtons()
{
    const bool busy = busy_;
    const bool writable = !unwritable_;
    const HistoryRow* row = SelectedRow();
    undo_->setEnabled(!busy && writable && row && row->entry && notUndoable_.isEmpty());
    restore_->setEnabled(!busy && writable);
    save_->setEnabled(!busy && row && row->entry && keptReadable_);
}

// Suggests a port and runs the write to its end. An undo takes the port of the write being undone;
// a restore takes the last port used here, or failing that the chosen row's, so with no last port
// and a row written on /dev/ttyUSB0, that one is suggested.
void HistoryWindow::Run(const WriteBackSource& source)
{
    const HistoryRow* row = SelectedRow();
    QString port = writeBack_.LastPort();
    if (source.write)
        port = QString::fromStdString(source.write->port);
    else if (port.isEmpty() && row && row->entry)
        port = QString::fromStdString(row->entry->port);
    // Events still reach the window during the write, and closeEvent reads this flag to put the
    // closing off; the buttons are turned off so that no second write can start from them.
    busy_ = true;
    UpdateButtons();
    writeBack_.Run(source, port);
    busy_ = false;
    UpdateButtons();
    Reload(false);
    // Closes the window if that was asked for during the write. The call is queued so that Run and
    // the click that led to it return first.
    if (closeWhenDone_)
        QTimer::singleShot(0, this, &QWidget::close);
}

void HistoryWindow::Undo()
{
    const HistoryRow* row = SelectedRow();
    if (!row || !row->entry)
        return;
    // A copy, because a reading applied during the write replaces the rows that the pointer leads
    // into.
    const HistoryEntry write = *row->entry;
    Run({ write, std::nullopt, {} });
}

// Opens in the history folder, so that kept files are at hand, but takes a file from anywhere.
void HistoryWindow::Restore()
{
    QFileDialog dialog(this, QStringLiteral("Restaurar de arquivo"), QString::fromStdString(PathText(folder_)),
                       QStringLiteral("Backups (*.json);;Todos os arquivos (*)"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const fs::path path = PathFromUtf8(dialog.selectedFiles().front().toStdString());
    WriteBackSource source;
    try {
        // Loaded before Run, so a refused file ends here with its reason and no device is
        // involved.
        source.backup = LoadBackup(path);
    } catch (const BackupRefused& e) {
        QMessageBox box(QMessageBox::Warning, QStringLiteral("Restaurar de arquivo"),
                        BackupProblemText(path, e)
                            + QStringLiteral("; nada foi gravado.\n\nEscolha um backup feito por Salvar como "
                                             "backup... ou por kv38t backup, ou um arquivo da pasta do histórico, sem "
                                             "mudá-lo à mão."),
                        QMessageBox::Ok, this);
        box.exec();
        return;
    }
    source.fileName = Text(PathText(path.filename()));
    Run(source);
}

void HistoryWindow::SaveAsBackup()
{
    const HistoryRow* row = SelectedRow();
    if (!row || !row->entry)
        return;
    // Copied for the same reason as in Undo: the file dialog lets readings go on, and the name and
    // time are needed after it.
    const HistoryEntry entry = *row->entry;
    Backup kept;
    try {
        // Read before the dialog opens: the file may have vanished since the row was chosen, which
        // is better told before a name is asked for, and once read the block no longer depends on
        // it.
        kept = History(folder_).KeptBlock(entry);
    } catch (const BackupRefused& e) {
        ShowErrorBox(this, BackupProblemText(folder_ / PathFromUtf8(entry.file), e));
        return;
    }
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    QFileDialog dialog(this, QStringLiteral("Salvar como backup"),
                       documents + u'/' + QString::fromStdString(entry.file), QStringLiteral("Backups (*.json)"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // Added where the name typed has no suffix: "copia" is saved as "copia.json", which the filter
    // of Restore then lists.
    dialog.setDefaultSuffix(QStringLiteral("json"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const fs::path path = PathFromUtf8(dialog.selectedFiles().front().toStdString());
    try {
        WriteFileAtomically(path, BackupText(kept), true);
    } catch (const FileError& e) {
        ShowErrorBox(this,
                     ShownPath(path) + QStringLiteral(" não pôde ser escrito: ")
                         + QString::fromStdString(FileErrorText(e)));
        return;
    }
    status_->setText(QStringLiteral("Backup salvo em ") + ShownPath(path)
                     + QStringLiteral(": o que o equipamento tinha antes de ") + Text(WriteName(entry))
                     + QStringLiteral(". Para gravá-lo de volta, use Restaurar de arquivo..."));
}

void HistoryWindow::OpenFolder()
{
    std::error_code error;
    // An existing folder is no error here, so this serves both a history already in use and one
    // whose first write is still to come.
    fs::create_directories(folder_, error);
    if (error) {
        ShowErrorBox(this,
                     QStringLiteral("A pasta do histórico, ") + ShownPath(folder_)
                         + QStringLiteral(", não pode ser criada: ") + Text(SystemErrorWords(error)));
        return;
    }
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(PathText(folder_)))))
        ShowErrorBox(this,
                     QStringLiteral("A pasta ") + ShownPath(folder_)
                         + QStringLiteral(" não pôde ser aberta no gerenciador de arquivos"));
}

// During a write the close is refused and remembered, and Run closes the window once the write is
// over. Otherwise the reading is dropped and the poll stopped before the window goes.
void HistoryWindow::closeEvent(QCloseEvent* event)
{
    if (busy_) {
        closeWhenDone_ = true;
        status_->setText(QStringLiteral("A janela fecha quando a gravação em andamento terminar."));
        writeBack_.Interrupt();
        event->ignore();
        return;
    }
    reading_.reset();
    poll_.stop();
    event->accept();
}

// The list gets the focus at each showing, so the arrow keys move through the writes at once.
void HistoryWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    table_->setFocus();
}
