// Hashing and equality of names without regard to ASCII case, for tables keyed by command, key,
// value or callback names. Both take views, so a look-up with any text allocates nothing.
#pragma once

#include "KWText.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>

// Deliberately not noexcept: the standard library's hash tables then keep each element's hash, so a
// look-up compares hashes along a bucket instead of hashing (and reading) every name it passes.
struct NoCaseHash {
    using is_transparent = void;
    std::size_t operator()(std::u16string_view name) const {
        std::size_t h = 14695981039346656037ull; // FNV-1a over the folded units
        for (const char16_t c : name)
            h = (h ^ FoldAsciiCase(c)) * 1099511628211ull;
        return h;
    }
};

struct NoCaseEqual {
    using is_transparent = void;
    bool operator()(std::u16string_view a, std::u16string_view b) const noexcept { return SameTextNoCase(a, b); }
};

template <typename Value>
using NoCaseMap = std::unordered_map<std::u16string, Value, NoCaseHash, NoCaseEqual>;
