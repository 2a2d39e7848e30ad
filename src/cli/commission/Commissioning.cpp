#include "cli/commission/Commissioning.h"

#include "cli/device/BlockVerification.h"
#include "cli/device/DeviceChecks.h"
#include "cli/device/DeviceRun.h"
#include "cli/invocation/ExitStatus.h"
#include "cli/invocation/RunEnded.h"
#include "config/Configuracoes.h"
#include "config/ParameterValue.h"
#include "text/PrintableText.h"

#include <algorithm>
#include <ctime>
#include <memory>
#include <stdexcept>
#include <thread>

namespace {

constexpr auto PollInterval = std::chrono::seconds(1);
// How often a stop is looked for between polls.
constexpr auto StopCheck = std::chrono::milliseconds(20);

std::string LocalTime()
{
    const std::time_t now = std::time(nullptr);
    char text[32] = {};
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", std::localtime(&now));
    return text;
}

// Whether the block holds every value of the row.
bool Holds(const DeviceIdentity& identity, std::span<const std::uint8_t> block, const PlanRow& row)
{
    Configuracao held;
    held.Decodificar(block, identity.VersaoConfig);
    return std::all_of(row.values.begin(), row.values.end(), [&](const Assignment& a) {
        return a.parameter->StoredIn(block.size(), identity.VersaoConfig) && held.Valor(a.parameter->field) == a.value;
    });
}

RowResult ResultOf(int status)
{
    return status == ExitStatus::RestartUnconfirmed ? RowResult::RestartUnconfirmed : RowResult::Failed;
}

}

Commissioning::Commissioning(const Plan& plan, ReportFile& report, const Invocation& invocation, CliEnvironment& env)
    : plan_(plan)
    , report_(report)
    , invocation_(invocation)
    , env_(env)
    , trace_([&env](const std::string& line) { env.Tell(line); })
    , nextPoll_(std::chrono::steady_clock::now())
{
}

int Commissioning::Run()
{
    const std::size_t count = plan_.rows.size();
    for (std::size_t i = 0; i < count; ++i) {
        // A done row's values are the plan's: the command refused the report
        // otherwise.
        const auto earlier = report_.EarlierRow(plan_.rows[i].row);
        if (earlier && earlier->Done()) {
            env_.Tell(Title(i) + ": já feito (" + ResultName(earlier->result) + " no relatório); pulado.");
            results_.push_back(earlier->result);
            continue;
        }
        const auto row = HandleRow(i);
        if (!row)
            return Stopped("à espera do equipamento " + std::to_string(i + 1) + " de " + std::to_string(count));
        results_.push_back(row->result);
        if (stopped_)
            return ExitStatus::Interrupted;
        const bool last = i + 1 == count;
        env_.Tell(Title(i) + ": " + ResultName(row->result) + (last ? "." : "; desconecte-o."));
        if (!last && !WaitUntilLeft())
            return Stopped("à espera de que o equipamento " + std::to_string(i + 1) + " seja desconectado");
    }
    const auto failed = std::count(results_.begin(), results_.end(), RowResult::Failed);
    env_.Tell("Plano concluído: " + std::to_string(count) + " equipamento(s), " + std::to_string(failed)
              + " com falha.");
    return Status();
}

std::optional<ReportRow> Commissioning::HandleRow(std::size_t index)
{
    AskToConnect(index);
    for (;;) {
        if (!WaitForDevice(index))
            return std::nullopt;
        if (auto row = Work(index)) {
            report_.Add(*row);
            return row;
        }
        env_.Tell("O equipamento na porta tem os valores da linha " + std::to_string(plan_.rows[index - 1].row)
                  + ": é o equipamento anterior, reiniciado; desconecte-o.");
        if (!WaitUntilLeft())
            return std::nullopt;
        AskToConnect(index);
    }
}

std::optional<ReportRow> Commissioning::Work(std::size_t index)
{
    ReportRow row;
    row.row = plan_.rows[index].row;
    row.label = plan_.rows[index].label;
    row.port = invocation_.port;
    std::unique_ptr<DeviceRun> run;
    try {
        run = std::make_unique<DeviceRun>(invocation_, env_);
        if (!Configure(*run, index, row))
            return std::nullopt;
        row.result = RowResult::Ok;
    } catch (const RunEnded& e) {
        row.result = ResultOf(e.Status());
        row.cause = run ? run->Ending() : "A porta não abriu para o trabalho no equipamento.";
        stopped_ = e.Status() == ExitStatus::Interrupted;
    }
    row.when = LocalTime();
    return row;
}

bool Commissioning::Configure(DeviceRun& run, std::size_t index, ReportRow& report)
{
    const PlanRow& row = plan_.rows[index];
    std::vector<std::uint8_t> block = run.Read(SuitsVariant(row.values));
    const DeviceIdentity identity = run.Identity();
    report.identity = identity;
    report.before = Values(identity, block);
    if (index > 0 && Holds(identity, block, plan_.rows[index - 1]) && !Holds(identity, block, row))
        return false;
    try {
        ApplyAssignments(row.values, block, identity.VersaoConfig);
    } catch (const std::runtime_error& e) {
        run.End(std::string("Nada foi gravado: ") + e.what() + ".", ExitStatus::Failure);
    }
    run.Write(block, SameDevice(identity));
    std::vector<std::uint8_t> readBack;
    try {
        VerifyWritten(run, block, readBack);
    } catch (const RunEnded&) {
        report.after = Values(identity, readBack);
        throw;
    }
    report.after = Values(identity, readBack);
    if (!invocation_.noRestart)
        run.Restart();
    return true;
}

bool Commissioning::WaitForDevice(std::size_t index)
{
    for (;;) {
        const LineSight sight = Look();
        switch (sight.kind) {
        case LineSight::Kind::Device:
            return true;
        case LineSight::Kind::Stopped:
            return false;
        case LineSight::Kind::Foreign:
            env_.Tell("Na porta há um equipamento que não é deste plano (" + sight.text
                      + "); ignorado até ser desconectado.");
            if (!WaitUntilLeft())
                return false;
            AskToConnect(index);
            break;
        case LineSight::Kind::Silent:
        case LineSight::Kind::PortProblem:
            break;
        }
    }
}

bool Commissioning::WaitUntilLeft()
{
    int silent = 0;
    while (silent < 2) {
        const LineSight sight = Look();
        if (sight.kind == LineSight::Kind::Stopped)
            return false;
        // A port gone (an adapter pulled out with its device) leaves the line
        // as silent as a device gone; a port in use tells nothing.
        const bool quiet = sight.kind == LineSight::Kind::Silent
            || (sight.kind == LineSight::Kind::PortProblem && sight.portError != PortErrorKind::InUse);
        silent = quiet ? silent + 1 : 0;
    }
    return true;
}

LineSight Commissioning::Look()
{
    if (!PauseUntilNextPoll())
        return { LineSight::Kind::Stopped, {}, {}, {} };
    nextPoll_ = std::chrono::steady_clock::now() + PollInterval;
    const LineSight sight = LookAtLine(invocation_.port, plan_.model, env_.stopRequested,
                                       invocation_.trace ? &trace_ : nullptr);
    TellPortProblem(sight);
    return sight;
}

bool Commissioning::PauseUntilNextPoll()
{
    while (std::chrono::steady_clock::now() < nextPoll_) {
        if (env_.stopRequested())
            return false;
        std::this_thread::sleep_for(
            std::min<std::chrono::steady_clock::duration>(StopCheck, nextPoll_ - std::chrono::steady_clock::now()));
    }
    return true;
}

// Said once for as long as the port fails the same way; no permission
// ends the run, as no waiting mends it.
void Commissioning::TellPortProblem(const LineSight& sight)
{
    if (sight.kind != LineSight::Kind::PortProblem) {
        toldPortError_.reset();
        return;
    }
    if (sight.portError != toldPortError_)
        env_.Tell(Printable(invocation_.port) + ": " + sight.text
                  + (sight.portError == PortErrorKind::NoPermission ? "" : "; tentando de novo a cada segundo."));
    toldPortError_ = sight.portError;
    if (sight.portError == PortErrorKind::NoPermission)
        throw RunEnded(ExitStatus::Failure);
}

std::string Commissioning::Title(std::size_t index) const
{
    const std::string& label = plan_.rows[index].label;
    return "Equipamento " + std::to_string(index + 1) + " de " + std::to_string(plan_.rows.size())
        + (label.empty() ? "" : " (" + Printable(label) + ")");
}

void Commissioning::AskToConnect(std::size_t index)
{
    env_.Tell(Title(index) + ": conecte-o à porta " + Printable(invocation_.port) + ".");
}

std::vector<std::optional<std::uint32_t>> Commissioning::Values(const DeviceIdentity& identity,
                                                                std::span<const std::uint8_t> block) const
{
    std::vector<std::optional<std::uint32_t>> values;
    if (block.empty())
        return values;
    for (const ParameterValue& v : DecodeParameters(plan_.model, identity.VersaoConfig, block))
        values.push_back(v.value);
    return values;
}

int Commissioning::Stopped(const std::string& where)
{
    env_.Tell("Interrompido " + where + "; o relatório tem as linhas dos equipamentos já feitos.");
    return ExitStatus::Interrupted;
}

int Commissioning::Status() const
{
    if (std::find(results_.begin(), results_.end(), RowResult::Failed) != results_.end())
        return ExitStatus::Failure;
    if (std::find(results_.begin(), results_.end(), RowResult::RestartUnconfirmed) != results_.end())
        return ExitStatus::RestartUnconfirmed;
    return ExitStatus::Ok;
}
