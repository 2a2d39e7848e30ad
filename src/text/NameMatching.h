#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Names as people type them, compared without regard to case, accents or
// blanks: "Máx master", "max Master" and "MaxMaster" are one name.

// The name in lower case, its accented Latin letters (U+00C0-U+00FF) as
// their plain letters, with no spaces, tabs or no-break spaces; other
// characters as they are.
std::string FoldedName(std::string_view name);

// The candidate nearest to an unknown name, compared folded, where it is
// near enough to be a slip of the keyboard (a third of the name's letters
// at most, two at least, added, dropped or changed); the first of equally
// near ones. None where no candidate is that near.
std::optional<std::string> NearestName(std::string_view name, const std::vector<std::string>& candidates);
