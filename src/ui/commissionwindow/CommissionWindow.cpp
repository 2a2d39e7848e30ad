/*
 * Lets the user open a plan, tick adapters and follow one run at a time. OpenPlan reads the plan
 * and picks a report path, ShowPlan builds a table row for each plan row, and Start creates the
 * session once the ports, the history and the report are accepted. What the run posts then arrives
 * in Asked, PortSaid, PortTrouble and RowStateChanged, until Ended drops the session. A set
 * session_ is what running means; meanwhile the plan and the report path must not change, since
 * the session borrows plan_.
 */
#include "ui/commissionwindow/CommissionWindow.h"

#include "commission/RunTexts.h"
#include "files/FileError.h"
#include "files/FilePaths.h"
#include "history/History.h"
#include "history/HistoryFolder.h"
#include "history/HistoryText.h"
#include "messages/FileErrorText.h"
#include "messages/InUseBy.h"
#include "text/PrintableText.h"
#include "ui/commissionwindow/CommissionSession.h"

#include <QCloseEvent>
#include <QDesktopServices>
#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMessageBox>
#include <QSettings>
#include <QSplitter>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// How long a flash shows.
constexpr int FlashMilliseconds = 700;
// Where the choice of adapters and of the flash is remembered.
const QString PortsKey = QStringLiteral("comissionamento/portas");
const QString FlashKey = QStringLiteral("comissionamento/piscar");

QString Q(const std::string& text)
{
    return QString::fromStdString(text);
}

// "DeviceID 1234, StationAddress 5": the values of the plan's parameters
// among those of the variant, in the plan's order.
std::string ValuesOf(const Plan& plan, const std::vector<std::optional<std::uint32_t>>& values)
{
    const std::vector<const Parameter*> all = ParametersOf(plan.model);
    std::string text;
    for (const Parameter* parameter : plan.parameters) {
        // values follows the variant's parameter order, so the position in that list picks the
        // value. If the variant has A, B and C and the plan names only C, at is 2 and values[2] is
        // read.
        const auto at = std::find(all.begin(), all.end(), parameter) - all.begin();
        // A position past the end of values, or an entry without a value, leaves the parameter out
        // of the text; with an empty list the result is an empty string.
        if (static_cast<std::size_t>(at) >= values.size() || !values[at])
            continue;
        text += (text.empty() ? "" : ", ") + std::string(parameter->name) + " " + std::to_string(*values[at]);
    }
    return text;
}

// The row's state in the table's words.
std::string StateText(const RowState& state, bool asked)
{
    // The phase decides first; only a row in phase Ended reaches the second switch, which looks at
    // how it ended.
    switch (state.phase) {
    case RowState::Phase::Free:
        return asked ? "esperando" : "livre";
    case RowState::Phase::OnDevice:
        return "no equipamento na porta " + Printable(state.port);
    case RowState::Phase::Writing:
        return "gravando";
    case RowState::Phase::Verifying:
        return "verificando";
    case RowState::Phase::Skipped:
        return "já feito";
    case RowState::Phase::Ended:
        break;
    }
    // An ended row that carries no ending reads as failed.
    switch (state.ending.value_or(WriteEnding::Failed)) {
    case WriteEnding::Saved:
        return "ok";
    case WriteEnding::SavedRestartUnconfirmed:
        return "ok sem reinício confirmado";
    case WriteEnding::SavedThenFailed:
    case WriteEnding::SavedButDiffers:
        return "falhou depois de salvar";
    case WriteEnding::MaybeSaved:
        return "falhou; talvez salvo";
    case WriteEnding::Interrupted:
        return "interrompido";
    case WriteEnding::Failed:
    case WriteEnding::Refused:
    case WriteEnding::Unfinished:
        break;
    }
    return "falhou";
}

RowState FreeRow(std::size_t row)
{
    // Only the index is set; the rest keeps the defaults of RowState, which is how a row looks
    // before a run touches it.
    RowState state;
    state.row = row;
    return state;
}

// The colour a row's state is marked with: done, failed, at work.
QColor StateColour(const RowState& state)
{
    // Tested before the phase, because a row that ended well is in phase Ended too and would
    // otherwise be marked as failed.
    if (state.phase == RowState::Phase::Skipped || (state.ending && Done(*state.ending)))
        return QColor(0xd8, 0xf0, 0xd8);
    if (state.phase == RowState::Phase::Ended)
        return QColor(0xf6, 0xd0, 0xd0);
    if (state.phase != RowState::Phase::Free)
        return QColor(0xfa, 0xf0, 0xc8);
    // An invalid colour stands for no mark; RowStateChanged turns it into an empty brush.
    return {};
}

}

CommissionWindow::CommissionWindow(SerialPortSearch search, QWidget* parent)
    : QWidget(parent)
    , search_(std::move(search))
{
    // Build comes first, since the calls below use the controls it creates.
    Build();
    RefreshPorts();
    QSettings settings;
    // The list must be filled before the remembered ports can be ticked. A remembered port that is
    // not present now is passed over.
    CheckPorts([&] {
        std::vector<std::string> names;
        for (const QString& name : settings.value(PortsKey).toStringList())
            names.push_back(name.toStdString());
        return names;
    }());
    // The flash is on when no choice has been stored yet.
    flashBox->setChecked(settings.value(FlashKey, true).toBool());
    // The instruction shows how long a request has waited, so it is rewritten every second. The
    // clock runs from Start until Ended.
    clock_.setInterval(1000);
    connect(&clock_, &QTimer::timeout, this, [this] { ShowInstruction(); });
    connect(this, &CommissionWindow::DeviceFinished, this, [this](bool ok) {
        if (flashBox->isChecked())
            Flash(ok);
    });
    ShowPlan();
}

// Destroying session_ stops a run that still goes and waits for its thread.
CommissionWindow::~CommissionWindow() = default;

void CommissionWindow::Build()
{
    setWindowTitle(QStringLiteral("Comissionamento"));
    resize(1200, 660);

    // The controls are created without a parent; the layouts and splitters they are added to below
    // give them one, which also deletes them.
    openButton = new QPushButton(QStringLiteral("&Abrir plano..."));
    reportButton = new QPushButton(QStringLiteral("Relatório..."));
    refreshButton = new QPushButton(QStringLiteral("Atualizar"));
    startButton = new QPushButton(QStringLiteral("&Iniciar"));
    stopButton = new QPushButton(QStringLiteral("&Parar"));
    openReportButton = new QPushButton(QStringLiteral("Abrir relatório"));
    flashBox = new QCheckBox(QStringLiteral("Piscar a cada equipamento"));
    reportLabel = new QLabel;
    reportLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    instruction = new QLabel;
    instruction->setWordWrap(true);
    QFont big = instruction->font();
    big.setPointSizeF(big.pointSizeF() * 1.3);
    big.setBold(true);
    instruction->setFont(big);
    summary = new QLabel;
    summary->setWordWrap(true);
    problems = new QListWidget;
    ports = new QListWidget;
    messages = new QPlainTextEdit;
    messages->setReadOnly(true);
    // Beyond 2000 lines the oldest are dropped, so a long run does not grow the log without limit.
    messages->setMaximumBlockCount(2000);
    flash = new QFrame;
    // Flash changes the Window colour of the palette, which this frame shows only if it fills its
    // own background.
    flash->setAutoFillBackground(true);
    flash->setFrameShape(QFrame::StyledPanel);

    rows = new QTableWidget(0, ColumnCount);
    rows->setHorizontalHeaderLabels({ QStringLiteral("Linha"), QStringLiteral("Label"), QStringLiteral("Segmento"),
                                      QStringLiteral("Valores do plano"), QStringLiteral("Estado"),
                                      QStringLiteral("Antes"), QStringLiteral("Porta"), QStringLiteral("Causa") });
    rows->setEditTriggers(QAbstractItemView::NoEditTriggers);
    rows->setSelectionBehavior(QAbstractItemView::SelectRows);
    rows->verticalHeader()->hide();
    rows->setWordWrap(false);
    rows->horizontalHeader()->setStretchLastSection(true);

    auto* planLine = new QHBoxLayout;
    planLine->addWidget(openButton);
    planLine->addWidget(new QLabel(QStringLiteral("Relatório:")));
    planLine->addWidget(reportLabel, 1);
    planLine->addWidget(reportButton);

    problemsBox_ = new QGroupBox(QStringLiteral("Problemas do plano"));
    (new QVBoxLayout(problemsBox_))->addWidget(problems);

    auto* portsBox = new QGroupBox(QStringLiteral("Adaptadores"));
    auto* portsLayout = new QVBoxLayout(portsBox);
    portsLayout->addWidget(ports);
    auto* portsButtons = new QHBoxLayout;
    portsButtons->addWidget(refreshButton);
    portsButtons->addStretch();
    portsLayout->addLayout(portsButtons);
    portsLayout->addWidget(flashBox);

    auto* runButtons = new QHBoxLayout;
    runButtons->addWidget(startButton);
    runButtons->addWidget(stopButton);
    runButtons->addWidget(summary, 1);
    runButtons->addWidget(openReportButton);

    auto* flashLayout = new QVBoxLayout(flash);
    flashLayout->addWidget(instruction);

    auto* rowsSide = new QWidget;
    auto* rowsLayout = new QVBoxLayout(rowsSide);
    rowsLayout->setContentsMargins(0, 0, 0, 0);
    rowsLayout->addWidget(flash);
    rowsLayout->addWidget(rows, 1);

    auto* top = new QSplitter(Qt::Horizontal);
    top->addWidget(portsBox);
    top->addWidget(rowsSide);
    top->setStretchFactor(1, 1);
    top->setSizes({ 200, 1000 });

    auto* whole = new QSplitter(Qt::Vertical);
    whole->addWidget(top);
    whole->addWidget(messages);
    whole->setStretchFactor(0, 1);
    whole->setSizes({ 480, 120 });

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(planLine);
    layout->addWidget(problemsBox_);
    layout->addWidget(whole, 1);
    layout->addLayout(runButtons);

    connect(openButton, &QPushButton::clicked, this, [this] {
        const QString path = QFileDialog::getOpenFileName(this, QStringLiteral("Abrir plano"), QString(),
                                                          QStringLiteral("Planos (*.csv *.txt);;Todos (*)"));
        if (!path.isEmpty())
            OpenPlan(PathFromUtf8(path.toStdString()));
    });
    connect(reportButton, &QPushButton::clicked, this, [this] {
        // There is no overwrite question, because an existing report is continued: the rows it has
        // as done are skipped.
        const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Relatório"), Q(PathText(report_)),
                                                          QStringLiteral("Relatórios (*.csv)"), nullptr,
                                                          QFileDialog::DontConfirmOverwrite);
        if (!path.isEmpty())
            ChooseReport(PathFromUtf8(path.toStdString()));
    });
    connect(refreshButton, &QPushButton::clicked, this, [this] { RefreshPorts(); });
    connect(startButton, &QPushButton::clicked, this, [this] { Start(); });
    connect(stopButton, &QPushButton::clicked, this, [this] { Stop(); });
    connect(openReportButton, &QPushButton::clicked, this, [this] {
        if (!QDesktopServices::openUrl(QUrl::fromLocalFile(Q(PathText(report_)))))
            Refuse(Q("O relatório " + PathText(report_)
                     + " não pôde ser aberto: nenhum programa do sistema o abre. Abra-o pela pasta, numa planilha."));
    });
    // The signal comes for any change to an item, not only for a tick. During a run PortTrouble
    // changes item texts, and the buttons do not depend on that.
    connect(ports, &QListWidget::itemChanged, this, [this] {
        if (!Running())
            UpdateButtons();
    });
    connect(flashBox, &QCheckBox::toggled, this, [](bool on) { QSettings().setValue(FlashKey, on); });
}

// Returns true only when the plan was read without problems. While a run goes on it changes
// nothing.
bool CommissionWindow::OpenPlan(const std::filesystem::path& path)
{
    if (Running())
        return false;
    planPath_ = path;
    // The old plan is dropped before the new one is read, so after a failure there is no plan and
    // Start returns false.
    plan_.reset();
    problems->clear();
    summary->clear();
    try {
        plan_ = ReadPlanFile(path);
    } catch (const FileError& e) {
        problems->addItem(Q("O plano " + PathText(path) + " não pode ser lido: " + FileErrorText(e)
                            + ". Feche o programa que o tem aberto, ou escolha outro plano."));
        ShowPlan();
        return false;
    } catch (const PlanRefused& refused) {
        for (const PlanProblem& problem : refused.Problems())
            problems->addItem(Q(PathText(path.filename()) + ": " + problem.Text()));
        ShowPlan();
        Refuse(QStringLiteral("O plano tem problemas: corrija-os na planilha e abra-o de novo. Nada foi feito."));
        return false;
    }
    if (plan_->encoding == PlanEncoding::Windows1252)
        Log(Q(PlanEncodingNote(path)));
    // Each plan that opens gets its own report path, which replaces a path chosen for an earlier
    // plan.
    report_ = ReportPathBeside(path);
    ShowPlan();
    return true;
}

void CommissionWindow::ChooseReport(const std::filesystem::path& path)
{
    // A running session already holds its report, so a new path could only make the label and the
    // open button point elsewhere.
    if (Running())
        return;
    report_ = path;
    reportLabel->setText(Q(PathText(report_)));
}

void CommissionWindow::ShowPlan()
{
    setWindowTitle(planPath_ ? QStringLiteral("Comissionamento - ") + Q(PathText(planPath_->filename()))
                             : QStringLiteral("Comissionamento"));
    problemsBox_->setVisible(problems->count() > 0);
    reportLabel->setText(plan_ ? Q(PathText(report_)) : QString());
    // states_ and the table are rebuilt together: entry i of states_, table row i and plan row i
    // belong to each other, and RowStateChanged relies on it.
    states_.clear();
    asked_.reset();
    rows->setRowCount(0);
    if (plan_) {
        rows->setRowCount(static_cast<int>(plan_->rows.size()));
        for (std::size_t i = 0; i < plan_->rows.size(); ++i) {
            const PlanRow& row = plan_->rows[i];
            const int at = static_cast<int>(i);
            // The number shown is the plan's own row number; everywhere else a row is known by its
            // index i.
            rows->setItem(at, ColRow, new QTableWidgetItem(QString::number(row.row)));
            rows->setItem(at, ColLabel, new QTableWidgetItem(Q(Printable(row.label))));
            rows->setItem(at, ColSegment, new QTableWidgetItem(Q(Printable(row.segment))));
            rows->setItem(at, ColPlanned, new QTableWidgetItem(Q(ValuesText(row))));
            // RowStateChanged writes to these items without testing for null, so they must exist
            // before it is called below.
            for (const int column : { ColState, ColBefore, ColPort, ColCause })
                rows->setItem(at, column, new QTableWidgetItem);
            // The entry is added first because RowStateChanged ignores an index at or beyond the
            // size: for row 3, states_ must already hold 4 entries.
            states_.push_back(FreeRow(i));
            RowStateChanged(states_.back());
        }
        rows->resizeColumnsToContents();
        // Room for what the run fills in later.
        rows->setColumnWidth(ColState, std::max(rows->columnWidth(ColState), 160));
        rows->setColumnWidth(ColBefore, std::max(rows->columnWidth(ColBefore), 180));
        rows->setColumnWidth(ColPort, std::max(rows->columnWidth(ColPort), 110));
    }
    ShowInstruction();
    UpdateButtons();
}

void CommissionWindow::RefreshPorts()
{
    // The ticks are saved by name before clear deletes the items. A port that has gone loses its
    // tick, and a new one starts without.
    const std::vector<std::string> checked = CheckedPorts();
    ports->clear();
    for (const std::string& name : SerialPortNames(search_)) {
        auto* item = new QListWidgetItem(Q(name), ports);
        // The name is stored apart from the text, because PortTrouble appends a problem to the
        // text. Comparisons and CheckedPorts go by this stored name.
        item->setData(Qt::UserRole, Q(name));
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    CheckPorts(checked);
}

void CommissionWindow::CheckPorts(const std::vector<std::string>& names)
{
    for (int i = 0; i < ports->count(); ++i) {
        QListWidgetItem* item = ports->item(i);
        const bool on = std::find(names.begin(), names.end(), item->data(Qt::UserRole).toString().toStdString())
            != names.end();
        item->setCheckState(on ? Qt::Checked : Qt::Unchecked);
    }
    UpdateButtons();
}

std::vector<std::string> CommissionWindow::CheckedPorts() const
{
    std::vector<std::string> names;
    for (int i = 0; i < ports->count(); ++i)
        if (ports->item(i)->checkState() == Qt::Checked)
            names.push_back(ports->item(i)->data(Qt::UserRole).toString().toStdString());
    return names;
}

bool CommissionWindow::Running() const
{
    return session_ != nullptr;
}

// A refusal after the first check leaves session_ empty and says why in the instruction and the
// log, so the user can settle the cause and press the button again.
bool CommissionWindow::Start()
{
    if (Running() || !plan_)
        return false;
    const std::vector<std::string> chosen = CheckedPorts();
    if (chosen.empty()) {
        Refuse(QStringLiteral("Marque ao menos um adaptador na lista para iniciar."));
        return false;
    }
    // The history must take every device's old block: better said before
    // the first device than at it.
    std::filesystem::path history;
    try {
        history = HistoryFolder();
        if (const auto aside = History(history).Prepare())
            Log(Q("Nota: " + CutLineSetAsideText(*aside) + "."));
    } catch (const FileError& e) {
        Refuse(Q("O histórico não pode ser escrito em " + PathText(history) + ": " + FileErrorText(e)
                 + ". Nada foi feito; dê a essa pasta permissão de escrita e inicie de novo."));
        return false;
    }
    try {
        // Creating the session takes hold of the report but starts no thread; that is left to
        // Begin, so the report can still be checked against the plan.
        session_ = std::make_unique<CommissionSession>(*this, *plan_, report_, chosen, history);
    } catch (const FileInUse& e) {
        Refuse(Q("O relatório " + PathText(report_) + " está " + InUseBy(e.HolderProcess(), e.HolderProgram())
                 + ": outra execução do comissionamento, ou uma planilha que o tem aberto. Espere que ela termine, "
                   "feche a planilha, ou escolha outro relatório em \"Relatório...\"."));
        return false;
    } catch (const ReportRefused& e) {
        Refuse(Q(std::string(e.what())));
        return false;
    } catch (const FileError& e) {
        Refuse(Q("O relatório " + PathText(report_) + " não pode ser escrito: " + FileErrorText(e)
                 + ". Escolha outro em \"Relatório...\"."));
        return false;
    }
    // A row the report has as done would be skipped even though its plan values are now different,
    // so such a start is refused. The session is reset first, which lets go of the report.
    if (const std::string changed = ChangedDoneRows(*plan_, session_->Report()); !changed.empty()) {
        session_.reset();
        Refuse(Q("O relatório " + PathText(report_) + " tem como feitas linhas que mudaram no plano (" + changed
                 + "); para fazê-las de novo, escolha um relatório novo em \"Relatório...\"."));
        return false;
    }
    if (const auto& aside = session_->Report().CutLineSetAside())
        Log(Q(ReportCutLineNote(*aside)));
    QStringList remembered;
    for (const std::string& name : chosen)
        remembered << Q(name);
    // Stored only once every check has passed, so a refused start keeps the earlier choice.
    QSettings().setValue(PortsKey, remembered);
    // Puts back the plain names where an earlier run had appended a problem.
    for (int i = 0; i < ports->count(); ++i)
        ports->item(i)->setText(ports->item(i)->data(Qt::UserRole).toString());
    // ShowInstruction takes a filled summary as the sign of a finished run, so the old one is
    // cleared.
    summary->clear();
    // The run tells again which rows were done before; every other row is
    // free for it.
    for (std::size_t i = 0; i < states_.size(); ++i)
        RowStateChanged(FreeRow(i));
    Log(Q("Relatório: " + PathText(report_)));
    session_->Begin();
    clock_.start();
    UpdateButtons();
    ShowInstruction();
    return true;
}

// Only asks for the stop. The session stays until Ended arrives, so Running remains true and the
// instruction says that the ports are finishing. A second call does nothing.
void CommissionWindow::Stop()
{
    if (!Running() || session_->Stopping())
        return;
    session_->Stop();
    UpdateButtons();
    ShowInstruction();
}

void CommissionWindow::Asked(const std::optional<Request>& request)
{
    // Both the old and the new row are redrawn with their unchanged states, because "esperando"
    // comes from asked_ and not from the state. When the request moves from row 2 to row 5 and
    // both are free, row 2 goes back to "livre" and row 5 shows "esperando".
    const std::optional<std::size_t> before = asked_ ? std::optional(asked_->row) : std::nullopt;
    asked_ = request;
    for (const std::optional<std::size_t> row : { before, asked_ ? std::optional(asked_->row) : std::nullopt })
        if (row && *row < states_.size())
            RowStateChanged(states_[*row]);
    ShowInstruction();
}

void CommissionWindow::PortSaid(const std::string& port, const std::string& line)
{
    Log(Q(Printable(port) + ": " + line));
}

void CommissionWindow::PortTrouble(const std::string& port, const LineSight& sight)
{
    // The problem stays beside the name until the next start or refresh; the stored name is not
    // touched, so the port can still be found and ticked.
    for (int i = 0; i < ports->count(); ++i)
        if (ports->item(i)->data(Qt::UserRole).toString().toStdString() == port)
            ports->item(i)->setText(Q(port + " \u2014 " + sight.text));
    Log(Q(PortProblemText(port, sight)));
}

// Every later change to a table row passes through here: the state is stored, its cells are
// rewritten, and a device that has just ended is announced.
void CommissionWindow::RowStateChanged(const RowState& state)
{
    if (!plan_ || state.row >= states_.size())
        return;
    // Copied before the entry is overwritten, as the test at the end needs the old phase. When
    // Asked redraws a row, state refers to this same entry.
    const RowState was = states_[state.row];
    states_[state.row] = state;
    const int at = static_cast<int>(state.row);
    const bool asked = asked_ && asked_->row == state.row;
    rows->item(at, ColState)->setText(Q(StateText(state, asked)));
    // A state without old values leaves the column as it is, so values read earlier stay visible
    // through later phases.
    if (!state.before.empty())
        rows->item(at, ColBefore)->setText(Q(ValuesOf(*plan_, state.before)));
    rows->item(at, ColPort)->setText(Q(Printable(state.port)));
    rows->item(at, ColCause)->setText(Q(Printable(state.cause)));
    // A long cause or value list, whole where the column cuts it.
    for (const int column : { ColBefore, ColCause })
        rows->item(at, column)->setToolTip(rows->item(at, column)->text());
    const QColor colour = StateColour(state);
    for (int column = 0; column < ColumnCount; ++column)
        rows->item(at, column)->setBackground(colour.isValid() ? QBrush(colour) : QBrush());
    // Only the step into Ended is announced. Redrawing a row that has already ended does not
    // announce it again, and a missing ending counts as a failure.
    if (state.phase == RowState::Phase::Ended && was.phase != RowState::Phase::Ended)
        emit DeviceFinished(state.ending && Done(*state.ending));
}

void CommissionWindow::Ended(const CommissionEnding& ending, const std::string& note)
{
    // Joins the run's thread and lets go of the report. It also makes Running false, which
    // UpdateButtons and ShowInstruction below depend on.
    session_.reset();
    clock_.stop();
    asked_.reset();
    if (!note.empty())
        Log(Q(note));
    QStringList lines;
    // plan_ is still the plan of this run, because OpenPlan refuses to replace it while a session
    // exists.
    for (const std::string& line : EndSummary(*plan_, ending))
        lines << Q(line);
    if (ending.stopped || ending.failed)
        lines << QStringLiteral("Parado. Inicie de novo para continuar: as linhas feitas são puladas.");
    // Set before ShowInstruction, which reads it to tell a finished run from one not yet started.
    summary->setText(lines.join(QLatin1Char(' ')));
    for (const QString& line : lines)
        Log(line);
    UpdateButtons();
    ShowInstruction();
    emit RunEnded();
    // A close asked for during the run is carried out now; closeEvent accepts it because the
    // session is gone.
    if (closeWhenEnded_)
        close();
}

// Picks the text for the current state, and the order of the tests matters: stopping comes before
// an open request, so the user is not asked for another device once a stop is under way.
void CommissionWindow::ShowInstruction()
{
    QString text;
    // A path without a plan means that opening failed; the present text is kept, so the reason
    // given by Refuse is not overwritten.
    if (!plan_)
        text = planPath_ ? instruction->text() : QStringLiteral("Abra um plano (.csv) com \"Abrir plano...\".");
    else if (!Running())
        text = summary->text().isEmpty() ? QStringLiteral("Marque os adaptadores e clique em \"Iniciar\".")
                                         : QStringLiteral("Fim da execução. Veja o resumo abaixo e o relatório.");
    else if (session_->Stopping())
        text = QStringLiteral("Parando: cada porta termina o que faz com segurança...");
    else if (asked_)
        text = Q(RequestLine(*plan_, *asked_, WaitedText(std::chrono::steady_clock::now() - asked_->since),
                             std::string::npos));
    else
        text = QStringLiteral("Aguarde: os equipamentos conectados estão sendo gravados.");
    instruction->setText(text);
}

void CommissionWindow::Refuse(const QString& text)
{
    // Outside a run the clock is stopped, so the text stays until something calls ShowInstruction
    // again. The log keeps a copy beyond that.
    instruction->setText(text);
    Log(text);
}

void CommissionWindow::Flash(bool ok)
{
    QPalette palette = flash->palette();
    palette.setColor(QPalette::Window, ok ? QColor(0x6c, 0xd0, 0x6c) : QColor(0xe8, 0x60, 0x60));
    flash->setPalette(palette);
    flash->setProperty("flashing", ok ? QStringLiteral("ok") : QStringLiteral("falhou"));
    // The frame is the timer's context, so the call is dropped if the frame is destroyed first.
    // The window's own palette gives the frame its surrounding colour again.
    QTimer::singleShot(FlashMilliseconds, flash, [this] {
        flash->setPalette(this->palette());
        flash->setProperty("flashing", QString());
    });
}

void CommissionWindow::UpdateButtons()
{
    const bool running = Running();
    // A plan, an empty problem list and at least one ticked adapter are needed together.
    const bool startable = plan_ && problems->count() == 0 && !CheckedPorts().empty();
    startButton->setEnabled(!running && startable);
    // session_ is looked at only when running is true, as it is null otherwise.
    stopButton->setEnabled(running && !session_->Stopping());
    openButton->setEnabled(!running);
    reportButton->setEnabled(!running && plan_);
    refreshButton->setEnabled(!running);
    ports->setEnabled(!running);
    // A report whose folder cannot be looked at (a link loop, a share gone)
    // is one there is nothing to open of.
    std::error_code unknown;
    // With an error code, exists returns false for such a folder, where the form without one would
    // throw.
    openReportButton->setEnabled(plan_ && std::filesystem::exists(report_, unknown));
}

void CommissionWindow::Log(const QString& line)
{
    messages->appendPlainText(line);
}

void CommissionWindow::closeEvent(QCloseEvent* event)
{
    if (!Running()) {
        event->accept();
        return;
    }
    // The window cannot close while the session runs: the event is refused, and Ended closes the
    // window later if closeWhenEnded_ is set.
    event->ignore();
    // A stop is already under way, so the user is not asked again; the window closes when the run
    // ends.
    if (session_->Stopping()) {
        closeWhenEnded_ = true;
        return;
    }
    const auto answer = QMessageBox::question(
        this, QStringLiteral("Comissionamento"),
        QStringLiteral("Uma execução está em andamento. Parar e fechar?\n\nCada porta termina o que faz com "
                       "segurança antes de a janela fechar, como em \"Parar\"."),
        QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    if (answer != QMessageBox::Yes)
        return;
    // Stop returns at once, so the flag carries the wish to close over to Ended.
    closeWhenEnded_ = true;
    Stop();
}
