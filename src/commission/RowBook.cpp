#include "commission/RowBook.h"

#include "config/Configuracoes.h"

#include <algorithm>

RowBook::RowBook(const Plan& plan, const ReportFile& report)
    : plan_(plan)
    , states_(plan.rows.size(), State::Free)
    , endings_(plan.rows.size())
{
    for (std::size_t i = 0; i < plan.rows.size(); ++i) {
        const auto earlier = report.EarlierRow(plan.rows[i].row);
        if (!earlier)
            continue;
        if (Done(earlier->ending)) {
            states_[i] = State::Done;
            endings_[i] = earlier->ending;
        } else if (InDoubt(earlier->ending)) {
            states_[i] = State::Reserved;
        }
    }
}

RowBook::Decision RowBook::Take(std::uint8_t layout, std::span<const std::uint8_t> block)
{
    Configuracao held;
    held.Decodificar(block, layout);
    const std::lock_guard lock(mutex_);
    const std::size_t count = plan_.rows.size();
    // A device holding the values of a row an earlier run may have written
    // is checked as that row first: rows of other segments may share its
    // values (one address on two buses), and only this row waits for it.
    for (std::size_t i = 0; i < count; ++i)
        if (states_[i] == State::Reserved && HoldsValues(held, layout, block.size(), i)) {
            Decision decision = Claim(i);
            decision.reserved = true;
            return decision;
        }
    // Then a row of this run that it may be the device of: one that failed,
    // whose device may hold its values, or one in another port's hands;
    // only then a done one, so that it is called done only where no other
    // row of the plan could be its own.
    for (std::size_t i = 0; i < count; ++i) {
        const bool values = HoldsValues(held, layout, block.size(), i);
        if (states_[i] == State::Failed && values)
            return { Decision::Kind::FailedThisRun, i };
        if (states_[i] == State::Claimed && values)
            return { Decision::Kind::InHand, i };
    }
    for (std::size_t i = 0; i < count; ++i)
        if (states_[i] == State::Done
            && (HoldsValues(held, layout, block.size(), i) || HoldsPlanUniqueValue(held, layout, block.size(), i)))
            return { Decision::Kind::AlreadyDone, i };
    for (std::size_t i = 0; i < count; ++i)
        if (states_[i] == State::Free)
            return Claim(i);
    return { Decision::Kind::NothingLeft, 0 };
}

void RowBook::Finish(std::size_t index, WriteEnding ending)
{
    const std::lock_guard lock(mutex_);
    endings_[index] = ending;
    states_[index] = Done(ending) ? State::Done : State::Failed;
}

std::optional<std::size_t> RowBook::NextToAsk(std::size_t skip) const
{
    const std::lock_guard lock(mutex_);
    for (std::size_t i = 0; i < states_.size(); ++i) {
        if (states_[i] == State::Reserved || (states_[i] == State::Free && skip == 0))
            return i;
        if (states_[i] == State::Free)
            --skip;
    }
    return std::nullopt;
}

bool RowBook::Reserved(std::size_t index) const
{
    const std::lock_guard lock(mutex_);
    return states_[index] == State::Reserved;
}

std::optional<std::size_t> RowBook::ReservedBefore(std::size_t index) const
{
    const std::lock_guard lock(mutex_);
    const auto reserved = std::find(states_.begin(), states_.begin() + static_cast<std::ptrdiff_t>(index),
                                    State::Reserved);
    if (reserved == states_.begin() + static_cast<std::ptrdiff_t>(index))
        return std::nullopt;
    return static_cast<std::size_t>(reserved - states_.begin());
}

bool RowBook::Finished() const
{
    const std::lock_guard lock(mutex_);
    return std::all_of(states_.begin(), states_.end(), [](State s) { return s == State::Done || s == State::Failed; });
}

std::vector<std::optional<WriteEnding>> RowBook::Endings() const
{
    const std::lock_guard lock(mutex_);
    return endings_;
}

bool RowBook::HoldsValues(const Configuracao& held, std::uint8_t layout, std::size_t blockSize, std::size_t index) const
{
    const std::vector<Assignment>& values = plan_.rows[index].values;
    return std::all_of(values.begin(), values.end(), [&](const Assignment& a) {
        return a.parameter->StoredIn(blockSize, layout) && held.Valor(a.parameter->field) == a.value;
    });
}

// A value unique in the whole plan (the DeviceID) tells a device apart:
// a device that holds a done row's is that row's device, or one from
// another batch; either way not a new one.
bool RowBook::HoldsPlanUniqueValue(const Configuracao& held, std::uint8_t layout, std::size_t blockSize,
                                   std::size_t index) const
{
    const std::vector<Assignment>& values = plan_.rows[index].values;
    return std::any_of(values.begin(), values.end(), [&](const Assignment& a) {
        return a.parameter->unique == Parameter::Unique::InPlan && a.parameter->StoredIn(blockSize, layout)
            && held.Valor(a.parameter->field) == a.value;
    });
}

RowBook::Decision RowBook::Claim(std::size_t index)
{
    states_[index] = State::Claimed;
    return { Decision::Kind::Work, index };
}
