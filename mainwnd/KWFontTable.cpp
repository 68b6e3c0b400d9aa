/*
 * Keeps the font records that windows register, each with its default values and the user's
 * current ones. Default font names come from a record's per-language list, then the start-up
 * language defaults, then a translated fallback. Stored "KWFontSet" lines are read lazily into a
 * map keyed by RecordKey. That map is used when a record is first registered and by ReloadStored,
 * and is dropped by Store and Clear so the next look-up rereads it. Change, Import and Recover
 * alter current values, and Store writes them back together with the lines of unregistered
 * records.
 */
#include "KWFontTable.h"

#include "services/KWDBAccess.h"
#include "services/KWProduct.h"
#include "services/KWRegistry.h"
#include "services/KWStrDic.h"

#include <algorithm>

namespace {

// A value holding a comma or a line break would split into extra fields or lines once written.
bool HoldsLineBreakOrComma(std::u16string_view text) { return text.find_first_of(u",\r\n") != std::u16string_view::npos; }

CKWStr Line(const KWFontRecord& record, const KWFontValues& values) {
    // Window, target and the seven values make nine fields, the form that Import and StoredFor
    // read back.
    CKWStr line = record.window;
    line += u",";
    line += record.name.View();
    line += u",";
    line += values.Text().View();
    return line;
}

} // namespace

CKWStr KWFontValues::Joined(std::u16string_view separator) const {
    CKWStr text = name;
    // The name first, then the six other values, each after the separator: seven values in all.
    for (const CKWStr* field : {&size, &style, &color, &background, &fixedPitch, &styleOption}) {
        text += separator;
        text += field->View();
    }
    return text;
}

std::optional<KWFontValues> KWFontValues::From(const std::vector<std::u16string>& fields, std::size_t first) {
    // Exactly seven fields from first on: with first 2 a line needs nine fields, so an extra
    // trailing comma rejects it.
    if (fields.size() != first + 7)
        return std::nullopt;
    // Every one of the seven values is checked, not only the name.
    for (std::size_t i = first; i < fields.size(); ++i)
        if (HoldsLineBreakOrComma(fields[i]))
            return std::nullopt;
    KWFontValues values;
    CKWStr* into[] = {&values.name, &values.size, &values.style, &values.color, &values.background, &values.fixedPitch, &values.styleOption};
    for (std::size_t i = 0; i < 7; ++i)
        *into[i] = CKWStr(fields[first + i]);
    return values;
}

CKWFontTable& CKWFontTable::Instance() {
    static CKWFontTable table;
    return table;
}

void CKWFontTable::Clear() {
    m_records.clear();
    m_backup.clear();
    m_language.Clear();
    m_languageDefaults.clear();
    // Dropping the stored map makes the next StoredFor read the stored lines again.
    m_stored.reset();
}

KWFontRecord* CKWFontTable::FindRecord(std::u16string_view window, std::u16string_view target) {
    // FindCustomRecord prefers the window's own record and falls back to one for all windows.
    return FindCustomRecord(m_records, window, target);
}

const KWFontRecord* CKWFontTable::Find(std::u16string_view window, std::u16string_view target) const {
    return FindCustomRecord(m_records, window, target);
}

// --- Languages ---

CKWStr CKWFontTable::Language() const { return m_language.IsEmpty() ? KWDatabase().GetAppStr(u"CurLang") : m_language; }

void CKWFontTable::SetLanguageDefault(const CKWStr& language, const CKWStr& name, const CKWStr& size) {
    m_languageDefaults[ToLowerAscii(language.View())] = {name, size};
}

CKWStr CKWFontTable::DefaultName(const KWFontRecord& record) const {
    // Entries are split at semicolons and trimmed. Example: "ja:Gothic; Mono" gives Gothic for
    // language "ja" and Mono for any other. An entry with a language but no name is passed over.
    const std::u16string language = ToLowerAscii(Language().View());
    CKWStr forAll;
    std::u16string_view rest = record.defaultNames.View();
    for (;;) {
        const std::size_t semicolon = rest.find(u';');
        const std::u16string_view entry = TrimBlanks(rest.substr(0, semicolon));
        const std::size_t colon = entry.find(u':');
        if (colon == std::u16string_view::npos) {
            if (forAll.IsEmpty())
                forAll = CKWStr(entry);
        } else if (ToLowerAscii(TrimBlanks(entry.substr(0, colon))) == language) {
            if (const std::u16string_view name = TrimBlanks(entry.substr(colon + 1)); !name.empty())
                return CKWStr(name);
        }
        if (semicolon == std::u16string_view::npos)
            break;
        rest.remove_prefix(semicolon + 1);
    }
    // Without a matching entry, the first entry without a language wins, then the language's
    // start-up default, then the translated FFONT_NAME.
    if (!forAll.IsEmpty())
        return forAll;
    if (const auto found = m_languageDefaults.find(language); found != m_languageDefaults.end() && !found->second.first.IsEmpty())
        return found->second.first;
    return CKWStrDic::Instance().Translate(u"FFONT_NAME");
}

KWFontValues CKWFontTable::Defaults(const KWFontRecord& record) const {
    KWFontValues values = record.defaults;
    values.name = DefaultName(record);
    // Only an empty size takes the language's start-up size; the record's other defaults stay as
    // registered.
    if (values.size.IsEmpty())
        if (const auto found = m_languageDefaults.find(ToLowerAscii(Language().View())); found != m_languageDefaults.end())
            values.size = found->second.second;
    return values;
}

KWFontValues CKWFontTable::Effective(const KWFontRecord& record) const {
    KWFontValues values = record.current;
    // Only the name falls back; an empty size or style stays empty.
    if (values.name.IsEmpty())
        values.name = DefaultName(record);
    return values;
}

// --- Registration and changes ---

const KWFontValues* CKWFontTable::StoredFor(const KWFontRecord& record) {
    // The map is built once per reset. A stored line needs nine fields plus a window and a target,
    // and a later line for the same key replaces an earlier one.
    if (!m_stored) {
        m_stored.emplace();
        for (const std::vector<std::u16string>& fields : kwcustomfile::StoredLines(u"KWFontSet"))
            if (std::optional<KWFontValues> values = KWFontValues::From(fields, 2); values && !fields[0].empty() && !fields[1].empty())
                (*m_stored)[kwcustomfile::RecordKey(fields[0], fields[1])] = std::move(*values);
    }
    const auto found = m_stored->find(kwcustomfile::RecordKey(record.window.View(), record.name.View()));
    return found != m_stored->end() ? &found->second : nullptr;
}

bool CKWFontTable::Register(KWFontRecord record) {
    if (record.window.IsEmpty() || record.name.IsEmpty())
        return false;
    // SameNames compares exactly, so an "all" record never takes over a window's own record, or
    // the reverse.
    const auto known = std::find_if(m_records.begin(), m_records.end(), [&](const KWFontRecord& r) {
        return r.SameNames(record.window.View(), record.name.View());
    });
    if (known != m_records.end()) {
        // The newcomer replaces the old record but keeps its current values, so registering again
        // does not undo the user's choice.
        KWFontValues current = std::move(known->current);
        *known = std::move(record);
        known->current = std::move(current);
        return true;
    }
    const KWFontValues* stored = StoredFor(record);
    // A new record takes its stored line when there is one, else its defaults.
    record.current = stored != nullptr ? *stored : Defaults(record);
    m_records.push_back(std::move(record));
    return true;
}

bool CKWFontTable::Change(std::u16string_view window, std::u16string_view target, const KWFontValues& values) {
    // A window without its own record changes the "all" record, which every window without its own
    // record uses.
    KWFontRecord* record = FindRecord(window, target);
    if (record == nullptr)
        return false;
    record->current = values;
    return true;
}

void CKWFontTable::Init() {
    // Only the current values change; nothing is stored until Store.
    for (KWFontRecord& record : m_records)
        record.current = Defaults(record);
}

void CKWFontTable::Recover() {
    // Matched by names: records registered after the backup keep their values, and backed-up
    // records no longer registered are skipped.
    for (const KWFontRecord& saved : m_backup)
        if (KWFontRecord* record = FindRecord(saved.window.View(), saved.name.View()))
            record->current = saved.current;
}

// --- Storing, export and import ---

std::vector<CKWStr> CKWFontTable::ExportLines(bool withNames) const {
    std::vector<CKWStr> lines;
    // Lines follow registration order; withNames false empties each font name, so that record
    // falls back to its language default.
    lines.reserve(m_records.size());
    for (const KWFontRecord& record : m_records) {
        KWFontValues values = record.current;
        if (!withNames)
            values.name.Clear();
        lines.push_back(Line(record, values));
    }
    return lines;
}

void CKWFontTable::Store() {
    // Font names belong to a language: while the next start runs in another, it takes that one's.
    const CKWStr next = CKWRegistry::GetString(kKWConfRegistryKey, u"KWLang");
    // An unset "KWLang" counts as the running language.
    const bool sameLanguage = next.IsEmpty() || EqualsNoCase(next.c_str(), KWDatabase().GetAppStr(u"CurLang").c_str());
    std::vector<CKWStr> lines = ExportLines(sameLanguage);
    // Appended after the registered lines; when another language comes next, their stored font
    // names are emptied too.
    kwcustomfile::KeepUnregistered(u"KWFontSet", m_records, lines, !sameLanguage);
    kwcustomfile::Store(u"KWFontSet", lines);
    // Reset so the next StoredFor reads what was just written.
    m_stored.reset();
}

void CKWFontTable::ReloadStored() {
    // Rereads the stored lines; records without one keep their current values rather than taking
    // defaults.
    m_stored.reset();
    for (KWFontRecord& record : m_records)
        if (const KWFontValues* stored = StoredFor(record))
            record.current = *stored;
}

int CKWFontTable::Import(const std::vector<std::u16string>& lines) {
    int changed = 0;
    for (const std::u16string& line : lines) {
        const std::vector<std::u16string> fields = kwcustomfile::Fields(line);
        // Lines that do not give seven values after the window and target are skipped; Change
        // answers false when no record answers.
        if (const std::optional<KWFontValues> values = KWFontValues::From(fields, 2))
            changed += Change(fields[0], fields[1], *values) ? 1 : 0;
    }
    // Stored once after all lines, even when none changed.
    Store();
    return changed;
}
