#include "components/target/disasm/CodeSearch.h"

#include "components/target/memory/MemorySearch.h"
#include "components/target/session/TargetAccess.h"

#include "core/KWText.h"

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

std::u16string SearchedText(const KWAsmUnit& unit) { return CodeBytes(unit.bytes) + u"|" + unit.instruction; }

KWCodeSearchOutcome SearchCode(const KWCodeSearch& search, CDisasmCache& cache, const KWDisassembler& gdb) {
    using Kind = KWCodeSearchOutcome::Kind;
    CSearchProgress progress(search.end - search.start + 1);
    if (!progress.Started())
        return {Kind::Failed, 0, {}, CalcMessage(u"MemOps_Search_Busy")};
    const std::u16string wanted = Comparable(search.text, search.matchCase);
    KWCodeSearchOutcome outcome;
    std::u16string why;
    const bool read = cache.Walk(search.start, search.end, search.up, kSearchChunk, gdb, [&](const KWAsmUnit& unit) {
        if (progress.Cancelled()) {
            outcome.kind = Kind::Cancelled;
            return false;
        }
        progress.Advance(unit.length);
        // A row is in the range by its address: a search that starts one byte past a row goes on after it.
        const bool inRange = unit.address >= search.start && unit.address <= search.end;
        if (inRange && Comparable(SearchedText(unit), search.matchCase).find(wanted) != std::u16string::npos) {
            outcome = {Kind::Found, unit.address, RowsOf(unit, nullptr, nullptr).back().content, {}};
            return false;
        }
        return true;
    }, why);
    if (!read)
        return {progress.Cancelled() ? Kind::Cancelled : Kind::Failed, 0, {}, why};
    return outcome;
}

} // namespace kwtarget
