/*
 * Caches decoded units (instructions, or 4-byte data rows) of the target's code in a map keyed by
 * start address, filled by asking a KWDisassembler for address ranges. Locate decodes forward and
 * FillBefore backward, each starting from a boundary that the program map or the cache already
 * knows, or else from a resync window trusted only where it lines up. Store merges each decode as
 * one numbered piece, removing overlapping units and keeping known source lines. Walk and Rows
 * step unit by unit through NextPlace and PreviousEnd, decoding on demand. Rows records the span
 * it returned so that Trim, which drops the oldest pieces once there are too many units, spares
 * that span.
 */
#include "components/target/disasm/DisasmCache.h"

#include "components/target/session/TargetAccess.h"
#include "components/target/session/TargetSession.h"

#include "core/KWUnicode.h"
#include "services/KWCallbacks.h"
#include "services/KWDBAccess.h"

#include <algorithm>

namespace kwtarget {

namespace {

// Data rows are this many bytes, and so many bytes per row is the estimate of how much to decode
// for a number of rows.
constexpr uint64_t kBytesPerRow = 4;
// One past the highest 32-bit address; decodes and forward steps stop here.
constexpr uint64_t kAddressEnd = uint64_t(1) << 32;
// A decode that GDB keeps running over data into code is asked again from there; this many times.
constexpr int kMaxRestarts = 16;
// Resync windows tried one half-word further back each, before the walk back gives up there.
constexpr int kResyncTries = 4;

// Splits on '\n' only: "a\nb\n" gives "a", "b" and a final empty line, and empty text gives one
// empty line.
std::vector<std::u16string> SplitLines(const std::u16string& text) {
    std::vector<std::u16string> lines;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t end = text.find(u'\n', start);
        lines.push_back(text.substr(start, end == std::u16string::npos ? std::u16string::npos : end - start));
        if (end == std::u16string::npos)
            break;
        start = end + 1;
    }
    return lines;
}

} // namespace

CDisasmCache& CDisasmCache::Instance() {
    static CDisasmCache cache;
    return cache;
}

void CDisasmCache::SetProgram(const std::string& elf) {
    Clear();
    m_map = KWProgramMap::FromFile(elf);
}

void CDisasmCache::Clear() {
    m_units.clear();
    m_pieces.clear();
    m_shown = {0, 0};
    m_sources.clear();
}

const KWAsmUnit* CDisasmCache::Find(uint64_t address) const {
    // upper_bound finds the first unit starting after address; the unit before it holds address
    // only if it ends past it, so a gap between units gives nothing.
    auto found = m_units.upper_bound(address);
    if (found == m_units.begin())
        return nullptr;
    --found;
    return found->second.End() > address ? &found->second : nullptr;
}

const KWAsmUnit* CDisasmCache::EndingAt(uint64_t address) const {
    // The unit whose end is exactly address, found through the byte before it; address 0 has none.
    const KWAsmUnit* unit = address > 0 ? Find(address - 1) : nullptr;
    return unit != nullptr && unit->End() == address ? unit : nullptr;
}

std::optional<std::vector<KWAsmUnit>> CDisasmCache::Decode(uint64_t start, uint64_t end, const KWDisassembler& gdb, std::u16string& why) {
    std::vector<KWAsmUnit> units;
    if (m_map.IsData(start)) // data rows begin every 4 bytes from the data's start
        start -= (start - m_map.StretchStart(start)) % kBytesPerRow;
    // Parts are appended in order; once the restarts run out, the units gathered so far are
    // returned even if the range is not finished.
    for (int i = 0; i < kMaxRestarts && start < end; ++i) {
        const std::optional<kwmi::Value> answer = gdb(start, end, why);
        if (!answer)
            return std::nullopt;
        std::optional<KWDisassembly> part = UnitsOf(*answer, start, m_map);
        // An answer UnitsOf cannot read fails the whole decode, and the parts already gathered are
        // dropped.
        if (!part) {
            why = CalcMessage(u"Disasm_Bad_Answer", Utf8ToUtf16(HexAddress(start)));
            return std::nullopt;
        }
        units.insert(units.end(), std::make_move_iterator(part->units.begin()), std::make_move_iterator(part->units.end()));
        if (!part->restart)
            break;
        start = *part->restart;
    }
    return units;
}

void CDisasmCache::Store(std::vector<KWAsmUnit> units) {
    if (units.empty())
        return;
    // last is the end of the final unit, exclusive, so the piece records [first, last).
    const uint64_t first = units.front().address, last = units.back().End();
    // Every unit of one decode carries the same piece number, so Trim can later remove exactly
    // them.
    const uint32_t piece = m_nextPiece++;
    for (KWAsmUnit& unit : units) {
        unit.piece = piece;
        // What a wrong decode left in the way goes; what is known of the same unit's source is kept
        // (an answer without source lines tells nothing of them).
        for (auto other = m_units.lower_bound(unit.address > 3 ? unit.address - 3 : 0); other != m_units.end() && other->first < unit.End();) {
            // The same start and length count as the same unit: it is replaced by the assignment
            // below rather than erased.
            if (other->first == unit.address && other->second.length == unit.length) {
                if (unit.file.empty() && !other->second.file.empty()) {
                    unit.file = other->second.file;
                    unit.line = other->second.line;
                    unit.lineStart = other->second.lineStart;
                } else if (unit.lineStart == KWLineStart::Unknown) {
                    unit.lineStart = other->second.lineStart;
                }
                ++other;
            } else if (other->second.End() > unit.address) {
                other = m_units.erase(other);
            } else {
                ++other;
            }
        }
        const uint64_t address = unit.address;
        m_units[address] = std::move(unit);
    }
    // A line start GDB could not tell (its answer's first group) is told by the unit before it.
    for (auto it = m_units.lower_bound(first); it != m_units.end() && it->first <= last; ++it) {
        KWAsmUnit& unit = it->second;
        const KWAsmUnit* before = unit.lineStart == KWLineStart::Unknown ? EndingAt(unit.address) : nullptr;
        if (before != nullptr)
            unit.lineStart = before->file == unit.file && before->line == unit.line ? KWLineStart::No : KWLineStart::Yes;
    }
    m_pieces.push_back({piece, first, last});
    // Trim may drop older pieces now, never this one.
    Trim();
}

void CDisasmCache::Trim() {
    // The newest decode stays: the fetch that made it reads its units next.
    while (m_units.size() > m_keptUnits && m_pieces.size() > 1) {
        const Piece piece = m_pieces.front();
        m_pieces.pop_front();
        for (auto it = m_units.lower_bound(piece.start); it != m_units.end() && it->first < piece.end;) {
            // A unit overlapping the span Rows last returned, [m_shown.first, m_shown.second),
            // stays, and so does one a later piece replaced, since its piece number differs.
            const bool shown = it->second.End() > m_shown.first && it->first < m_shown.second;
            it = it->second.piece == piece.number && !shown ? m_units.erase(it) : std::next(it);
        }
    }
}

bool CDisasmCache::Locate(uint64_t address, uint64_t ahead, const KWDisassembler& gdb, std::u16string& why) {
    if (Find(address) != nullptr)
        return true;
    // At least one row's worth is decoded, up to ahead bytes, and never past the 32-bit end.
    const uint64_t end = std::min(kAddressEnd, address + std::max<uint64_t>(ahead, kBytesPerRow));
    if (m_map.IsData(address)) {
        const uint64_t stretch = m_map.StretchStart(address);
        const std::optional<std::vector<KWAsmUnit>> units = Decode(address - (address - stretch) % kBytesPerRow, end, gdb, why);
        if (!units)
            return false;
        Store(*units);
    } else {
        // The nearest place at or below address where a unit is known to begin.
        std::optional<uint64_t> known = m_map.BoundaryAtOrBelow(address);
        auto kept = m_units.upper_bound(address);
        // A cached unit ending at or below address is a known boundary too, used when it is nearer
        // than the map's.
        if (kept != m_units.begin() && (--kept)->second.End() <= address && (!known || kept->second.End() > *known))
            known = kept->second.End();
        const bool trusted = known && address - *known <= kResyncBytes;
        // Beyond kResyncBytes, or with no boundary at all, decoding starts kResyncBytes back,
        // clamped at 0.
        const uint64_t start = trusted ? *known : address - std::min(address, kResyncBytes);
        std::optional<std::vector<KWAsmUnit>> units = Decode(start, end, gdb, why);
        if (!units)
            return false;
        if (!trusted) // the window's first rows may be out of step: only those from address on are kept
            std::erase_if(*units, [address](const KWAsmUnit& unit) { return unit.End() <= address; });
        Store(std::move(*units));
    }
    // If no stored unit covers address after the decode, it is reported as a bad answer at
    // address.
    if (Find(address) != nullptr)
        return true;
    why = CalcMessage(u"Disasm_Bad_Answer", Utf8ToUtf16(HexAddress(address)));
    return false;
}

bool CDisasmCache::FillBefore(uint64_t end, uint64_t need, const KWDisassembler& gdb, std::u16string& why) {
    // The section holding the byte before end bounds the walk back; outside any section the floor
    // is 0.
    const KWCodeSection* section = m_map.SectionOf(end - 1);
    const uint64_t floor = section != nullptr ? section->start : 0;
    // need rows of 4 bytes, at least one, no lower than the floor: end 0x1000 with need 8 aims at
    // 0xfe0.
    const uint64_t target = std::max(floor, end - std::min(end, std::max<uint64_t>(need, 1) * kBytesPerRow));
    // Known places to decode from: within the stretch wanted, or a little before it.
    std::optional<uint64_t> from = m_map.BoundaryWithin(target, end);
    if (!from) {
        // Failing that, a boundary below target is taken when it is no more than kResyncBytes
        // away.
        const std::optional<uint64_t> below = m_map.BoundaryAtOrBelow(target);
        if (below && target - *below <= kResyncBytes)
            from = below;
    }
    if (m_map.IsData(end - 1)) {
        const uint64_t stretch = m_map.StretchStart(end - 1);
        // Data before end overrides any boundary: for example, data from 0x800 with target 0x806
        // is decoded from 0x804, or from 0x800 when target lies at or below it.
        from = target <= stretch ? stretch : target - (target - stretch) % kBytesPerRow;
    }
    if (from) {
        std::optional<std::vector<KWAsmUnit>> units = Decode(*from, end, gdb, why);
        if (!units)
            return false;
        // Units reaching past end are dropped, and what is stored must end exactly on end.
        std::erase_if(*units, [end](const KWAsmUnit& unit) { return unit.End() > end; });
        Store(std::move(*units));
        if (EndingAt(end) != nullptr)
            return true;
        why = CalcMessage(u"Disasm_Bad_Answer", Utf8ToUtf16(HexAddress(end)));
        return false;
    }
    // A resync window before the stretch: trusted once its instructions end exactly on end.
    for (int attempt = 0; attempt < kResyncTries; ++attempt) {
        // Each try starts a half-word further back: kResyncBytes, then 2, 4 and 6 bytes more.
        const uint64_t back = kResyncBytes + 2 * uint64_t(attempt);
        const uint64_t start = std::max(floor, target - std::min(target, back));
        std::optional<std::vector<KWAsmUnit>> units = Decode(start, end, gdb, why);
        if (!units)
            return false;
        const bool lands = std::any_of(units->begin(), units->end(), [end](const KWAsmUnit& unit) { return unit.End() == end; });
        // A window that does not land on end is tried further back, unless it already starts at
        // the floor, whose decode is kept as it is.
        if (!lands && start != floor)
            continue;
        // In a window, units before target are dropped as possibly out of step; from the floor all
        // are kept.
        std::erase_if(*units, [&](const KWAsmUnit& unit) { return unit.End() > end || (start != floor && unit.address < target); });
        Store(std::move(*units));
        if (EndingAt(end) != nullptr)
            return true;
        // A stored window that still leaves no unit ending at end stops the tries; both this and
        // running out of tries report a bad answer.
        break;
    }
    why = CalcMessage(u"Disasm_Bad_Answer", Utf8ToUtf16(HexAddress(end)));
    return false;
}

std::optional<uint64_t> CDisasmCache::NextPlace(uint64_t end, bool inCode) const {
    if (end >= kAddressEnd)
        return std::nullopt;
    // Outside code the next place is simply end; inside code, a gap leads to the first section
    // listed that starts after end.
    if (!inCode || m_map.SectionOf(end) != nullptr)
        return end;
    for (const KWCodeSection& section : m_map.Sections())
        if (section.start > end)
            return section.start;
    return std::nullopt;
}

std::optional<uint64_t> CDisasmCache::PreviousEnd(uint64_t start, bool inCode) const {
    if (start == 0)
        return std::nullopt;
    if (!inCode || m_map.SectionOf(start - 1) != nullptr)
        return start;
    std::optional<uint64_t> end;
    // The last section listed that ends at or before start gives the end.
    for (const KWCodeSection& section : m_map.Sections())
        if (section.End() <= start)
            end = section.End();
    return end;
}

std::optional<KWAsmUnit> CDisasmCache::UnitAt(uint64_t address, const KWDisassembler& gdb, std::u16string& why) {
    if (!Locate(address, kBytesPerRow, gdb, why))
        return std::nullopt;
    // Locate returns true only when Find covers address, so the dereference holds.
    return *Find(address);
}

std::optional<KWAsmUnit> CDisasmCache::UnitAfter(const KWAsmUnit& unit, const KWDisassembler& gdb, std::u16string& why) {
    why.clear();
    // why is cleared so that the end of code (nothing, with empty why) can be told from a failed
    // decode.
    const std::optional<uint64_t> next = NextPlace(unit.End(), m_map.SectionOf(unit.address) != nullptr);
    return next ? UnitAt(*next, gdb, why) : std::nullopt;
}

bool CDisasmCache::Walk(uint64_t from, uint64_t to, bool up, uint64_t chunk, const KWDisassembler& gdb,
                        const std::function<bool(const KWAsmUnit&)>& visit, std::u16string& why) {
    why.clear();
    const uint64_t start = up ? to : from;
    // An upward walk starts at to and needs one row; a downward walk starts at from and decodes up
    // to a chunk ahead, capped at the range.
    if (!Locate(start, up ? kBytesPerRow : std::min(chunk, to - from + 1), gdb, why))
        return false;
    KWAsmUnit unit = *Find(start);
    // Whether the start lies in a code section decides, for the whole walk, whether gaps between
    // sections are skipped.
    const bool inCode = m_map.SectionOf(unit.address) != nullptr;
    while (true) {
        if (!visit(unit))
            return true;
        if (up) {
            const std::optional<uint64_t> end = PreviousEnd(unit.address, inCode);
            // The walk stops once the previous unit would end at or before from, since it then
            // holds no byte of the range.
            if (!end || *end <= from)
                return true;
            // FillBefore is asked for a chunk's rows, capped by the distance to from, plus one:
            // chunk 4096 with 100 bytes left asks for 26.
            if (EndingAt(*end) == nullptr && !FillBefore(*end, std::min(chunk, *end - from) / kBytesPerRow + 1, gdb, why))
                return false;
            unit = *EndingAt(*end);
        } else {
            const std::optional<uint64_t> next = NextPlace(unit.End(), inCode);
            // The walk stops past to; each miss decodes up to a chunk ahead, capped at the range's
            // end.
            if (!next || *next > to)
                return true;
            if (Find(*next) == nullptr && !Locate(*next, std::min(chunk, to - *next + 1), gdb, why))
                return false;
            unit = *Find(*next);
        }
    }
}

const std::u16string* CDisasmCache::SourceLine(const std::string& file, int line, const KWSourceReader& sources) {
    auto found = m_sources.find(file);
    // A file is read once; a failed read is cached as nothing, so it is not asked again until
    // Clear.
    if (found == m_sources.end()) {
        std::optional<std::u16string> text = sources ? sources(file) : std::nullopt;
        found = m_sources.emplace(file, text ? std::optional(SplitLines(*text)) : std::nullopt).first;
    }
    // line counts from 1; a line past the file's end gives nothing.
    if (!found->second || line < 1 || std::size_t(line) > found->second->size())
        return nullptr;
    return &(*found->second)[std::size_t(line) - 1];
}

std::vector<KWDisasmRow> CDisasmCache::RowsOfUnit(const KWAsmUnit& unit, const KWSourceReader& sources) {
    // Without source shown, or for a data row, the rows carry no function and no source line.
    if (!m_sourceShown || unit.data)
        return RowsOf(unit, nullptr, nullptr);
    // Source text is added only where a line starts or its start is unknown; a unit that goes on
    // with a line shows none.
    const bool lineBegins = unit.lineStart != KWLineStart::No && !unit.file.empty();
    return RowsOf(unit, m_map.FunctionAt(unit.address), lineBegins ? SourceLine(unit.file, unit.line, sources) : nullptr);
}

std::optional<std::vector<KWDisasmRow>> CDisasmCache::Rows(const KWRowPlace& place, uint64_t count, bool back, const KWDisassembler& gdb,
                                                           const KWSourceReader& sources, std::u16string& why) {
    why.clear();
    // Reading forward decodes count rows ahead; reading back decodes one row, and FillBefore
    // fetches the rest.
    if (!Locate(place.address, back ? kBytesPerRow : count * kBytesPerRow, gdb, why))
        return std::nullopt;
    KWAsmUnit unit = *Find(place.address);
    const bool inCode = m_map.SectionOf(unit.address) != nullptr;
    // The named row among its unit's; an address inside the unit starts at its instruction.
    std::vector<KWDisasmRow> first = RowsOfUnit(unit, sources);
    // An address inside a unit starts at the last of the unit's rows.
    const std::size_t named = unit.address == place.address ? NamedRow(first, place.type, place.sub) : first.size() - 1;
    std::vector<KWDisasmRow> rows;
    if (!back) {
        rows.assign(first.begin() + std::ptrdiff_t(named), first.end());
        while (rows.size() < count) {
            const std::optional<uint64_t> next = NextPlace(unit.End(), inCode);
            if (!next)
                break;
            if (Find(*next) == nullptr && !Locate(*next, (count - rows.size()) * kBytesPerRow, gdb, why))
                return std::nullopt;
            unit = *Find(*next);
            for (KWDisasmRow& row : RowsOfUnit(unit, sources))
                rows.push_back(std::move(row));
        }
        // Rows are gathered unit by unit and then cut to count; m_shown runs from the first unit's
        // start to the end of the last unit read, so Trim keeps them all.
        rows.resize(std::min<std::size_t>(rows.size(), std::size_t(count)));
        m_shown = {first.front().address, unit.End()};
        return rows;
    }
    const uint64_t shownEnd = unit.End();
    // reversed holds the named row and the rows before it in its unit, latest first.
    std::vector<KWDisasmRow> reversed(first.rend() - std::ptrdiff_t(named) - 1, first.rend());
    while (reversed.size() < count) {
        const std::optional<uint64_t> end = PreviousEnd(unit.address, inCode);
        if (!end)
            break;
        if (EndingAt(*end) == nullptr && !FillBefore(*end, count - reversed.size(), gdb, why))
            return std::nullopt;
        unit = *EndingAt(*end);
        std::vector<KWDisasmRow> more = RowsOfUnit(unit, sources);
        reversed.insert(reversed.end(), std::make_move_iterator(more.rbegin()), std::make_move_iterator(more.rend()));
    }
    reversed.resize(std::min<std::size_t>(reversed.size(), std::size_t(count)));
    // The backward span runs from the earliest unit reached to the end of the starting unit.
    m_shown = {unit.address, shownEnd};
    return std::vector<KWDisasmRow>(reversed.rbegin(), reversed.rend());
}

std::optional<kwmi::Value> DisassembleWithGdb(uint64_t start, uint64_t end, std::u16string& why) {
    if (const std::optional<std::u16string> unavailable = Unavailable()) {
        why = *unavailable;
        return std::nullopt;
    }
    KWMiResult answer = CTargetSession::Instance().Command(DisassembleRequest(start, end));
    // An answer that is not done becomes a Disasm_Not_Read message naming the start address and
    // GDB's message.
    if (!answer.done) {
        why = CalcMessage(u"Disasm_Not_Read", Utf8ToUtf16(HexAddress(start) + ": " + answer.message));
        return std::nullopt;
    }
    return std::move(answer.results);
}

KWSourceReader ProjectSources(int32_t projectId) {
    // The GetFileText callback is looked up once, when the reader is made; a missing callback or a
    // negative return reads as no text.
    const auto getFileText = KWDatabase().Callback<KWGetFileTextProc>(u"GetFileText");
    return [getFileText, projectId](const std::string& file) -> std::optional<std::u16string> {
        CKWStr text;
        if (getFileText == nullptr || getFileText(Utf8ToUtf16(file).c_str(), projectId, &text) < 0)
            return std::nullopt;
        return std::u16string(text.View());
    };
}

} // namespace kwtarget
