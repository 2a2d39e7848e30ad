#pragma once

#include <string>
#include <vector>

// The reports a run made, in order: "status ...", "max N", "pos N", "erro",
// "concluir".
class ReportLog {
public:
    void Add(std::string entry) { entries_.push_back(std::move(entry)); }
    const std::vector<std::string>& Entries() const { return entries_; }
    // The reports of one kind ("pos", "max", "status") in order.
    std::vector<std::string> Only(const std::string& kind) const;
    // The last status text; empty when there was none.
    std::string LastStatus() const;

private:
    std::vector<std::string> entries_;
};
