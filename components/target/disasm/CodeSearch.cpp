#include "components/target/disasm/CodeSearch.h"

#include "components/target/memory/MemorySearch.h"
#include "components/target/session/TargetAccess.h"

#include "core/KWText.h"
#include "services/KWMessagePump.h"

#include <algorithm>

namespace kwtarget {

namespace {

// Each read of the search covers this many bytes, so that a cancel is seen between them.
constexpr uint64_t kSearchChunk = 4096;

// The text with each run of blanks as one blank, and in lower case unless the case must match: the rows
// pad their mnemonics to a column, and "movs r0" is what a user types.
std::u16string Comparable(const std::u16string& text, bool matchCase) {
    std::u16string squeezed;
    for (const char16_t c : text)
        if (!((c == u' ' || c == u'\t') && !squeezed.empty() && squeezed.back() == u' '))
            squeezed += c == u'\t' ? u' ' : c;
    return matchCase ? squeezed : ToLowerAscii(squeezed);
}

} // namespace

std::u16string SearchedText(const KWAsmUnit& unit) { return CodeBytes(unit.bytes) + u" " + unit.instruction; }

std::vector<std::pair<uint64_t, uint64_t>> SearchedSpans(const KWCodeSearch& search, const KWProgramMap& map) {
    std::vector<std::pair<uint64_t, uint64_t>> spans;
    for (const KWCodeSection& section : map.Sections())
        if (section.start <= search.end && section.End() > search.start)
            spans.emplace_back(std::max<uint64_t>(section.start, search.start), std::min(section.End() - 1, search.end));
    if (search.up)
        std::reverse(spans.begin(), spans.end());
    return spans;
}

KWCodeSearchOutcome SearchCode(const KWCodeSearch& search, CDisasmCache& cache, const KWDisassembler& gdb) {
    using Kind = KWCodeSearchOutcome::Kind;
    const std::vector<std::pair<uint64_t, uint64_t>> spans = SearchedSpans(search, cache.Map());
    uint64_t total = 0;
    for (const auto& [from, to] : spans)
        total += to - from + 1;
    CSearchProgress progress(total);
    if (!progress.Started())
        return {Kind::Failed, 0, {}, CalcMessage(u"MemOps_Search_Busy")};
    // Esc ends a wait for GDB, the progress dialog's cancel ends the search between two rows.
    const auto cancelled = [&progress] { return progress.Cancelled() || CKWMessagePump::Instance().EscKeyPressed(); };
    CKWMessagePump::Instance().ClearEscKey(); // an Esc typed before the search does not end it
    const std::u16string wanted = Comparable(search.text, search.matchCase);
    KWCodeSearchOutcome outcome;
    for (const auto& [from, to] : spans) {
        std::u16string why;
        const bool read = cache.Walk(from, to, search.up, kSearchChunk, gdb, [&](const KWAsmUnit& unit) {
            if (cancelled()) {
                outcome.kind = Kind::Cancelled;
                return false;
            }
            progress.Advance(unit.length);
            // A row is in the range by its address: a search that starts one byte past a row goes on after it.
            const bool inRange = unit.address >= from && unit.address <= to;
            if (inRange && Comparable(SearchedText(unit), search.matchCase).find(wanted) != std::u16string::npos) {
                outcome = {Kind::Found, unit.address, RowsOf(unit, nullptr, nullptr).back().content, {}};
                return false;
            }
            return true;
        }, why);
        if (!read)
            return {cancelled() ? Kind::Cancelled : Kind::Failed, 0, {}, why};
        if (outcome.kind != Kind::NotFound)
            return outcome;
    }
    return outcome;
}

} // namespace kwtarget
