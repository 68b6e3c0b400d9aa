// The scripts compiled in one scope, by text, so that compiling the same text again gives the same
// script. The cache is bounded: a scope that compiles ever new texts (a text with a number written
// into it, say) would otherwise keep every one of them for as long as it lives. Beyond the bounds the
// script least recently compiled or run is dropped, and its handle finds nothing from then on.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <list>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace kwscript {

// The bounds of one scope's cache: scripts, and bytes of their texts. The script just compiled stays
// even when its text alone is larger.
constexpr std::size_t kMaxCachedScripts = 256;
constexpr std::size_t kMaxCachedTextBytes = std::size_t(4) << 20;

class ScriptCache {
public:
    // The script compiled from text, now the most recently used; -1 when there is none.
    int32_t Find(std::u16string_view text);
    // Marks the script as the most recently used, as when it runs; a script not held here is ignored.
    void Touch(int32_t handle);
    // Holds a script just compiled from text (not held yet); answers the scripts dropped to stay within
    // the bounds.
    std::vector<int32_t> Add(std::u16string text, int32_t handle);

    std::vector<int32_t> Handles() const;
    std::size_t Count() const { return m_order.size(); }

private:
    struct Entry {
        std::u16string text;
        int32_t handle;
    };
    using Position = std::list<Entry>::iterator;
    struct TextHash {
        using is_transparent = void;
        std::size_t operator()(std::u16string_view text) const noexcept {
            return std::hash<std::u16string_view>()(text);
        }
    };

    std::list<Entry> m_order; // the most recently used first; the maps point into it
    std::unordered_map<std::u16string_view, Position, TextHash, std::equal_to<>> m_byText;
    std::unordered_map<int32_t, Position> m_byHandle;
    std::size_t m_textBytes = 0;
};

} // namespace kwscript
