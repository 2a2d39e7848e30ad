#include "cli/commission/PortWorker.h"

#include "cli/device/BlockVerification.h"
#include "cli/device/DeviceChecks.h"
#include "cli/device/DeviceRun.h"
#include "cli/device/WriteHistory.h"
#include "cli/invocation/ExitStatus.h"
#include "cli/invocation/RunEnded.h"
#include "config/ParameterValue.h"
#include "files/FileError.h"
#include "files/FilePaths.h"
#include "text/LocalTime.h"
#include "text/PrintableText.h"

#include <algorithm>
#include <ctime>
#include <stdexcept>
#include <thread>

namespace {

constexpr auto PollInterval = std::chrono::seconds(1);
// How often a stop is looked for between polls.
constexpr auto StopCheck = std::chrono::milliseconds(20);

std::string Now()
{
    return LocalTimeText(std::time(nullptr), "%Y-%m-%d %H:%M:%S");
}

// A port's own standard error: the run's, where it is the only port, so
// that its progress is drawn in place on a terminal as set's is; else whole
// lines with the port's name before them.
CliEnvironment PortEnvironment(CommissionContext& context, std::ostream* lines)
{
    CliEnvironment env(context.env.out, lines ? *lines : context.env.err);
    env.errIsTerminal = lines ? false : context.env.errIsTerminal;
    env.columns = context.env.columns;
    env.stopRequested = [&context] { return context.StopRequested(); };
    env.portSearch = context.env.portSearch;
    env.historyFolder = context.env.historyFolder;
    env.traceOrigin = context.start;
    return env;
}

// What the values written are, for a line that says a device was set.
std::string ValuesText(const PlanRow& row)
{
    std::string text;
    for (const Assignment& a : row.values)
        text += (text.empty() ? "" : ", ") + std::string(a.parameter->name) + " " + std::to_string(a.value);
    return text;
}

RowResult ResultOf(int status, WriteResult written, bool shownOtherwise)
{
    if (status == ExitStatus::RestartUnconfirmed)
        return RowResult::RestartUnconfirmed;
    if (written == WriteResult::MaybeSaved)
        return RowResult::MaybeSaved;
    return written == WriteResult::Saved && !shownOtherwise ? RowResult::FailedAfterSave : RowResult::Failed;
}

}

PortWorker::PortWorker(CommissionContext& context, std::string port)
    : context_(context)
    , port_(std::move(port))
    , invocation_(context.invocation)
    , lines_(context.Several() ? std::make_unique<PortLines>(context.console, Printable(port_)) : nullptr)
    , stream_(lines_ ? std::make_unique<std::ostream>(lines_.get()) : nullptr)
    , env_(PortEnvironment(context, stream_.get()))
    , trace_([this](const std::string& line) { Tell(line); }, context.start)
    , nextPoll_(std::chrono::steady_clock::now())
{
    invocation_.port = port_;
}

void PortWorker::Run()
{
    try {
        while (!context_.book.Finished()) {
            const LineSight sight = Look();
            switch (sight.kind) {
            case LineSight::Kind::Device:
                context_.PortIdle(port_, false);
                Serve();
                if (stopped_ || failed_)
                    return;
                context_.PortIdle(port_, true);
                break;
            case LineSight::Kind::Stopped:
                return Stop(WaitingForDevice());
            case LineSight::Kind::Foreign:
                context_.PortIdle(port_, false);
                Tell("Na porta há um equipamento que não é deste plano (" + sight.text
                     + "); ignorado até ser desconectado.");
                if (!WaitUntilLeft())
                    return Stop("à espera de que o equipamento seja desconectado");
                context_.PortIdle(port_, true);
                break;
            case LineSight::Kind::Silent:
            case LineSight::Kind::PortProblem:
                context_.console.Tick();
                break;
            }
        }
    } catch (const RunEnded&) {
        // A port the user may not open: no waiting mends it, on any port.
        failed_ = true;
        context_.EndRun();
    }
    context_.PortIdle(port_, false);
}

void PortWorker::Serve()
{
    context_.console.EndWaiting();
    std::unique_ptr<DeviceRun> run;
    std::vector<std::uint8_t> block;
    try {
        run = std::make_unique<DeviceRun>(invocation_, env_);
        block = run->Read(SuitsVariant(context_.plan.rows.front().values));
    } catch (const RunEnded& e) {
        if (e.Status() == ExitStatus::Interrupted)
            return Stop("antes de o equipamento receber uma linha do plano");
        Tell("O equipamento na porta falhou antes de receber uma linha do plano; desconecte-o.");
        if (!WaitUntilLeft())
            Stop("à espera de que o equipamento seja desconectado");
        return;
    }
    const DeviceIdentity identity = run->Identity();
    const RowBook::Decision decision = context_.book.Take(identity.VersaoConfig, block);
    using Kind = RowBook::Decision::Kind;
    const std::size_t index = decision.index;
    switch (decision.kind) {
    case Kind::Work:
        context_.RowsChanged();
        Work(*run, index, std::move(block));
        run.reset();
        if (stopped_ || failed_ || context_.book.Finished())
            return;
        break;
    case Kind::AlreadyDone:
        run.reset();
        Tell("O equipamento na porta já é a linha " + context_.RowName(index)
             + ", feita: deixado como está; desconecte-o. Se for outro equipamento, dê a ele outros valores "
               "antes (kv38t -p "
             + Printable(port_) + " set ...) e conecte-o de novo.");
        break;
    case Kind::FailedThisRun:
        run.reset();
        Tell("O equipamento na porta é o da linha " + context_.RowName(index)
             + ", que falhou nesta execução: deixado como está; desconecte-o. Rode o mesmo comando de novo "
               "para refazer essa linha.");
        break;
    case Kind::InHand:
        run.reset();
        Tell("O equipamento na porta tem os valores da linha " + context_.RowName(index)
             + ", que outra porta está gravando: deixado como está; desconecte-o.");
        break;
    case Kind::NothingLeft:
        run.reset();
        Tell("Nenhuma linha livre para o equipamento na porta: as que faltam foram gravadas numa execução "
             "anterior e só vão aos equipamentos que já têm os valores delas; desconecte-o.");
        break;
    }
    if (!WaitUntilLeft())
        Stop("à espera de que o equipamento seja desconectado");
}

void PortWorker::Work(DeviceRun& run, std::size_t index, std::vector<std::uint8_t> block)
{
    const PlanRow& planned = context_.plan.rows[index];
    const DeviceIdentity identity = run.Identity();
    const std::vector<std::uint8_t> before = block;
    ReportRow row = RowFor(index);
    row.identity = identity;
    row.before = Values(identity.VersaoConfig, before);
    try {
        ApplyAssignments(planned.values, block, identity.VersaoConfig);
    } catch (const std::runtime_error& e) {
        row.cause = std::string("Nada foi gravado: ") + e.what() + ".";
        run.Say(row.cause);
        Record(index, row, false);
        return;
    }
    // Recorded before anything is written: however this run ends, the
    // next one knows the device may hold the row's values.
    row.result = RowResult::InProgress;
    row.when = Now();
    try {
        context_.report.Add(row);
    } catch (const FileError& e) {
        // The read's bar may still stand on the terminal: the run clears it.
        run.Say(ReportCannotBeWritten(e) + "; a linha " + context_.RowName(index)
                + " não foi gravada no equipamento. A execução para aqui.");
        context_.book.Finish(index, RowResult::Failed);
        return;
    }
    std::vector<std::uint8_t> readBack;
    int status = ExitStatus::Ok;
    try {
        WriteHistory history(invocation_, env_, run, "kv38t commission", before);
        status = history.Around(block, [&] {
            run.Write(block, SameDevice(identity));
            VerifyWritten(run, block, readBack);
            if (!invocation_.noRestart)
                run.Restart();
        });
    } catch (const RunEnded& e) {
        status = e.Status();
    }
    // The device may hold the row's values where it saved them, or where
    // the save's reply never came, and it was not read back whole to show
    // otherwise.
    const WriteResult written = run.WriteEnding().result;
    const bool shownOtherwise = readBack.size() == block.size() && readBack != block;
    row.after = Values(identity.VersaoConfig, readBack);
    row.result = status == ExitStatus::Ok ? RowResult::Ok : ResultOf(status, written, shownOtherwise);
    row.cause = run.Ending();
    stopped_ = status == ExitStatus::Interrupted;
    Record(index, row, written == WriteResult::Saved || written == WriteResult::MaybeSaved);
}

void PortWorker::Record(std::size_t index, ReportRow row, bool saved)
{
    row.when = Now();
    context_.book.Finish(index, row.result);
    try {
        context_.report.Add(row);
    } catch (const FileError& e) {
        const PlanRow& planned = context_.plan.rows[index];
        Tell(ReportCannotBeWritten(e) + ". "
             + (saved ? "O equipamento da linha " + context_.RowName(index) + " foi gravado com " + ValuesText(planned)
                        + " e não ficou registrado; a próxima execução o confere como dessa linha."
                      : "A linha " + context_.RowName(index) + " não foi salva no equipamento.")
             + " A execução para aqui.");
        return;
    }
    if (stopped_)
        return;
    const bool last = context_.book.Finished();
    Tell(context_.Title(index) + ": " + ResultName(row.result) + (last ? "." : "; desconecte-o."));
    context_.RowsChanged();
}

bool PortWorker::WaitUntilLeft()
{
    int silent = 0;
    // Once the plan is done, no device is waited for to leave.
    while (silent < 2 && !context_.book.Finished()) {
        const LineSight sight = Look();
        if (sight.kind == LineSight::Kind::Stopped)
            return false;
        // A port gone (an adapter pulled out with its device) leaves the line
        // as silent as a device gone; a port in use tells nothing.
        const bool quiet = sight.kind == LineSight::Kind::Silent
            || (sight.kind == LineSight::Kind::PortProblem && sight.portError != PortErrorKind::InUse);
        silent = quiet ? silent + 1 : 0;
        context_.console.Tick();
    }
    return true;
}

LineSight PortWorker::Look()
{
    if (!PauseUntilNextPoll())
        return { LineSight::Kind::Stopped, {}, {}, {} };
    nextPoll_ = std::chrono::steady_clock::now() + PollInterval;
    const LineSight sight = LookAtLine(port_, context_.plan.model, env_.stopRequested,
                                       invocation_.trace ? &trace_ : nullptr);
    TellPortProblem(sight);
    return sight;
}

bool PortWorker::PauseUntilNextPoll()
{
    while (std::chrono::steady_clock::now() < nextPoll_) {
        if (env_.stopRequested())
            return false;
        std::this_thread::sleep_for(
            std::min<std::chrono::steady_clock::duration>(StopCheck, nextPoll_ - std::chrono::steady_clock::now()));
    }
    return !env_.stopRequested();
}

// Said once for as long as the port fails the same way; no permission
// ends the run, as no waiting mends it.
void PortWorker::TellPortProblem(const LineSight& sight)
{
    if (sight.kind != LineSight::Kind::PortProblem) {
        toldPortError_.reset();
        return;
    }
    if (sight.portError != toldPortError_)
        context_.console.Tell(
            Printable(port_) + ": " + sight.text
            + (sight.portError == PortErrorKind::NoPermission ? "" : "; tentando de novo a cada segundo."));
    toldPortError_ = sight.portError;
    if (sight.portError == PortErrorKind::NoPermission)
        throw RunEnded(ExitStatus::Failure);
}

void PortWorker::Tell(const std::string& line)
{
    if (lines_)
        context_.console.Tell(Printable(port_) + ": " + line);
    else
        context_.console.Tell(line);
}

std::string PortWorker::ReportCannotBeWritten(const FileError& e)
{
    context_.ReportFailed();
    failed_ = true;
    return "kv38t: o relatório " + PathText(context_.report.Path()) + " não pode ser escrito (" + e.what() + ")";
}

void PortWorker::Stop(const std::string& where)
{
    stopped_ = true;
    if (!context_.ReportHasFailed())
        Tell("Interrompido " + where + "; o relatório tem as linhas dos equipamentos já feitos.");
}

std::string PortWorker::WaitingForDevice() const
{
    const auto next = context_.book.NextToAsk();
    if (!next)
        return "à espera de um equipamento";
    return "à espera do equipamento " + std::to_string(*next + 1) + " de " + std::to_string(context_.plan.rows.size());
}

std::vector<std::optional<std::uint32_t>> PortWorker::Values(std::uint8_t layout,
                                                             std::span<const std::uint8_t> block) const
{
    std::vector<std::optional<std::uint32_t>> values;
    if (block.empty())
        return values;
    for (const ParameterValue& v : DecodeParameters(context_.plan.model, layout, block))
        values.push_back(v.value);
    return values;
}

std::vector<std::optional<std::uint32_t>> PortWorker::Planned(std::size_t index) const
{
    std::vector<std::optional<std::uint32_t>> planned;
    for (const Parameter* p : ParametersOf(context_.plan.model)) {
        const auto& values = context_.plan.rows[index].values;
        const auto given = std::find_if(values.begin(), values.end(),
                                        [&](const Assignment& a) { return a.parameter == p; });
        planned.push_back(given == values.end() ? std::nullopt : std::optional<std::uint32_t>(given->value));
    }
    return planned;
}

ReportRow PortWorker::RowFor(std::size_t index) const
{
    const PlanRow& planned = context_.plan.rows[index];
    ReportRow row;
    row.row = planned.row;
    row.label = planned.label;
    row.segment = planned.segment;
    row.port = port_;
    row.planned = Planned(index);
    row.notes = planned.notes;
    return row;
}
