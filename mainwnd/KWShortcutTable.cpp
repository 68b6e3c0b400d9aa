/*
 * Holds the single table of shortcut records that windows register, with look-ups by window and
 * name and by window and shortcut. Register, Change, SetType, Init, Recover, ReloadStored and
 * Import set each record's current shortcuts from stored lines, per-type defaults or user input.
 * They then call ShortcutsChanged or AllChanged, which rebuild the accelerator tables of bound
 * windows and run the main-menu callback. Single changes keep m_index up to date through
 * SetCurrent and IndexRecord. Bulk changes mark it not valid, so Indexed rebuilds it on the next
 * look-up.
 */
#include "KWShortcutTable.h"

#include "KWAcceleratorTables.h"

#include "services/KWDBAccess.h"
#include "services/KWStrDic.h"

#include <algorithm>
#include <cstdint>

namespace {

const CKWDBAccess& Db() { return KWDatabase(); }


// Calls each(part) for the non-empty parts of a text split at ";", blanks trimmed.
template <typename Each>
void ForEachShortcut(std::u16string_view text, Each&& each) {
    // Example: " Ctrl+A ; ;F2" calls each with "Ctrl+A" and then "F2". A blank text calls nothing.
    for (;;) {
        const std::size_t semicolon = text.find(u';');
        if (const std::u16string_view part = TrimBlanks(text.substr(0, semicolon)); !part.empty())
            each(part);
        if (semicolon == std::u16string_view::npos)
            return;
        text.remove_prefix(semicolon + 1);
    }
}

bool SameText(const CKWStr& a, std::u16string_view b) { return SameTextNoCase(a.View(), b); }

CKWStr Line(const KWShortcutRecord& record) {
    CKWStr line = record.window;
    line += u",";
    line += record.name.View();
    line += u",";
    line += record.current.View();
    return line;
}

} // namespace

CKWShortcutTable& CKWShortcutTable::Instance() {
    static CKWShortcutTable table;
    return table;
}

// The index becomes not valid, and the cached type and stored lines are dropped so they are read
// again on next use; the main-menu callback is kept.
void CKWShortcutTable::Clear() {
    m_records.clear();
    m_index = {};
    m_backup.clear();
    m_type.reset();
    m_stored.reset();
}

// Example: " DEF " and "Def" become "default", and " Ctm " becomes "ctm"; any other text is only
// trimmed and ASCII lower-cased.
CKWStr CKWShortcutTable::CanonicalType(std::u16string_view type) {
    const std::u16string_view trimmed = TrimBlanks(type);
    if (SameText(CKWStr(u"def"), trimmed))
        return CKWStr(kDefaultType);
    return CKWStr(ToLowerAscii(trimmed));
}

// Sorts each ";" entry into the wanted type's list or the "default" list, keeping text order.
// Example: "Ctrl+S;ctm:Ctrl+Alt+S;vs:F12; vs:Ctrl+F12" gives "F12;Ctrl+F12" for "VS". It gives
// "Ctrl+S" for a type with no entries of its own, or "" when neither list has entries.
CKWStr CKWShortcutTable::DefaultOf(std::u16string_view defaults, std::u16string_view type) {
    const CKWStr wanted = CanonicalType(type);
    CKWStr own, fallback;
    ForEachShortcut(defaults, [&](std::u16string_view entry) {
        const std::size_t colon = entry.find(u':');
        const CKWStr entryType = colon == std::u16string_view::npos ? CKWStr(kDefaultType) : CanonicalType(entry.substr(0, colon));
        // Entries of other types are dropped. When the wanted type is "default", its entries land
        // in own.
        CKWStr* into = entryType == wanted ? &own : entryType.View() == kDefaultType ? &fallback : nullptr;
        if (into == nullptr)
            return;
        if (!into->IsEmpty())
            *into += u";";
        *into += colon == std::u16string_view::npos ? entry : TrimBlanks(entry.substr(colon + 1));
    });
    return own.IsEmpty() ? fallback : own;
}

// --- Look-up and registration ---

// --- The index ---

const CKWShortcutTable::Index& CKWShortcutTable::Indexed() const {
    // Rebuilt from the records in order, so every byShortcut list is ascending, which SetCurrent's
    // sorted insert relies on. It is const because m_index is mutable.
    if (m_index.valid)
        return m_index;
    m_index = {};
    for (std::size_t i = 0; i < m_records.size(); ++i)
        IndexRecord(i);
    m_index.valid = true;
    return m_index;
}

void CKWShortcutTable::IndexRecord(std::size_t i) const {
    const KWShortcutRecord& record = m_records[i];
    const std::u16string name = ToLowerAscii(record.name.View());
    // emplace keeps the first record of a key, so of two records with one window and name, the
    // earlier one is found.
    m_index.byName.emplace(kwcustomfile::RecordKey(record.window.View(), record.name.View()), i);
    if (record.ForAllWindows())
        m_index.allByName.emplace(name, i);
    // The key holds the whole current text, so "Ctrl+A;F2" and "Ctrl+A" are different keys.
    if (!record.current.IsEmpty())
        m_index.byShortcut[kwcustomfile::RecordKey(record.window.View(), record.current.View())].push_back(i);
}

// Must run before record.current changes, because the old key is read from it. record must be an
// element of m_records, since its position gives its index. With the index not valid, only the
// field is set, and the next rebuild picks it up.
void CKWShortcutTable::SetCurrent(KWShortcutRecord& record, CKWStr shortcut) {
    if (m_index.valid) {
        const std::size_t i = std::size_t(&record - m_records.data());
        if (!record.current.IsEmpty()) {
            std::vector<std::size_t>& holders = m_index.byShortcut[kwcustomfile::RecordKey(record.window.View(), record.current.View())];
            std::erase(holders, i);
        }
        if (!shortcut.IsEmpty()) {
            std::vector<std::size_t>& holders = m_index.byShortcut[kwcustomfile::RecordKey(record.window.View(), shortcut.View())];
            holders.insert(std::lower_bound(holders.begin(), holders.end(), i), i);
        }
    }
    record.current = std::move(shortcut);
}

std::optional<std::size_t> CKWShortcutTable::IndexOf(std::u16string_view window, std::u16string_view menu) const {
    const Index& index = Indexed();
    // A window's own record first, then the record of window "all", which answers for every window.
    if (const auto own = index.byName.find(kwcustomfile::RecordKey(window, menu)); own != index.byName.end())
        return own->second;
    if (const auto all = index.allByName.find(ToLowerAscii(menu)); all != index.allByName.end())
        return all->second;
    return std::nullopt;
}

KWShortcutRecord* CKWShortcutTable::FindRecord(std::u16string_view window, std::u16string_view menu) {
    const std::optional<std::size_t> i = IndexOf(window, menu);
    return i ? &m_records[*i] : nullptr;
}

const KWShortcutRecord* CKWShortcutTable::Find(std::u16string_view window, std::u16string_view menu) const {
    const std::optional<std::size_t> i = IndexOf(window, menu);
    return i ? &m_records[*i] : nullptr;
}

// Read once: m_stored stays engaged even when empty, until Store or ReloadStored resets it. Lines
// need three fields plus a window and a name; a later line with the same key overwrites an earlier
// one.
void CKWShortcutTable::LoadStoredOnce() {
    if (m_stored)
        return;
    m_stored.emplace();
    for (const std::vector<std::u16string>& fields : kwcustomfile::StoredLines(u"KWShortcut"))
        if (fields.size() == 3 && !fields[0].empty() && !fields[1].empty())
            (*m_stored)[kwcustomfile::RecordKey(fields[0], fields[1])] = CKWStr(fields[2]);
}

const CKWStr* CKWShortcutTable::StoredFor(const KWShortcutRecord& record) {
    LoadStoredOnce();
    const auto found = m_stored->find(kwcustomfile::RecordKey(record.window.View(), record.name.View()));
    return found != m_stored->end() ? &found->second : nullptr;
}

bool CKWShortcutTable::Register(KWShortcutRecord record) {
    if (record.window.IsEmpty() || record.name.IsEmpty())
        return false;
    const bool userType = Type().View() == kUserType;
    // Building the index here leaves it valid, so a new record below is added by IndexRecord
    // without a rebuild.
    const Index& index = Indexed();
    // A record of the same window and name is taken over; a window's own record and the record of
    // window "all" of one command are two records (the window's is found first in that window).
    const auto known = index.byName.find(kwcustomfile::RecordKey(record.window.View(), record.name.View()));
    if (known != index.byName.end()) {
        KWShortcutRecord& taken = m_records[known->second];
        // The user's own set keeps its shortcut; a preset gives the new default.
        CKWStr current = userType ? taken.current : DefaultOf(record.defaults.View(), Type().View());
        // Both the old and the new bound window get their tables rebuilt; Bindings skips a zero
        // window.
        const int32_t oldWindow = taken.boundWindow;
        // The old current text is carried across the assignment so SetCurrent can remove the
        // record's old byShortcut entry before adding the new one.
        CKWStr indexed = std::move(taken.current);
        taken = std::move(record);
        taken.current = std::move(indexed);
        SetCurrent(taken, std::move(current)); // the look-up by shortcut follows
        ShortcutsChanged(taken.main, {oldWindow, taken.boundWindow});
        return true;
    }
    // A new record takes its stored line if there is one, else its default for the current type,
    // even under "ctm".
    const CKWStr* stored = StoredFor(record);
    record.current = stored != nullptr ? *stored : DefaultOf(record.defaults.View(), Type().View());
    m_records.push_back(std::move(record));
    IndexRecord(m_records.size() - 1);
    ShortcutsChanged(m_records.back().main, {m_records.back().boundWindow});
    return true;
}

// --- Changes ---

std::optional<CKWStr> CKWShortcutTable::Conflict(std::u16string_view window, std::u16string_view menu, const CKWStr& shortcut) const {
    if (shortcut.IsEmpty())
        return std::nullopt;
    const Index& index = Indexed();
    const auto holders = index.byShortcut.find(kwcustomfile::RecordKey(window, shortcut.View()));
    if (holders == index.byShortcut.end())
        return std::nullopt;
    for (const std::size_t i : holders->second)
        if (!SameText(m_records[i].name, menu))
            return Line(m_records[i]);
    return std::nullopt;
}

// The record may be the window's own or its "all" record. It is found first, then checked for
// conflicts, then set and told; Store is not called.
CKWShortcutTable::ChangeOutcome CKWShortcutTable::Change(std::u16string_view window, std::u16string_view menu, const CKWStr& shortcut) {
    KWShortcutRecord* record = FindRecord(window, menu);
    if (record == nullptr)
        return {ChangeOutcome::Kind::NoRecord, {}};
    if (std::optional<CKWStr> conflict = Conflict(window, menu, shortcut))
        return {ChangeOutcome::Kind::Conflict, std::move(*conflict)};
    SetCurrent(*record, shortcut);
    m_type = CKWStr(kUserType);
    ShortcutsChanged(record->main, {record->boundWindow});
    return {};
}

// --- Types ---

CKWStr CKWShortcutTable::Type() {
    if (!m_type) {
        const std::vector<std::vector<std::u16string>> stored = kwcustomfile::StoredLines(u"ShortCutType");
        const CKWStr type = stored.empty() || stored.front().empty() ? CKWStr() : CanonicalType(stored.front().front());
        m_type = type.IsEmpty() ? CKWStr(kDefaultType) : type;
    }
    return *m_type;
}

// Lists the types under the menu root's "SCutType" key. Unnamed types are skipped, and a type
// without "cap" is captioned by its translated name.
std::vector<std::pair<CKWStr, CKWStr>> CKWShortcutTable::Types() const {
    std::vector<std::pair<CKWStr, CKWStr>> types;
    for (const int32_t type : Db().GetKeyIdList(Db().GetKeyIdByName(Db().Root(KWRoot::Menu), u"SCutType"))) {
        const CKWStr name = CanonicalType(Db().GetStr(type, u"name").View());
        if (name.IsEmpty())
            continue;
        const CKWStr caption = Db().GetStr(type, u"cap");
        types.emplace_back(name, CKWStrDic::Instance().Translate(caption.IsEmpty() ? name.View() : caption.View()));
    }
    return types;
}

bool CKWShortcutTable::SetType(const CKWStr& requested) {
    const CKWStr type = CanonicalType(requested.View());
    const std::vector<std::pair<CKWStr, CKWStr>> types = Types();
    if (std::none_of(types.begin(), types.end(), [&](const auto& known) { return known.first == type; }))
        return false;
    if (type == Type())
        return true;
    m_type = type;
    // Under "ctm" the records keep their shortcuts, while a preset overwrites every current with
    // its default. Because the currents are set directly, the index is marked not valid.
    if (type.View() != kUserType)
        for (KWShortcutRecord& record : m_records)
            record.current = DefaultOf(record.defaults.View(), type.View());
    m_index.valid = false;
    AllChanged();
    Store();
    return true;
}

// Example: under "ctm" the type first becomes "default", so defaults "Ctrl+S;vs:F12" give
// "Ctrl+S"; under "vs" they give "F12".
void CKWShortcutTable::Init() {
    if (Type().View() == kUserType)
        m_type = CKWStr(kDefaultType);
    for (KWShortcutRecord& record : m_records)
        record.current = DefaultOf(record.defaults.View(), Type().View());
    m_index.valid = false;
    AllChanged();
    Store();
}

// --- Backup, storing ---

void CKWShortcutTable::Backup() {
    m_backup = m_records;
    m_backupType = Type();
}

void CKWShortcutTable::Recover() {
    for (const KWShortcutRecord& saved : m_backup)
        if (KWShortcutRecord* record = FindRecord(saved.window.View(), saved.name.View()); record != nullptr && record->SameNames(saved.window.View(), saved.name.View()))
            record->current = saved.current;
    m_index.valid = false;
    if (!m_backupType.IsEmpty())
        m_type = m_backupType;
    AllChanged();
}

std::vector<CKWStr> CKWShortcutTable::ExportLines() const {
    std::vector<CKWStr> lines;
    lines.reserve(m_records.size());
    for (const KWShortcutRecord& record : m_records)
        lines.push_back(Line(record));
    return lines;
}

void CKWShortcutTable::Store() {
    std::vector<CKWStr> lines = ExportLines();
    kwcustomfile::KeepUnregistered(u"KWShortcut", m_records, lines);
    kwcustomfile::Store(u"KWShortcut", lines);
    kwcustomfile::Store(u"ShortCutType", {Type()});
    // What is stored now is what a record registered later finds.
    m_stored.reset();
}

// Records with no stored line keep their shortcut, and Type reads the type again on next use.
// Nothing is written back.
void CKWShortcutTable::ReloadStored() {
    m_stored.reset();
    m_type.reset();
    for (KWShortcutRecord& record : m_records)
        if (const CKWStr* stored = StoredFor(record))
            record.current = *stored;
    m_index.valid = false;
    AllChanged();
}

// Judges the whole file against the records' prior shortcuts. Each pass restores those, applies
// every accepted line in order, rebuilds the index and refuses the first clashing line. Lines
// whose record is not found are skipped without a refusal. Each pass refuses at most one line, so
// the loop ends after at most one pass more than there are lines.
std::vector<CKWStr> CKWShortcutTable::Import(const std::vector<std::u16string>& lines) {
    struct Wanted {
        std::u16string line;
        std::u16string window; // as the line names it
        std::size_t record;
        CKWStr shortcut;
        bool accepted = true;
    };
    std::vector<Wanted> wanted;
    for (const std::u16string& line : lines) {
        const std::vector<std::u16string> fields = kwcustomfile::Fields(line);
        if (fields.size() != 3)
            continue;
        if (const KWShortcutRecord* record = FindRecord(fields[0], fields[1]))
            wanted.push_back({line, fields[0], std::size_t(record - m_records.data()), CKWStr(fields[2])});
    }
    std::vector<CKWStr> previous;
    previous.reserve(m_records.size());
    for (const KWShortcutRecord& record : m_records)
        previous.push_back(record.current);
    // The table as the file leaves it, each line checked against it. Two lines wanting one shortcut:
    // the later is refused; a refused line's record keeps its shortcut, so the lines are judged again
    // until none is refused.
    std::vector<CKWStr> refused;
    for (bool judging = true; judging;) {
        judging = false;
        // setBy[r] is the last accepted line that set record r; SIZE_MAX marks records that no
        // line touched.
        std::vector<std::size_t> setBy(m_records.size(), SIZE_MAX);
        for (std::size_t i = 0; i < m_records.size(); ++i)
            m_records[i].current = previous[i];
        for (std::size_t i = 0; i < wanted.size(); ++i)
            if (wanted[i].accepted) {
                m_records[wanted[i].record].current = wanted[i].shortcut;
                setBy[wanted[i].record] = i;
            }
        m_index.valid = false;
        const Index& index = Indexed();
        for (std::size_t i = 0; i < wanted.size() && !judging; ++i) {
            Wanted& w = wanted[i];
            if (!w.accepted || w.shortcut.IsEmpty())
                continue;
            const auto holders = index.byShortcut.find(kwcustomfile::RecordKey(w.window, w.shortcut.View()));
            if (holders == index.byShortcut.end())
                continue;
            for (const std::size_t r : holders->second) {
                const KWShortcutRecord& other = m_records[r];
                // Skipped: the line's own record, a record set by a later line (that line is
                // refused instead), and a record with the same command name. Example: with
                // "main,A,Ctrl+K" then "main,B,Ctrl+K", line A skips B, which is set later. Line B
                // meets A, which is set earlier, and is refused as "main,B,Ctrl+K: main,A,Ctrl+K".
                if (r == w.record || (setBy[r] != SIZE_MAX && setBy[r] > i) || SameText(other.name, m_records[w.record].name.View()))
                    continue;
                CKWStr text(w.line);
                text += u": ";
                text += Line(other).View();
                refused.push_back(std::move(text));
                w.accepted = false;
                judging = true;
                break;
            }
        }
    }
    // The type becomes "ctm" only when some line was accepted; the table is told and stored either
    // way.
    if (std::any_of(wanted.begin(), wanted.end(), [](const Wanted& w) { return w.accepted; }))
        m_type = CKWStr(kUserType);
    AllChanged();
    Store();
    return refused;
}

// --- Telling the windows ---

void CKWShortcutTable::Bindings(const std::vector<int32_t>& windows) const {
    // Entries are "<commandId>:<shortcut>", one per ";" part of each record bound to the window.
    // For example, commandId 42 with "Ctrl+A;F2" gives "42:Ctrl+A" and "42:F2". A window with no
    // bound records still gets an empty list.
    for (const int32_t window : windows) {
        if (window == 0)
            continue;
        std::vector<CKWStr> entries;
        for (const KWShortcutRecord& record : m_records) {
            if (record.boundWindow != window)
                continue;
            ForEachShortcut(record.current.View(), [&](std::u16string_view shortcut) {
                CKWStr entry;
                entry.AppendInt(record.commandId);
                entry += u":";
                entry += shortcut;
                entries.push_back(std::move(entry));
            });
        }
        CKWAcceleratorTables::Instance().Set(window, entries);
    }
}

void CKWShortcutTable::ShortcutsChanged(bool main, const std::vector<int32_t>& windows) const {
    Bindings(windows);
    if (main && m_mainChanged)
        m_mainChanged();
}

// Each nonzero bound window is collected once; main is true when any record is a main-window one.
void CKWShortcutTable::AllChanged() const {
    std::vector<int32_t> windows;
    bool main = false;
    for (const KWShortcutRecord& record : m_records) {
        main = main || record.main;
        if (record.boundWindow != 0 && std::find(windows.begin(), windows.end(), record.boundWindow) == windows.end())
            windows.push_back(record.boundWindow);
    }
    ShortcutsChanged(main, windows);
}
