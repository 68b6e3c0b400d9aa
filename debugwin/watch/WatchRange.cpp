/*
 * Converts between the index texts a user types for an array's display range and the half-open
 * range of children the tree shows. Both ends are read and written in one base, hexadecimal or
 * decimal. ShownRange writes the current range, or the whole array, back in the form
 * ParseDisplayRange reads.
 */
#include "WatchRange.h"

#include "debugwin/MemValueText.h"

namespace {

CKWStr IndexText(int64_t index, bool hex) {
    return hex ? CKWStr(u"0x" + kwmemtext::Hex(uint64_t(index))) : CKWStr::FromUtf8(std::to_string(index));
}

} // namespace

std::optional<std::pair<int64_t, int64_t>> ParseDisplayRange(const KWTypedRange& typed, int64_t length,
                                                             bool hex) {
    const int base = hex ? 16 : 10;
    const std::optional<int64_t> first = kwmemtext::ParseTyped(typed.first.View(), base);
    const std::optional<int64_t> last = kwmemtext::ParseTyped(typed.last.View(), base);
    if (!first || !last || *first < 0 || *first > *last || *last >= length)
        return std::nullopt;
    // The stored end is one past the typed last index: "2" and "5" give [2, 6).
    return std::make_pair(*first, *last + 1);
}

KWTypedRange ShownRange(const std::optional<std::pair<int64_t, int64_t>>& range, int64_t length, bool hex) {
    const int64_t first = range ? range->first : 0;
    const int64_t end = range ? range->second : length;
    // For an empty array with no range, end is 0, so both texts show "0" rather than -1.
    return {IndexText(first, hex), IndexText(end > first ? end - 1 : first, hex)};
}
