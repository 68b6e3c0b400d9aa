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
    for (;;) {
        const std::size_t semicolon = text.find(u';');
        if (const std::u16string_view part = TrimBlanks(text.substr(0, semicolon)); !part.empty())
            each(part);
        if (semicolon == std::u16string_view::npos)
            return;
        text.remove_prefix(semicolon + 1);
    }
}

bool SameText(const CKWStr& a, std::u16string_view b) { return EqualsNoCase(a.c_str(), std::u16string(b).c_str()); }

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

void CKWShortcutTable::Clear() {
    m_records.clear();
    m_backup.clear();
    m_type.reset();
    m_stored.reset();
}

CKWStr CKWShortcutTable::CanonicalType(std::u16string_view type) {
    const std::u16string_view trimmed = TrimBlanks(type);
    if (SameText(CKWStr(u"def"), trimmed))
        return CKWStr(kDefaultType);
    return CKWStr(ToLowerAscii(trimmed));
}

CKWStr CKWShortcutTable::DefaultOf(std::u16string_view defaults, std::u16string_view type) {
    const CKWStr wanted = CanonicalType(type);
    CKWStr own, fallback;
    ForEachShortcut(defaults, [&](std::u16string_view entry) {
        const std::size_t colon = entry.find(u':');
        const CKWStr entryType = colon == std::u16string_view::npos ? CKWStr(kDefaultType) : CanonicalType(entry.substr(0, colon));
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

KWShortcutRecord* CKWShortcutTable::FindRecord(std::u16string_view window, std::u16string_view menu) {
    return FindCustomRecord(m_records, window, menu);
}

const KWShortcutRecord* CKWShortcutTable::Find(std::u16string_view window, std::u16string_view menu) const {
    return FindCustomRecord(m_records, window, menu);
}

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
    auto known = std::find_if(m_records.begin(), m_records.end(), [&](const KWShortcutRecord& r) {
        // A new record of window "all" takes over that menu's records in every window.
        return record.ForAllWindows() ? SameText(r.name, record.name.View()) : r.SameNames(record.window.View(), record.name.View());
    });
    if (known != m_records.end()) {
        // The user's own set keeps its shortcut; a preset gives the new default.
        CKWStr current = userType ? known->current : DefaultOf(record.defaults.View(), Type().View());
        const int32_t oldWindow = known->boundWindow;
        *known = std::move(record);
        known->current = std::move(current);
        ShortcutsChanged(known->main, {oldWindow, known->boundWindow});
        return true;
    }
    const CKWStr* stored = StoredFor(record);
    record.current = stored != nullptr ? *stored : DefaultOf(record.defaults.View(), Type().View());
    m_records.push_back(std::move(record));
    ShortcutsChanged(m_records.back().main, {m_records.back().boundWindow});
    return true;
}

// --- Changes ---

std::optional<CKWStr> CKWShortcutTable::Conflict(std::u16string_view window, std::u16string_view menu, const CKWStr& shortcut) const {
    if (shortcut.IsEmpty())
        return std::nullopt;
    for (const KWShortcutRecord& record : m_records)
        if (SameText(record.window, window) && EqualsNoCase(record.current.c_str(), shortcut.c_str()) && !SameText(record.name, menu))
            return Line(record);
    return std::nullopt;
}

CKWShortcutTable::ChangeOutcome CKWShortcutTable::Change(std::u16string_view window, std::u16string_view menu, const CKWStr& shortcut) {
    KWShortcutRecord* record = FindRecord(window, menu);
    if (record == nullptr)
        return {ChangeOutcome::Kind::NoRecord, {}};
    if (std::optional<CKWStr> conflict = Conflict(window, menu, shortcut))
        return {ChangeOutcome::Kind::Conflict, std::move(*conflict)};
    record->current = shortcut;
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
    if (type.View() != kUserType)
        for (KWShortcutRecord& record : m_records)
            record.current = DefaultOf(record.defaults.View(), type.View());
    AllChanged();
    Store();
    return true;
}

void CKWShortcutTable::Init() {
    if (Type().View() == kUserType)
        m_type = CKWStr(kDefaultType);
    for (KWShortcutRecord& record : m_records)
        record.current = DefaultOf(record.defaults.View(), Type().View());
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
    kwcustomfile::Store(u"KWShortcut", ExportLines());
    kwcustomfile::Store(u"ShortCutType", {Type()});
    // What is stored now is what a record registered later finds.
    m_stored.reset();
}

void CKWShortcutTable::ReloadStored() {
    m_stored.reset();
    m_type.reset();
    for (KWShortcutRecord& record : m_records)
        if (const CKWStr* stored = StoredFor(record))
            record.current = *stored;
    AllChanged();
}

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
        std::vector<std::size_t> setBy(m_records.size(), SIZE_MAX);
        for (std::size_t i = 0; i < m_records.size(); ++i)
            m_records[i].current = previous[i];
        for (std::size_t i = 0; i < wanted.size(); ++i)
            if (wanted[i].accepted) {
                m_records[wanted[i].record].current = wanted[i].shortcut;
                setBy[wanted[i].record] = i;
            }
        for (std::size_t i = 0; i < wanted.size() && !judging; ++i) {
            Wanted& w = wanted[i];
            if (!w.accepted || w.shortcut.IsEmpty())
                continue;
            for (std::size_t r = 0; r < m_records.size(); ++r) {
                const KWShortcutRecord& other = m_records[r];
                if (r == w.record || (setBy[r] != SIZE_MAX && setBy[r] > i) || !SameText(other.window, w.window) ||
                    !EqualsNoCase(other.current.c_str(), w.shortcut.c_str()) || SameText(other.name, m_records[w.record].name.View()))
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
    if (std::any_of(wanted.begin(), wanted.end(), [](const Wanted& w) { return w.accepted; }))
        m_type = CKWStr(kUserType);
    AllChanged();
    Store();
    return refused;
}

// --- Telling the windows ---

void CKWShortcutTable::Bindings(const std::vector<int32_t>& windows) const {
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
