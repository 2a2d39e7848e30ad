#include "cli/commission/ReportRow.h"

#include <array>
#include <utility>

namespace {

constexpr std::array Names {
    std::pair { RowResult::Ok, "ok" },
    std::pair { RowResult::RestartUnconfirmed, "ok-reinicio-nao-confirmado" },
    std::pair { RowResult::Failed, "falhou" },
};

}

const char* ResultName(RowResult result)
{
    for (const auto& [r, name] : Names)
        if (r == result)
            return name;
    return "falhou";
}

std::optional<RowResult> ResultNamed(const std::string& name)
{
    for (const auto& [r, n] : Names)
        if (name == n)
            return r;
    return std::nullopt;
}
