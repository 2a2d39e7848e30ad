/*
 * Runs one port of a commissioning run: looks at the line again and again, gives the device found
 * a row of the plan, writes and verifies it, and waits for it to be replaced. A sight from Look
 * goes through Run to Answered, then to Serve, where the run's book picks the row, and on to Work,
 * WriteKept and Record. What was last judged on the port is kept in held_, which tells a device
 * already dealt with from a new one. The report gets an unfinished row before the device is
 * written and the ending after it, in that order. The loop ends once the book is finished, or when
 * stopped_ or failed_ is set.
 */
#include "commission/PortWork.h"

#include "config/ParameterValue.h"
#include "device/DeviceWork.h"
#include "files/FileError.h"
#include "files/FilePaths.h"
#include "history/History.h"
#include "history/HistoryText.h"
#include "messages/FileErrorText.h"
#include "parameters/Assignments.h"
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

// Tells kinds of device apart, not single devices: two units of one model, version, layout and
// size are equal here, and only their blocks can show the difference.
bool SameDeviceKind(const DeviceIdentity& a, const DeviceIdentity& b)
{
    return a.Modelo == b.Modelo && a.Versao == b.Versao && a.VersaoConfig == b.VersaoConfig && a.Tamanho == b.Tamanho;
}

}

// The first look is due at once. The trace is handed to the watch by address, and just where the
// options ask for it.
PortWork::PortWork(CommissionRun& run, std::string port)
    : run_(run)
    , port_(std::move(port))
    , view_(run.view.Port(port_))
    , trace_([this](const std::string& line) { Tell(line); }, run.start)
    , watch_(port_, run.plan.model, run.options.trace ? &trace_ : nullptr)
    , nextLook_(Clock::now())
{
}

void PortWork::Run()
{
    // The book belongs to the run, so the loop also ends when the last row was finished elsewhere
    // than on this port.
    while (!run_.book.Finished() && !stopped_ && !failed_) {
        const LineSight sight = Look();
        switch (sight.kind) {
        case LineSight::Kind::Stopped:
            Stop(WaitingForDevice());
            break;
        case LineSight::Kind::Device:
            Answered(sight);
            break;
        case LineSight::Kind::Foreign:
            // A foreign device is held without its block, so its kind is what it is recognised by,
            // and the message below is not repeated at each look.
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
        run_.view.Looked();
    }
    // Reached on a finished book, a stop and a failure alike, so the port does not stay open after
    // the loop.
    watch_.Close();
}

void PortWork::Answered(const LineSight& sight)
{
    const auto now = Clock::now();
    // A device that left and was never read whole cannot be told from
    // another: whatever answers now is a new one.
    if (held_ && !held_->block && !held_->answering)
        held_.reset();
    // Nothing is held, or another kind answers: a new device, which Serve reads itself.
    if (!held_ || !SameDeviceKind(held_->identity, sight.identity))
        return Serve(sight.identity, std::nullopt);
    // Between whole reads an answer of the same kind is enough. A device that was gone has
    // answering false and skips this, so it is read whole as soon as it is back.
    if (held_->answering && now - held_->checked < CheckEvery)
        return Stays();
    auto read = watch_.ReadBlock([this] { return run_.StopRequested(); });
    // Taken after the read, so the time the read took does not count towards the next 400 ms.
    held_->checked = Clock::now();
    // A read that failed tells nothing: the next look asks again.
    if (!read)
        return;
    // A device judged without being read whole (one that failed) is known
    // from its first read on, so that one put in its place shows.
    if (!held_->block && held_->answering)
        held_->block = read->block;
    // The same bytes count as the same device, still there or plugged in again, and it is not
    // served twice.
    if (held_->block && read->block == *held_->block && SameDeviceKind(read->identity, held_->identity))
        return Stays();
    // Other bytes mean another device, or the same one given new values meanwhile; either is
    // offered to the book again. The read is passed on so that it is not done twice.
    Serve(sight.identity, std::move(read));
}

// What was held is kept, so that a device coming back can be compared with it; Answered drops it
// where there is no block to compare.
void PortWork::Gone(PortLine::Kind now)
{
    if (held_)
        held_->answering = false;
    SetLine(now);
}

void PortWork::Stays()
{
    held_->answering = true;
    SetLine(PortLine::Kind::Occupied, held_->row);
}

void PortWork::Hold(const DeviceIdentity& identity, std::optional<std::vector<std::uint8_t>> block,
                    std::optional<std::size_t> row)
{
    // The first look after a device was judged reads it whole: another one
    // may have been plugged in its place at once.
    held_ = Held { identity, std::move(block), row, true, {} };
    // Once the run is over for this port, the line is not shown as waiting for a device to be
    // unplugged.
    if (!run_.book.Finished() && !stopped_ && !failed_)
        SetLine(PortLine::Kind::Occupied, row);
}

// Gives the device on the line to a row of the plan, or leaves it as it is and says why. The read
// is given where Answered already made it; otherwise the device is read here.
void PortWork::Serve(const DeviceIdentity& seen, std::optional<LineWatch::Read> read)
{
    // Forgotten before the work, so that a way out which holds nothing leaves no earlier device
    // behind.
    held_.reset();
    SetLine(PortLine::Kind::Working);
    // Works over the watch's own connection, so no look may take place until this work is over;
    // both run one after the other in this port's loop.
    DeviceWork work(watch_.Connection().Protocolo(), view_, [this] { return run_.StopRequested(); });
    if (!read) {
        try {
            read = LineWatch::Read { {}, work.Read() };
            read->identity = work.Identity();
        } catch (const WorkEnded& ended) {
            if (ended.What() == WorkEnded::Kind::Stopped)
                return Stop("antes de o equipamento receber uma linha do plano");
            Tell("O equipamento na porta falhou antes de receber uma linha do plano; desconecte-o.");
            // Held without a block, as none was read. While it keeps answering, Answered takes its
            // block from the first read that succeeds, and does not serve it again as long as that
            // block stays the same.
            return Hold(seen, std::nullopt, std::nullopt);
        }
    }
    const DeviceIdentity identity = read->identity;
    // A read made by Answered did not go through this work, which therefore has to be told the
    // identity.
    work.Identified(identity);
    std::vector<std::uint8_t> block = std::move(read->block);
    // The book decides by the layout and the device's present bytes. Only the decision Work leads
    // to a write; the others leave the device untouched and hold it with its block, so each is
    // told once and not at each look.
    const RowBook::Decision decision = run_.book.Take(identity.VersaoConfig, block);
    using Kind = RowBook::Decision::Kind;
    const std::size_t index = decision.index;
    const Plan& plan = run_.plan;
    switch (decision.kind) {
    case Kind::Work:
        SetLine(PortLine::Kind::Working, index);
        run_.RowsChanged();
        return Work(work, identity, index, decision.reserved, std::move(block));
    case Kind::AlreadyDone:
        Tell("O equipamento na porta já é a " + RowName(plan, index)
             + ", feita: deixado como está; desconecte-o. Se for outro equipamento, dê a ele outros valores antes "
               "(kv38t -p "
             + Printable(port_) + " set ...) e conecte-o de novo.");
        break;
    // The ending is read without a test, so this decision must come only for a row that already
    // has one.
    case Kind::FailedThisRun:
        Tell("O equipamento na porta é o da " + RowName(plan, index)
             + ", que falhou nesta execução: deixado como está; "
             + (InDoubt(*run_.book.Endings()[index])
                    ? "desconecte-o e guarde-o à parte, para conectá-lo na próxima execução."
                    : "desconecte-o. Rode o mesmo comando de novo para refazer essa linha."));
        break;
    case Kind::InHand:
        Tell("O equipamento na porta tem os valores da " + RowName(plan, index)
             + ", que outra porta está gravando: deixado como está; desconecte-o.");
        break;
    // No row belongs to this device, so it is held without one, apart from the shared Hold below.
    case Kind::NothingLeft:
        Tell("Nenhuma linha livre para o equipamento na porta: as que faltam foram gravadas numa execução "
             "anterior e só vão aos equipamentos que já têm os valores delas; desconecte-o.");
        return Hold(identity, std::move(block), std::nullopt);
    }
    Hold(identity, std::move(block), index);
}

// Takes one row through its device: new values into the block, the unfinished row into the report,
// the write, then the ending. It holds the device at the end, except where the report itself could
// not be written first.
void PortWork::Work(DeviceWork& work, const DeviceIdentity& identity, std::size_t index, bool reserved,
                    std::vector<std::uint8_t> block)
{
    const Plan& plan = run_.plan;
    const PlanRow& planned = plan.rows[index];
    // A copy, because ApplyAssignments changes the block in place, while the report, the history
    // and Hold still need the bytes as they were read.
    const std::vector<std::uint8_t> before = block;
    ReportRow row = RowFor(index);
    row.identity = identity;
    row.before = Values(identity.VersaoConfig, before);
    RowChanged(index, RowState::Phase::OnDevice, &row);
    const auto waiting = run_.book.ReservedBefore(index);
    Tell(RowNameAtStart(plan, index) + ": "
         + (reserved ? "é o equipamento gravado numa execução anterior; gravando de novo e conferindo "
                     : "equipamento encontrado; gravando ")
         + ValuesText(planned) + "."
         + (waiting ? " A " + RowName(plan, *waiting) + " continua esperando o seu próprio equipamento." : ""));
    try {
        ApplyAssignments(planned.values, block, identity.VersaoConfig);
    } catch (const std::runtime_error& e) {
        // Ends the row before the device is touched. The device is held by its earlier bytes, not
        // by the block, which may already be partly changed.
        row.cause = std::string("Nada foi gravado: ") + e.what() + ".";
        Tell(row.cause);
        Record(index, row);
        return Hold(identity, std::move(before), index);
    }
    // Recorded before anything is written: however this run ends, the
    // next one knows the device may hold the row's values.
    row.ending = WriteEnding::Unfinished;
    row.when = Now();
    try {
        run_.report.Add(row);
    } catch (const FileError& e) {
        // Without the unfinished row in the report the next run could not know about this device,
        // so nothing is written to it and the port's loop ends.
        ReportNotWritten(index, e, ReportLoss::BeforeTheDevice);
        run_.book.Finish(index, WriteEnding::Failed);
        return;
    }
    std::vector<std::uint8_t> readBack;
    row.ending = WriteKept(work, identity, index, before, block, readBack);
    // A verification that broke off may have read just a part, which a later whole read would
    // never equal. The device is then held without a block, and Answered learns it from its next
    // read.
    const bool readWhole = readBack.size() == block.size();
    row.after = Values(identity.VersaoConfig, readBack);
    row.cause = work.Ending();
    // Comes before Hold, which asks the book whether the run is finished and needs this row's
    // ending counted.
    Record(index, row);
    // What the device holds now, as far as was read: the next looks know it
    // by that.
    Hold(identity, readWhole ? std::optional(readBack) : std::nullopt, index);
}

// Keeps the earlier bytes in the history where a folder is given, writes and verifies the block,
// and closes the history's entry with the outcome. Gives the row's ending; what was read back goes
// into readBack, which stays empty if the work ended before that.
WriteEnding PortWork::WriteKept(DeviceWork& work, const DeviceIdentity& identity, std::size_t index,
                                std::span<const std::uint8_t> before, std::span<const std::uint8_t> block,
                                std::vector<std::uint8_t>& readBack)
{
    const std::optional<std::filesystem::path>& folder = run_.options.history;
    // Stays empty without a history folder, and the closing of the entry is then skipped.
    std::optional<KeptWrite> kept;
    const auto tellCutLine = [this, &kept] {
        if (const auto& aside = kept->CutLineSetAside())
            Tell("Nota: " + CutLineSetAsideText(*aside) + ".");
    };
    if (folder) {
        try {
            kept.emplace(History(*folder).Keep({ run_.options.program, port_ }, identity, before));
            if (const auto& unsynced = kept->Unsynced())
                Tell(UnsyncedText(kept->File(), *unsynced));
            tellCutLine();
        } catch (const FileError& e) {
            try {
                // Leaving here rests on End raising WorkEnded: the catch returns its ending before
                // the write is reached, so a device is not written while its earlier bytes could
                // not be kept.
                work.End("O histórico não pode ser escrito em " + PathText(*folder) + ": " + FileErrorText(e)
                         + ". Nada foi gravado no equipamento.");
            } catch (const WorkEnded&) {
                return work.Outcome().ending;
            }
        }
    }
    // The first step that fails skips the rest by raising WorkEnded, so a restart follows only a
    // verification that went through.
    try {
        RowChanged(index, RowState::Phase::Writing);
        work.Write(block, DeviceWork::SameDevice(identity));
        RowChanged(index, RowState::Phase::Verifying);
        work.Verify(block, readBack);
        if (run_.options.restart)
            work.Restart();
    } catch (const WorkEnded& e) {
        // A failure leaves this false, and the loop goes on to the next device; a stop ends the
        // loop after the row is recorded.
        stopped_ = e.What() == WorkEnded::Kind::Stopped;
    }
    const WriteOutcome outcome = work.Outcome();
    if (!kept)
        return outcome.ending;
    try {
        // Done for failures and stops as well, so that the entry tells how the write ended.
        kept->Finish(block, outcome);
        tellCutLine();
    } catch (const FileError& e) {
        Tell(EndNotRecordedText(PathText(*folder), FileErrorText(e), kept->File()));
        // The device has the values but the history lacks the end, so a full success is lowered.
        // Other endings stay, as they already tell of more than this.
        if (outcome.ending == WriteEnding::Saved)
            return WriteEnding::SavedThenFailed;
    }
    return outcome.ending;
}

void PortWork::Record(std::size_t index, ReportRow row)
{
    row.when = Now();
    // Finished in the book before the report is tried, so the row has its ending there even if the
    // report fails.
    run_.book.Finish(index, row.ending);
    try {
        run_.report.Add(row);
    } catch (const FileError& e) {
        // An ending that is done or in doubt means the device may hold the new values, which the
        // message has to say; otherwise nothing was saved on it.
        ReportNotWritten(
            index, e, InDoubt(row.ending) || Done(row.ending) ? ReportLoss::DeviceWritten : ReportLoss::NothingSaved);
        return;
    }
    RowChanged(index, RowState::Phase::Ended, &row);
    // After a stop no further device is awaited, so what to do with this one next is not told
    // here.
    if (stopped_)
        return;
    // Asked after the book took this ending, so the last row counts itself. A device in doubt gets
    // its advice even then; any other last one gets just a full stop.
    const bool last = run_.book.Finished();
    std::string next;
    if (InDoubt(row.ending))
        next = "; desconecte-o e guarde-o à parte: ele pode ter os valores dessa linha. Conecte-o na próxima "
               "execução, para conferi-lo.";
    else
        next = last ? "." : "; desconecte-o.";
    Tell(RowNameAtStart(run_.plan, index) + ": " + ReportWord(row.ending) + next);
    run_.RowsChanged();
}

void PortWork::ReportNotWritten(std::size_t index, const FileError& e, ReportLoss loss)
{
    // Marks the whole run as well as this port, which keeps Stop from saying that the report has
    // the rows done.
    run_.ReportFailed();
    failed_ = true;
    run_.view.ReportNotWritten(port_, index, e, loss);
}

LineSight PortWork::Look()
{
    // Sleeps in short steps so that a stop is seen soon: a 50 ms pause goes as about 20, 20 and 10
    // ms. If the time passes between the test and the sleep, the remainder is negative and the
    // sleep returns at once.
    while (Clock::now() < nextLook_) {
        if (run_.StopRequested())
            return { LineSight::Kind::Stopped, {}, {}, {} };
        std::this_thread::sleep_for(std::min<Clock::duration>(StopCheck, nextLook_ - Clock::now()));
    }
    const LineSight sight = watch_.Look([this] { return run_.StopRequested(); });
    // Counted from the end of the look, so a slow look does not eat up the pause. A port problem
    // without an error kind is tried again after the short pause.
    nextLook_ = Clock::now() + (sight.kind == LineSight::Kind::PortProblem && sight.portError ? PortRetry : LookPause);
    PortProblem(sight);
    return sight;
}

void PortWork::PortProblem(const LineSight& sight)
{
    if (sight.kind != LineSight::Kind::PortProblem || !sight.portError) {
        // A look that reached the line clears what was told, so the same error is told again if it
        // comes back later. A problem without an error kind leaves it as it was.
        if (sight.kind != LineSight::Kind::PortProblem)
            toldPortError_.reset();
        return;
    }
    // A port that stays unavailable gives the same error about once a second; it is told the first
    // time and when it changes.
    if (sight.portError != toldPortError_)
        run_.view.PortProblem(port_, sight);
    toldPortError_ = sight.portError;
    // Not tried again like the other errors: it ends this port's loop and the run with it.
    if (sight.portError == PortErrorKind::NoPermission) {
        failed_ = true;
        run_.EndRun();
    }
}

void PortWork::Tell(const std::string& line)
{
    view_.Tell(line);
}

void PortWork::Stop(const std::string& where)
{
    stopped_ = true;
    if (!run_.ReportHasFailed())
        Tell("Interrompido " + where + "; o relatório tem as linhas dos equipamentos já feitos.");
}

void PortWork::SetLine(PortLine::Kind kind, std::optional<std::size_t> row)
{
    run_.SetLine(port_, { kind, row });
}

// Without a report row the state carries just the row, phase and port, as for writing and
// verifying.
void PortWork::RowChanged(std::size_t index, RowState::Phase phase, const ReportRow* row)
{
    RowState state;
    state.row = index;
    state.phase = phase;
    state.port = port_;
    if (row) {
        state.before = row->before;
        // Earlier than this the row's ending is not settled, so it is not shown.
        if (phase == RowState::Phase::Ended) {
            state.ending = row->ending;
            state.cause = row->cause;
        }
    }
    run_.view.RowChanged(state);
}

std::string PortWork::WaitingForDevice() const
{
    const auto next = run_.book.NextToAsk();
    if (!next)
        return "à espera de um equipamento";
    return "à espera do equipamento da " + RowName(run_.plan, *next);
}

std::vector<std::optional<std::uint32_t>> PortWork::Values(std::uint8_t layout,
                                                           std::span<const std::uint8_t> block) const
{
    std::vector<std::optional<std::uint32_t>> values;
    // Nothing was read, as when the write failed before the verification: the list is empty rather
    // than full of missing values.
    if (block.empty())
        return values;
    for (const ParameterValue& v : DecodeParameters(run_.plan.model, layout, block))
        values.push_back(v.value);
    return values;
}

// Follows the order of the model's parameters, not of the plan's columns, with a gap for each
// parameter the plan lacks. A plan giving just the third of them yields none, none, then its
// value.
std::vector<std::optional<std::uint32_t>> PortWork::Planned(std::size_t index) const
{
    std::vector<std::optional<std::uint32_t>> planned;
    for (const Parameter* p : ParametersOf(run_.plan.model)) {
        const auto& values = run_.plan.rows[index].values;
        // Compares addresses, so the plan's assignments and ParametersOf must point to the same
        // Parameter objects.
        const auto given = std::find_if(values.begin(), values.end(),
                                        [&](const Assignment& a) { return a.parameter == p; });
        planned.push_back(given == values.end() ? std::nullopt : std::optional<std::uint32_t>(given->value));
    }
    return planned;
}

// Fills in what the plan and the port give; Work and Record add the identity, the values before
// and after, the ending, its cause and the time.
ReportRow PortWork::RowFor(std::size_t index) const
{
    const PlanRow& planned = run_.plan.rows[index];
    ReportRow row;
    // The row's number in the file, which differs from the index used by the book and the view.
    row.row = planned.row;
    row.label = planned.label;
    row.segment = planned.segment;
    row.port = port_;
    row.planned = Planned(index);
    row.notes = planned.notes;
    return row;
}
