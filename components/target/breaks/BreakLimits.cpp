/*
 * Reads the debug unit's limits from the installation's KWTarget.ini. Each line is split at its
 * first colon into a key and a comma-separated list of numbers, and only a well-formed, in-range
 * line replaces a default of KWBreakLimits. BreakLimits reads and parses the file on its first
 * call and keeps the result from then on.
 */
#include "components/target/breaks/BreakLimits.h"

#include "core/KWFile.h"
#include "core/KWStr.h"
#include "core/KWText.h"
#include "core/KWWholeNumbers.h"
#include "services/KWInstallFolder.h"

#include <optional>
#include <string>
#include <vector>

namespace kwtarget {

namespace {

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
        text.remove_suffix(1);
    return text;
}

// The comma-separated numbers of values (decimal or "0x" hexadecimal); nothing when one is not a number.
std::optional<std::vector<uint64_t>> NumbersIn(std::string_view values) {
    std::vector<uint64_t> numbers;
    // One pass per comma: "6, 0, 0x1FFFFFFF" gives 6, 0 and 0x1FFFFFFF; a piece that is no number
    // refuses the whole list.
    for (;;) {
        const std::size_t comma = values.find(',');
        const std::optional<uint64_t> number = WholeNumberOf(Trimmed(values.substr(0, comma)));
        if (!number)
            return std::nullopt;
        numbers.push_back(*number);
        if (comma == std::string_view::npos)
            return numbers;
        values.remove_prefix(comma + 1);
    }
}

} // namespace

KWBreakLimits BreakLimitsFromText(std::string_view text) {
    KWBreakLimits limits;
    ForEachLine(text, [&](std::string_view line) {
        const std::size_t colon = line.find(':');
        if (line.empty() || line.front() == '#' || colon == std::string_view::npos)
            return;
        const CKWStr key = CKWStr::FromUtf8(Trimmed(line.substr(0, colon)));
        const std::optional<std::vector<uint64_t>> numbers = NumbersIn(line.substr(colon + 1));
        if (!numbers)
            return;
        const auto& n = *numbers;
        // Keys match without regard to case, and a later valid line for the same key overwrites an
        // earlier one. HardBreakpoints needs exactly three numbers: a count of at most 1024, and a
        // first address no greater than a last that fits 32 bits.
        if (SameTextNoCase(key.View(), u"HardBreakpoints") && n.size() == 3 && n[0] <= 1024 && n[1] <= n[2] &&
            n[2] <= UINT32_MAX) {
            limits.hardBreakpoints = int(n[0]);
            limits.hardFirst = uint32_t(n[1]);
            limits.hardLast = uint32_t(n[2]);
        } else if (SameTextNoCase(key.View(), u"Events") && n.size() == 1 && n[0] <= 1024) {
            limits.events = int(n[0]);
        }
    });
    return limits;
}

const KWBreakLimits& BreakLimits() {
    // At most 1 MiB (1 << 20 bytes) of the file is read; a function-local static is initialised
    // once, even when first calls come concurrently.
    static const KWBreakLimits limits = [] {
        std::string text;
        ReadWholeFile(InstallFolder().ToUtf8() + "conf/KWTarget.ini", text, 1 << 20);
        return BreakLimitsFromText(text);
    }();
    return limits;
}

} // namespace kwtarget
