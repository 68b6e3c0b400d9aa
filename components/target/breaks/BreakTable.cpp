/*
 * Keeps the session's breakpoints and events in three vectors indexed by series, each with its own
 * running number, and answers the mark queries from them alone. Entries enter through Add and
 * leave through Remove, Follow or Clear. Follow reconciles the table with GDB's list by GDB
 * number. The check methods format what lies at an address, or on a file's lines, into the
 * comma-separated texts the windows read.
 */
#include "components/target/breaks/BreakTable.h"
#include "components/target/breaks/BreakPlace.h"

#include "core/KWStr.h"
#include "services/KWPath.h"

#include <algorithm>
#include <tuple>

namespace kwtarget {

namespace {

// The enum's values index m_series and m_lastNumber: Software 0, Hardware 1, Event 2.
std::size_t IndexOf(KWBreakSeries series) { return std::size_t(series); }

const char16_t* StateOf(const KWBreak* entry) {
    return entry == nullptr ? u"NONE" : entry->enabled ? u"ENABLED" : u"DISABLED";
}

std::u16string NumberOf(const KWBreak* entry) {
    return entry == nullptr ? u"0" : CKWStr(int32_t(entry->number)).Text();
}

// Whether file, the absolute name of a breakpoint's source, is the one asked for (see FileCheck).
bool NamesFile(std::u16string_view file, std::u16string_view asked) {
    // An absolute name is compared as a whole path. A relative one is prefixed with '/' before its
    // key is taken, so it matches only whole path components: "main.c" matches "/p/src/main.c" but
    // not "/p/domain.c".
    if (kwpath::IsAbsolute(asked))
        return kwpath::SamePath(file, asked);
    const std::u16string relative = kwpath::WithSlashes(asked).Text();
    if (relative.empty() || relative == u".." || relative.starts_with(u"../"))
        return false;
    const std::u16string tail = kwpath::ComparisonKey(u"/" + relative);
    return tail != kwpath::ComparisonKey(u"/") && kwpath::ComparisonKey(file).ends_with(tail);
}

} // namespace

CBreakTable& CBreakTable::Instance() {
    static CBreakTable table;
    return table;
}

int CBreakTable::Add(KWBreakSeries series, KWBreak entry) {
    const std::size_t index = IndexOf(series);
    // m_lastNumber only grows until Clear, so removed numbers are not handed out again: with 1 to
    // 3 held and 2 removed, the next Add gives 4.
    entry.number = ++m_lastNumber[index];
    m_series[index].push_back(std::move(entry));
    return m_series[index].back().number;
}

// A number the series does not hold removes nothing.
void CBreakTable::Remove(KWBreakSeries series, int number) {
    std::erase_if(m_series[IndexOf(series)],
                  [number](const KWBreak& entry) { return entry.number == number; });
}

KWBreak* CBreakTable::Find(KWBreakSeries series, int number) {
    // The pointer answered points into the series' vector, and a later Add or Remove on that
    // series invalidates it.
    auto& entries = m_series[IndexOf(series)];
    const auto it = std::find_if(entries.begin(), entries.end(),
                                 [number](const KWBreak& entry) { return entry.number == number; });
    return it != entries.end() ? &*it : nullptr;
}

const KWBreak* CBreakTable::At(KWBreakSeries series, uint32_t address) const {
    const auto& entries = m_series[IndexOf(series)];
    const auto it = std::find_if(entries.begin(), entries.end(),
                                 [address](const KWBreak& entry) { return entry.address == address; });
    return it != entries.end() ? &*it : nullptr;
}

const std::vector<KWBreak>& CBreakTable::Of(KWBreakSeries series) const { return m_series[IndexOf(series)]; }

bool CBreakTable::Empty() const {
    return std::all_of(m_series.begin(), m_series.end(), [](const auto& entries) { return entries.empty(); });
}

std::optional<KWBreakSeries> CBreakTable::SeriesOfGdbNumber(std::string_view gdbNumber) const {
    // Series are searched in the order Software, Hardware, Event, and the first entry with that
    // GDB number wins.
    for (const KWBreakSeries series : kBreakSeries)
        for (const KWBreak& entry : Of(series))
            if (entry.gdbNumber == gdbNumber)
                return series;
    return std::nullopt;
}

KWBreak* CBreakTable::ByGdbNumber(std::string_view gdbNumber) {
    for (auto& entries : m_series)
        for (KWBreak& entry : entries)
            if (entry.gdbNumber == gdbNumber)
                return &entry;
    return nullptr;
}

std::vector<KWBreakNotice> CBreakTable::Follow(const std::vector<KWGdbBreak>& gdb) {
    std::vector<KWBreakNotice> notices;
    for (const KWBreakSeries series : kBreakSeries) {
        // Removals are collected and done after the walk, because Remove erases from the vector
        // being walked. With software 1 on GDB "3" and 2 on GDB "4", and GDB holding only "4",
        // disabled, the notices are "Delete,1" then "Disable,2".
        std::vector<int> gone;
        for (KWBreak& entry : m_series[IndexOf(series)]) {
            const auto held = std::find_if(gdb.begin(), gdb.end(),
                                           [&](const KWGdbBreak& b) { return b.gdbNumber == entry.gdbNumber; });
            const std::u16string number = NumberOf(&entry);
            if (held == gdb.end()) {
                gone.push_back(entry.number);
                notices.push_back({series, u"Delete," + number});
            } else if (held->enabled != entry.enabled) {
                entry.enabled = held->enabled;
                notices.push_back({series, (entry.enabled ? u"Enable," : u"Disable,") + number});
            }
        }
        for (const int number : gone)
            Remove(series, number);
    }
    return notices;
}

std::vector<KWBreakSeries> CBreakTable::Clear() {
    std::vector<KWBreakSeries> had;
    for (const KWBreakSeries series : kBreakSeries)
        if (!Of(series).empty())
            had.push_back(series);
    for (auto& entries : m_series)
        entries.clear();
    // Numbering restarts, so the next Add in any series gives 1.
    m_lastNumber = {};
    return had;
}

std::u16string CBreakTable::BreakCheck(uint32_t address) const {
    const KWBreak* soft = At(KWBreakSeries::Software, address);
    const KWBreak* hard = At(KWBreakSeries::Hardware, address);
    // With only an enabled software breakpoint 2 at the address, the answer is
    // "ENABLED,2,NONE,0,SOFT". When a series has several entries at the address, its first one is
    // reported.
    const char16_t* kind = soft != nullptr && hard != nullptr ? u"MIX"
                           : soft != nullptr                  ? u"SOFT"
                           : hard != nullptr                  ? u"HARD"
                                                              : u"NONE";
    return std::u16string(StateOf(soft)) + u"," + NumberOf(soft) + u"," + StateOf(hard) + u"," +
           NumberOf(hard) + u"," + kind;
}

std::u16string CBreakTable::EventCheck(uint32_t address) const {
    const KWBreak* event = At(KWBreakSeries::Event, address);
    return std::u16string(StateOf(event)) + u"," + NumberOf(event);
}

namespace {

// The line a source place was typed with (a line without code: GDB put it on the next one with code);
// the line GDB put it on for an address.
std::u16string TypedLineOf(const KWBreak& entry) {
    const std::optional<KWBreakPlace> place = BreakPlaceOf(entry.place);
    return CKWStr(int32_t(place && place->IsSource() && place->line > 0 ? place->line : entry.line)).Text();
}

} // namespace

std::u16string CBreakTable::FileCheck(std::u16string_view file) const {
    struct Line {
        int line, series, number;
        std::u16string text;
    };
    std::vector<Line> lines;
    // Events are left out, as are entries GDB gave no source file or a line of 0 or less.
    for (const KWBreakSeries series : {KWBreakSeries::Software, KWBreakSeries::Hardware})
        for (const KWBreak& entry : Of(series))
            if (!entry.file.empty() && entry.line > 0 && NamesFile(entry.file, file))
                lines.push_back({entry.line, int(series), entry.number,
                                 CKWStr(int32_t(entry.line)).Text() + u"," + NumberOf(&entry) +
                                     (series == KWBreakSeries::Software ? u",SOFT," : u",HARD,") +
                                     StateOf(&entry) + u"," + TypedLineOf(entry)});
    std::sort(lines.begin(), lines.end(), [](const Line& a, const Line& b) {
        return std::tie(a.line, a.series, a.number) < std::tie(b.line, b.series, b.number);
    });
    std::u16string text;
    for (const Line& line : lines) {
        if (!text.empty())
            text += u'\n';
        text += line.text;
    }
    return text;
}

} // namespace kwtarget
