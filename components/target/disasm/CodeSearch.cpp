#include "components/target/disasm/CodeSearch.h"

#include "components/target/memory/MemorySearch.h"
#include "components/target/session/TargetAccess.h"

#include "core/KWText.h"

namespace kwtarget {

namespace {

// Each read of the search covers this many bytes, so that a cancel is seen between them.
constexpr uint64_t kSearchChunk = 4096;

} // namespace

std::u16string SearchedText(const KWAsmUnit& unit) { return CodeBytes(unit.bytes) + u"|" + unit.instruction; }

KWCodeSearchOutcome SearchCode(const KWCodeSearch& search, CDisasmCache& cache, const KWDisassembler& gdb) {
    using Kind = KWCodeSearchOutcome::Kind;
    CSearchProgress progress(search.end - search.start + 1);
    if (!progress.Started())
        return {Kind::Failed, 0, {}, CalcMessage(u"MemOps_Search_Busy")};
    const std::u16string wanted = search.matchCase ? search.text : ToLowerAscii(search.text);
    KWCodeSearchOutcome outcome;
    std::u16string why;
    const bool read = cache.Walk(search.start, search.end, search.up, kSearchChunk, gdb, [&](const KWAsmUnit& unit) {
        if (progress.Cancelled()) {
            outcome.kind = Kind::Cancelled;
            return false;
        }
        progress.Advance(unit.length);
        const bool inRange = unit.End() > search.start && unit.address <= search.end;
        const std::u16string text = SearchedText(unit);
        if (inRange && (search.matchCase ? text : ToLowerAscii(text)).find(wanted) != std::u16string::npos) {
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
