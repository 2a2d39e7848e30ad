#pragma once

#include "commission/Plan.h"
#include "commission/ReportFile.h"
#include "config/Configuracoes.h"

#include <cstdint>
#include <mutex>
#include <optional>
#include <span>
#include <vector>

// The plan's rows as the ports of one run share them: what the report said
// of each, which are done or failed in this run, which a port works on, and
// so which row a device on a line gets. A row that an earlier run may have
// written goes only to the device that holds its values, and such a device
// is checked as that row before anything else. Else a device is never
// given a row when it holds the values of a row done, in this run or
// before, or of one that a port works on or that failed in this run. Safe
// from several threads.
class RowBook {
public:
    struct Decision {
        enum class Kind {
            // The device is to get the row.
            Work,
            // It holds the values of a row done, in this run or before.
            AlreadyDone,
            // ... of a row that failed in this run.
            FailedThisRun,
            // ... of a row that another port works on.
            InHand,
            // It holds no row's values and no free row is left.
            NothingLeft,
        };
        Kind kind = Kind::NothingLeft;
        std::size_t index = 0;
        // Work: the row an earlier run may have written, to be checked on
        // the device that holds its values.
        bool reserved = false;
    };

    RowBook(const Plan& plan, const ReportFile& report);

    // The row for a device of the plan's model that holds this block;
    // claimed when it is work.
    Decision Take(std::uint8_t layout, std::span<const std::uint8_t> block);
    // The claimed row's device ended so.
    void Finish(std::size_t index, WriteEnding ending);

    // The first row that a device may still get, in the plan's order, the
    // first skip free rows passed over (devices found and not yet read will
    // take them); none when every row is done, failed or in hand.
    std::optional<std::size_t> NextToAsk(std::size_t skip = 0) const;
    // Whether the row goes only to the device that holds its values.
    bool Reserved(std::size_t index) const;
    // The first row before this one that still waits for the device that
    // holds its values.
    std::optional<std::size_t> ReservedBefore(std::size_t index) const;
    // Every row is done or failed: there is nothing left to wait for.
    bool Finished() const;
    // How each row ended in this run or before, none for rows not handled:
    // before the ports start, the rows the report holds as done.
    std::vector<std::optional<WriteEnding>> Endings() const;

private:
    enum class State { Free, Reserved, Claimed, Done, Failed };

    bool HoldsValues(const Configuracao& held, std::uint8_t layout, std::size_t blockSize, std::size_t index) const;
    bool HoldsPlanUniqueValue(const Configuracao& held, std::uint8_t layout, std::size_t blockSize,
                              std::size_t index) const;
    Decision Claim(std::size_t index);

    const Plan& plan_;
    mutable std::mutex mutex_;
    std::vector<State> states_;
    std::vector<std::optional<WriteEnding>> endings_;
};
