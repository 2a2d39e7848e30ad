/*
 * Builds the names of kept files, reads time, model and key back out of them, and tells which
 * names may stand for a file in the folder. Writing and reading must agree on the shape, or kept
 * files are no longer recognised.
 */
#include "history/HistoryFileName.h"

#include "config/ParameterValue.h"
#include "text/SystemText.h"

#include <cstdint>
#include <regex>

std::string HistoryFileName(std::time_t when, const DeviceIdentity& identity, std::optional<std::uint32_t> key,
                            int attempt)
{
    // The model is one this tool configures: letters, digits and a dash.
    std::string name = LocalTimeText(when, "%Y-%m-%d_%H%M%S") + "_" + identity.Modelo;
    if (key)
        name += "_" + std::string(KeyOf(identity.Modelo)->name) + std::to_string(*key);
    if (attempt > 1)
        name += "_" + std::to_string(attempt);
    return name + ".json";
}

std::optional<NamedInFile> ReadHistoryFileName(const std::string& name)
{
    static const std::regex shape(R"((\d{4}-\d{2}-\d{2})_(\d{2})(\d{2})(\d{2})_([A-Za-z0-9-]+)(_.*)?\.json)");
    std::smatch parts;
    if (!std::regex_match(name, parts, shape))
        return std::nullopt;
    NamedInFile told { parts[1].str() + " " + parts[2].str() + ":" + parts[3].str() + ":" + parts[4].str(),
                       parts[5].str(), std::nullopt };
    // From "_DeviceID1234_2" this takes DeviceID, 1234 and _2. A rest of another shape, or another
    // model's parameter, leaves the key empty while time and model still stand.
    static const std::regex keyShape(R"(_([A-Za-z]+)(\d{1,10})(_\d+)?)");
    const std::string rest = parts[6].str();
    std::smatch key;
    if (std::regex_match(rest, key, keyShape) && key[1].str() == KeyOf(told.model)->name) {
        // Ten digits reach 9999999999, beyond 32 bits, hence the wider type and the check before
        // narrowing.
        const unsigned long long value = std::stoull(key[2].str());
        if (value <= UINT32_MAX)
            told.key = static_cast<std::uint32_t>(value);
    }
    return told;
}

bool PlainFileName(std::string_view name)
{
    // A NUL would end the name where the system reads it.
    constexpr std::string_view notInName("/\\:\0", 4);
    return !name.empty() && name != "." && name != ".." && name.find_first_of(notInName) == std::string_view::npos;
}
