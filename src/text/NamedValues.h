#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>
#include <utility>

// The values of an enumeration and the words that name them in a file, both
// ways: each value its word.
template <class Value, std::size_t Count>
class NamedValues {
public:
    constexpr explicit NamedValues(std::array<std::pair<Value, const char*>, Count> names)
        : names_(names)
    {
    }

    // The value's word; the first value's where it has none.
    constexpr const char* NameOf(Value value) const
    {
        for (const auto& [v, name] : names_)
            if (v == value)
                return name;
        return names_.front().second;
    }

    constexpr std::optional<Value> Named(std::string_view name) const
    {
        for (const auto& [v, n] : names_)
            if (name == n)
                return v;
        return std::nullopt;
    }

private:
    std::array<std::pair<Value, const char*>, Count> names_;
};
