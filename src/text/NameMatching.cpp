/*
 * Finds the candidate closest to a mistyped name. Both sides are first folded, which drops blanks,
 * case and Latin-1 accents, and then compared by edit distance, counted in bytes of UTF-8.
 */
#include "text/NameMatching.h"

#include <algorithm>

namespace {

// U+00C0-U+00FF by their second UTF-8 byte's low six bits: the plain
// letter, or '*' where there is none (Æ, ×, Þ, ß, æ, ÷, þ).
constexpr std::string_view PlainLetters = "aaaaaa*ceeeeiiiidnooooo*ouuuuy**aaaaaa*ceeeeiiiidnooooo*ouuuuy*y";

std::size_t EditDistance(std::string_view a, std::string_view b)
{
    // One row of the distance table is enough; it starts as the cost of building each prefix of b
    // from nothing.
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j)
        row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t above = row[j];
            // row[j] still holds the value from the row above, row[j - 1] is already this row's,
            // and diagonal keeps the one overwritten a step earlier.
            row[j] = std::min({ row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1) });
            diagonal = above;
        }
    }
    return row[b.size()];
}

}

std::string FoldedName(std::string_view name)
{
    std::string folded;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const auto c = static_cast<unsigned char>(name[i]);
        const auto next = i + 1 < name.size() ? static_cast<unsigned char>(name[i + 1]) : 0;
        if (c == ' ' || c == '\t')
            continue;
        // The no-break space, C2 A0 in UTF-8, is dropped like a plain blank.
        if (c == 0xC2 && next == 0xA0) {
            ++i;
            continue;
        }
        if (c == 0xC3 && next >= 0x80 && next <= 0xBF) {
            ++i;
            // For é, C3 A9, the index is 0x29, or 41, which holds 'e'.
            const char plain = PlainLetters[next - 0x80];
            if (plain != '*') {
                folded += plain;
                continue;
            }
            // Æ and Þ in lower case; ×, ß, æ, ÷ and þ as they are.
            const bool upper = next <= 0x9E && next != 0x97;
            folded += static_cast<char>(c);
            folded += static_cast<char>(upper ? next + 0x20 : next);
            continue;
        }
        // Bytes of other multi-byte characters are above 'Z' and pass unchanged.
        folded += static_cast<char>(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c);
    }
    return folded;
}

std::optional<std::string> NearestName(std::string_view name, const std::vector<std::string>& candidates)
{
    const std::string wanted = FoldedName(name);
    std::optional<std::string> nearest;
    // One more than the largest distance accepted: 6 folded bytes allow 2 edits, 12 allow 4.
    std::size_t best = std::max<std::size_t>(2, wanted.size() / 3) + 1;
    for (const std::string& candidate : candidates) {
        const std::size_t distance = EditDistance(wanted, FoldedName(candidate));
        // Strictly less, so the earliest candidate wins a tie.
        if (distance < best) {
            best = distance;
            nearest = candidate;
        }
    }
    return nearest;
}
