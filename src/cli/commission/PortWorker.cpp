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
#include "history/FileErrorText.h"
#include "text/LocalTime.h"
#include "text/PrintableText.h"

#include <algorithm>
#include <ctime>
#include <stdexcept>
#include <thread>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Between two looks at a line; a port that cannot be opened is tried again
// after a second.
constexpr auto LookPause = 50ms;
constexpr auto PortRetry = 1s;
// How often a device judged before, which still answers, is read whole
// again, to see that it is still the same one and not another plugged in
// in its place.
constexpr auto CheckEvery = 400ms;
// How often a stop is looked for while a look waits its turn.
constexpr auto StopCheck = 20ms;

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

bool SameDeviceKind(const DeviceIdentity& a, const DeviceIdentity& b)
{
    return a.Modelo == b.Modelo && a.Versao == b.Versao && a.VersaoConfig == b.VersaoConfig && a.Tamanho == b.Tamanho;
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
    , watch_(port_, context.plan.model, invocation_.trace ? &trace_ : nullptr)
    , nextLook_(Clock::now())
{
    invocation_.port = port_;
}

void PortWorker::Run()
{
    try {
        while (!context_.book.Finished() && !stopped_ && !failed_) {
            const LineSight sight = Look();
            switch (sight.kind) {
            case LineSight::Kind::Stopped:
                Stop(WaitingForDevice());
                break;
            case LineSight::Kind::Device:
                Answered(sight);
                break;
            case LineSight::Kind::Foreign:
                if (held_ && SameDeviceKind(held_->identity, sight.identity)) {
                    Stays();
                    break;
                }
                Tell("Na porta há um equipamento que não é deste plano (" + sight.text
                     + "); ignorado até ser desconectado.");
                Hold(sight.identity, std::nullopt, std::nullopt);
                break;
            case LineSight::Kind::Silent:
                Gone(PortLine::Kind::Empty);
                break;
            case LineSight::Kind::PortProblem:
                // A port gone (an adapter pulled out with its device) leaves
                // the line as empty as a device gone.
                Gone(PortLine::Kind::Unavailable);
                break;
            case LineSight::Kind::Garbled:
                // Something answers; whether the same device, the next look
                // tells.
                break;
            }
            context_.console.Tick();
        }
    } catch (const RunEnded&) {
        // A port the user may not open: no waiting mends it, on any port.
        failed_ = true;
        context_.EndRun();
    }
    watch_.Close();
}

void PortWorker::Answered(const LineSight& sight)
{
    const auto now = Clock::now();
    // A device that left and was never read whole cannot be told from
    // another: whatever answers now is a new one.
    if (held_ && !held_->block && !held_->answering)
        held_.reset();
    if (!held_ || !SameDeviceKind(held_->identity, sight.identity))
        return Serve(sight.identity, std::nullopt);
    if (held_->answering && now - held_->checked < CheckEvery)
        return Stays();
    auto read = watch_.ReadBlock(env_.stopRequested);
    held_->checked = Clock::now();
    // A read that failed tells nothing: the next look asks again.
    if (!read)
        return;
    // A device judged without being read whole (one that failed) is known
    // from its first read on, so that one put in its place shows.
    if (!held_->block && held_->answering)
        held_->block = read->block;
    if (held_->block && read->block == *held_->block && SameDeviceKind(read->identity, held_->identity))
        return Stays();
    Serve(sight.identity, std::move(read));
}

void PortWorker::Gone(PortLine::Kind now)
{
    if (held_)
        held_->answering = false;
    SetLine(now);
}

void PortWorker::Stays()
{
    held_->answering = true;
    SetLine(PortLine::Kind::Occupied, held_->row);
}

void PortWorker::Hold(const DeviceIdentity& identity, std::optional<std::vector<std::uint8_t>> block,
                      std::optional<std::size_t> row)
{
    // The first look after a device was judged reads it whole: another one
    // may have been plugged in its place at once.
    held_ = Held { identity, std::move(block), row, true, {} };
    if (!context_.book.Finished() && !stopped_ && !failed_)
        SetLine(PortLine::Kind::Occupied, row);
}

void PortWorker::Serve(const DeviceIdentity& seen, std::optional<LineWatch::Read> read)
{
    held_.reset();
    SetLine(PortLine::Kind::Working);
    DeviceRun run(watch_.Connection(), invocation_, env_);
    if (!read) {
        try {
            read = LineWatch::Read { {}, run.Read(SuitsVariant(context_.plan.rows.front().values)) };
            read->identity = run.Identity();
        } catch (const RunEnded& e) {
            if (e.Status() == ExitStatus::Interrupted)
                return Stop("antes de o equipamento receber uma linha do plano");
            Tell("O equipamento na porta falhou antes de receber uma linha do plano; desconecte-o.");
            return Hold(seen, std::nullopt, std::nullopt);
        }
    }
    const DeviceIdentity identity = read->identity;
    run.Identified(identity);
    std::vector<std::uint8_t> block = std::move(read->block);
    const RowBook::Decision decision = context_.book.Take(identity.VersaoConfig, block);
    using Kind = RowBook::Decision::Kind;
    const std::size_t index = decision.index;
    const CommissionConsole& console = context_.console;
    switch (decision.kind) {
    case Kind::Work:
        SetLine(PortLine::Kind::Working, index);
        context_.RowsChanged();
        return Work(run, identity, index, decision.reserved, std::move(block));
    case Kind::AlreadyDone:
        Tell("O equipamento na porta já é a " + console.Row(index)
             + ", feita: deixado como está; desconecte-o. Se for outro equipamento, dê a ele outros valores antes "
               "(kv38t -p "
             + Printable(port_) + " set ...) e conecte-o de novo.");
        break;
    case Kind::FailedThisRun:
        Tell("O equipamento na porta é o da " + console.Row(index) + ", que falhou nesta execução: deixado como está; "
             + (MayHoldValues(*context_.book.Results()[index])
                    ? "desconecte-o e guarde-o à parte, para conectá-lo na próxima execução."
                    : "desconecte-o. Rode o mesmo comando de novo para refazer essa linha."));
        break;
    case Kind::InHand:
        Tell("O equipamento na porta tem os valores da " + console.Row(index)
             + ", que outra porta está gravando: deixado como está; desconecte-o.");
        break;
    case Kind::NothingLeft:
        Tell("Nenhuma linha livre para o equipamento na porta: as que faltam foram gravadas numa execução "
             "anterior e só vão aos equipamentos que já têm os valores delas; desconecte-o.");
        return Hold(identity, std::move(block), std::nullopt);
    }
    Hold(identity, std::move(block), index);
}

void PortWorker::Work(DeviceRun& run, const DeviceIdentity& identity, std::size_t index, bool reserved,
                      std::vector<std::uint8_t> block)
{
    const PlanRow& planned = context_.plan.rows[index];
    const CommissionConsole& console = context_.console;
    const std::vector<std::uint8_t> before = block;
    ReportRow row = RowFor(index);
    row.identity = identity;
    row.before = Values(identity.VersaoConfig, before);
    const bool checking = reserved;
    const auto waiting = context_.book.ReservedBefore(index);
    Tell(console.RowAtStart(index) + ": "
         + (checking ? "é o equipamento gravado numa execução anterior; gravando de novo e conferindo "
                     : "equipamento encontrado; gravando ")
         + ValuesText(planned) + "."
         + (waiting ? " A " + console.Row(*waiting) + " continua esperando o seu próprio equipamento." : ""));
    try {
        ApplyAssignments(planned.values, block, identity.VersaoConfig);
    } catch (const std::runtime_error& e) {
        row.cause = std::string("Nada foi gravado: ") + e.what() + ".";
        run.Say(row.cause);
        Record(index, row, false);
        return Hold(identity, std::move(before), index);
    }
    // Recorded before anything is written: however this run ends, the
    // next one knows the device may hold the row's values.
    row.result = RowResult::InProgress;
    row.when = Now();
    try {
        context_.report.Add(row);
    } catch (const FileError& e) {
        // The read's bar may still stand on the terminal: the run clears it.
        run.Say(ReportCannotBeWritten(e) + "; a " + console.Row(index)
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
    const bool readWhole = readBack.size() == block.size();
    row.after = Values(identity.VersaoConfig, readBack);
    row.result = status == ExitStatus::Ok ? RowResult::Ok : ResultOf(status, written, readWhole && readBack != block);
    row.cause = run.Ending();
    stopped_ = status == ExitStatus::Interrupted;
    Record(index, row, MayHoldValues(row.result) || Done(row.result));
    // What the device holds now, as far as was read: the next looks know it
    // by that.
    Hold(identity, readWhole ? std::optional(readBack) : std::nullopt, index);
}

void PortWorker::Record(std::size_t index, ReportRow row, bool mayHoldValues)
{
    const CommissionConsole& console = context_.console;
    row.when = Now();
    context_.book.Finish(index, row.result);
    try {
        context_.report.Add(row);
    } catch (const FileError& e) {
        const PlanRow& planned = context_.plan.rows[index];
        Tell(ReportCannotBeWritten(e) + ". "
             + (mayHoldValues ? "O equipamento da " + console.Row(index) + " foi gravado com " + ValuesText(planned)
                        + " e não ficou registrado; a próxima execução o confere como dessa linha."
                              : "A " + console.Row(index) + " não foi salva no equipamento.")
             + " A execução para aqui.");
        return;
    }
    if (stopped_)
        return;
    const bool last = context_.book.Finished();
    std::string next;
    if (MayHoldValues(row.result))
        next = "; desconecte-o e guarde-o à parte: ele pode ter os valores dessa linha. Conecte-o na próxima "
               "execução, para conferi-lo.";
    else
        next = last ? "." : "; desconecte-o.";
    Tell(console.RowAtStart(index) + ": " + ResultName(row.result) + next);
    context_.RowsChanged();
}

LineSight PortWorker::Look()
{
    while (Clock::now() < nextLook_) {
        if (env_.stopRequested())
            return { LineSight::Kind::Stopped, {}, {}, {} };
        std::this_thread::sleep_for(std::min<Clock::duration>(StopCheck, nextLook_ - Clock::now()));
    }
    const LineSight sight = watch_.Look(env_.stopRequested);
    nextLook_ = Clock::now() + (sight.kind == LineSight::Kind::PortProblem && sight.portError ? PortRetry : LookPause);
    TellPortProblem(sight);
    return sight;
}

// Said once for as long as the port fails the same way; no permission
// ends the run, as no waiting mends it.
void PortWorker::TellPortProblem(const LineSight& sight)
{
    if (sight.kind != LineSight::Kind::PortProblem || !sight.portError) {
        if (sight.kind != LineSight::Kind::PortProblem)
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
    return "kv38t: o relatório " + PathText(context_.report.Path()) + " não pode ser escrito (" + FileErrorText(e)
        + ")";
}

void PortWorker::Stop(const std::string& where)
{
    stopped_ = true;
    if (!context_.ReportHasFailed())
        Tell("Interrompido " + where + "; o relatório tem as linhas dos equipamentos já feitos.");
}

void PortWorker::SetLine(PortLine::Kind kind, std::optional<std::size_t> row)
{
    context_.SetLine(port_, { kind, row });
}

std::string PortWorker::WaitingForDevice() const
{
    const auto next = context_.book.NextToAsk();
    if (!next)
        return "à espera de um equipamento";
    return "à espera do equipamento da " + context_.console.Row(*next);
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
