/*
 * Holds a table of texts loaded from tab-separated text: a header row names the columns, and each
 * later row becomes an Entry with a name, texts per language, an error text and an id. Lookups go
 * through per-column indexes built on first use and dropped by Clear, so every load passes through
 * Clear before entries are added. Translate and GetStrRsc answer from the language chosen at load.
 * Translate returns a buffer it reuses, and the callbacks offered to the database pass it on as a
 * raw pointer.
 */
#include "KWStrDic.h"

#include "KWCallbacks.h"
#include "KWDBAccess.h"

#include "core/KWSettingsFile.h"
#include "core/KWText.h"
#include "core/KWTokenList.h"

#include <algorithm>
#include <climits>
#include <utility>

namespace {

const CKWStr kEmpty;

bool IsSpaceCharacter(char16_t c) { return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0; }

// Names are only looked up for keys of Latin characters without spaces.
bool CouldBeName(std::u16string_view key) {
    for (const char16_t c : key)
        if (c > 0x100 || IsSpaceCharacter(c))
            return false;
    return true;
}

CKWStr Unescaped(const char16_t* field) {
    CKWStr text;
    text.AssignEscaped(field);
    return text;
}

// A name "offset=<number>" sets the ids of the whole file apart; a malformed number gives 0, and so
// does one that would carry an id past the 32-bit range (Load checks that once every line is read).
std::optional<int32_t> OffsetOf(const CKWStr& name) {
    if (!StartsWithNoCase(name.c_str(), u"offset"))
        return std::nullopt;
    const CKWTokenList parts(name.c_str(), u'=', true, true, false);
    if (parts.Count() != 2)
        return std::nullopt;
    return ParseWholeNumber(parts.GetToken(1), 0, 0);
}

// A name "#-<digits>" (as "#-3671") is its entry's own id, apart from the offset: result codes, which
// are negative, have their texts so.
std::optional<int32_t> OwnIdOf(const CKWStr& name) {
    const std::u16string_view text = name.View();
    // At most ten digits follow "#-", so the sum fits in int64_t; "#-3671" gives -3671, while
    // "#-0" and "#-2147483649" give nothing.
    if (text.size() < 3 || text.size() > 12 || !text.starts_with(u"#-"))
        return std::nullopt;
    int64_t id = 0;
    for (const char16_t c : text.substr(2)) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        id = id * 10 + (c - u'0');
    }
    if (id == 0 || -id < INT32_MIN)
        return std::nullopt;
    return int32_t(-id);
}

} // namespace

CKWStrDic& CKWStrDic::Instance() {
    static CKWStrDic dictionary;
    return dictionary;
}

void CKWStrDic::Clear() {
    m_entries.clear();
    for (auto& index : m_indexes)
        index.reset();
    // The indexes hold positions into m_entries, so they are reset along with it and rebuilt on
    // the next lookup.
    m_idIndex.reset();
}

bool CKWStrDic::LoadFile(const std::string& path, std::u16string_view language) {
    const auto text = ReadSettingsFile(path);
    // A failed read still sets the language and empties the table.
    if (!text) {
        m_language = language;
        Clear();
        return false;
    }
    return Load(*text, language);
}

bool CKWStrDic::Load(std::u16string_view text, std::u16string_view language) {
    m_language = language;
    Clear();
    const std::u16string whole(text);
    const CKWTokenList lines(whole.c_str(), u'\n', true, true, true);
    bool header = true;
    enum { kNameColumn, kEngColumn, kJpnColumn, kChnColumn, kCommonColumn, kErrColumn, kIdColumn, kLanguageColumn, kColumnCount };
    int columns[kColumnCount] = {-1, -1, -1, -1, -1, -1, -1, -1};
    int32_t offset = 0;
    bool offsetSet = false;
    for (int i = 0; i < lines.Count(); ++i) {
        const char16_t* raw = lines.GetToken(i);
        if (*raw == 0)
            continue; // empty lines are skipped
        const CKWTokenList fields(raw, u'\t', true, false, false);
        // The first non-empty line is the header, and for each column the first matching field
        // wins. names[] ends with the language itself, so "Jpn" makes that field the language
        // column as well as the Jpn column.
        if (std::exchange(header, false)) {
            const char16_t* names[] = {u"Name", u"Eng", u"Jpn", u"Chn", u"Common", u"Err", u"Id", m_language.c_str()};
            for (int f = 0; f < fields.Count(); ++f)
                for (int c = 0; c < kColumnCount; ++c)
                    if (columns[c] < 0 && EqualsNoCase(fields.GetToken(f), names[c]))
                        columns[c] = f;
            // Without a Name, Eng or language column, nothing is loaded and false comes back.
            if (columns[kNameColumn] < 0 || columns[kEngColumn] < 0 || columns[kLanguageColumn] < 0)
                return false;
            continue;
        }
        if (fields.Count() <= columns[kNameColumn])
            continue; // no name: skipped
        // A column the header lacks reads as empty text.
        auto field = [&](int column) { return columns[column] >= 0 ? fields.GetToken(columns[column]) : u""; };
        Entry entry;
        entry.isError = fields.GetToken(1)[0] == u'e';
        entry.name = fields.GetToken(columns[kNameColumn]);
        entry.eng = Unescaped(field(kEngColumn));
        entry.jpn = Unescaped(field(kJpnColumn));
        entry.chn = Unescaped(field(kChnColumn));
        entry.common = Unescaped(field(kCommonColumn));
        entry.err = Unescaped(field(kErrColumn));
        entry.text = Unescaped(field(kLanguageColumn));
        entry.id = ParseWholeNumber(field(kIdColumn), 0, 0);
        // Each offset line replaces the one before it, so the last one read applies to the whole
        // file.
        if (const auto lineOffset = OffsetOf(entry.name)) {
            offset = *lineOffset;
            offsetSet = true;
        }
        // An own id counts only when the Id column gave 0, and it is kept out of the offset.
        if (const auto own = OwnIdOf(entry.name); own && entry.id == 0) {
            entry.id = *own;
            entry.idInName = true;
        }
        m_entries.push_back(std::move(entry));
    }
    // The offset moves the ids of the "Id" column; one that would carry any of them out of 32 bits, or
    // onto 0 (no id), is taken as malformed.
    const auto moved = [](const Entry& entry) { return entry.id != 0 && !entry.idInName; };
    // An offset of 2147483000 with an Id of 1000 gives 2147484000, which is past INT32_MAX, so the
    // offset becomes 0 for every entry.
    for (const Entry& entry : m_entries) {
        const int64_t id = int64_t(entry.id) + offset;
        if (moved(entry) && (id > INT32_MAX || id < INT32_MIN || id == 0))
            offset = 0;
    }
    // Ids stay as read when no offset line was seen.
    if (offsetSet)
        for (Entry& entry : m_entries)
            if (moved(entry))
                entry.id += offset;
    return true;
}

const CKWStrDic::TextIndex& CKWStrDic::IndexOf(Column column) const {
    std::unique_ptr<TextIndex>& index = m_indexes[column];
    // Built once per column on first use; the text column stands for the language of the load.
    if (index == nullptr) {
        index = std::make_unique<TextIndex>();
        index->reserve(m_entries.size());
        for (std::size_t i = 0; i < m_entries.size(); ++i) {
            const Entry& entry = m_entries[i];
            const CKWStr& key = column == kName  ? entry.name
                                : column == kEng ? entry.eng
                                : column == kJpn ? entry.jpn
                                : column == kChn ? entry.chn
                                                 : entry.text;
            index->emplace(key.View(), i); // the first entry of a key stays
        }
    }
    return *index;
}

const CKWStrDic::Entry* CKWStrDic::FindIn(Column column, std::u16string_view key) const {
    const TextIndex& index = IndexOf(column);
    const auto it = index.find(key);
    return it == index.end() ? nullptr : &m_entries[it->second];
}

const CKWStrDic::Entry* CKWStrDic::FindByText(std::u16string_view text) const { return FindIn(kText, text); }
const CKWStrDic::Entry* CKWStrDic::FindByName(std::u16string_view name) const { return FindIn(kName, name); }
const CKWStrDic::Entry* CKWStrDic::FindByEng(std::u16string_view eng) const { return FindIn(kEng, eng); }

const CKWStrDic::Entry* CKWStrDic::FindById(int32_t id) const {
    if (m_idIndex == nullptr) {
        m_idIndex = std::make_unique<std::unordered_map<int32_t, std::size_t>>();
        // For a repeated id the first entry stays, since emplace keeps a key that is already
        // there.
        for (std::size_t i = 0; i < m_entries.size(); ++i)
            if (m_entries[i].id != 0) // a row with a name only
                m_idIndex->emplace(m_entries[i].id, i);
    }
    const auto it = m_idIndex->find(id);
    return it == m_idIndex->end() ? nullptr : &m_entries[it->second];
}

std::optional<std::u16string_view> CKWStrDic::Lookup(std::u16string_view text) const {
    if (text.empty())
        return std::nullopt;
    Column language = kEng;
    bool languageSelected = false;
    std::u16string_view key = text;
    // A "$$jpn", "$$eng" or "$$chn" prefix picks the column to search and is cut off together with
    // the blanks after it, so "$$jpn  Hello" searches the Jpn column for "Hello".
    for (const auto& [prefix, column] :
         {std::pair{u"$$jpn", kJpn}, std::pair{u"$$eng", kEng}, std::pair{u"$$chn", kChn}}) {
        if (text.substr(0, 5) == prefix) {
            language = column;
            languageSelected = true;
            key = text.substr(5);
            while (!key.empty() && IsBlank(key.front()))
                key.remove_prefix(1);
            break;
        }
    }
    // Without a prefix, a key that could be a name is tried as a name first, then as English text.
    const Entry* entry = !languageSelected && CouldBeName(key) ? FindIn(kName, key) : nullptr;
    if (entry == nullptr)
        entry = FindIn(language, key);
    if (entry == nullptr)
        return std::nullopt;
    // The answer is the loaded language's text, else the English one, else the key itself.
    if (!entry->text.IsEmpty())
        return entry->text.View();
    if (!entry->eng.IsEmpty())
        return entry->eng.View();
    return key;
}

const CKWStr& CKWStrDic::Translate(std::u16string_view text) {
    if (text.empty()) {
        m_translated.Clear();
        return m_translated;
    }
    // m_translated is overwritten by each call, so the returned reference holds only until the
    // next Translate.
    if (const auto found = Lookup(text)) {
        m_translated = *found;
        return m_translated;
    }
    std::size_t digits = text.size();
    while (digits > 0 && text[digits - 1] >= u'0' && text[digits - 1] <= u'9')
        --digits;
    // Trailing digits are looked up apart: "Line007" finds "Line" and appends "7". A text made
    // only of digits, or with no digits at the end, skips this step.
    if (digits > 0 && digits < text.size()) {
        if (const auto found = Lookup(text.substr(0, digits))) {
            std::u16string_view number = text.substr(digits);
            while (number.size() > 1 && number.front() == u'0')
                number.remove_prefix(1); // the number is written again in decimal
            m_translated = *found;
            m_translated += number;
            return m_translated;
        }
    }
    // Unknown text with any character above 0x7E gives an empty result; plain ASCII text comes
    // back as it is.
    for (const char16_t c : text) {
        if (c > 0x7E) {
            m_translated.Clear();
            return m_translated;
        }
    }
    m_translated = text;
    return m_translated;
}

void CKWStrDic::Report(const char* what, int32_t id) const {
    // Silent unless a reporter was set; the reported line is the text in what followed by the id.
    if (!m_reportMissing)
        return;
    CKWStr line = CKWStr::FromUtf8(what);
    line.AppendInt(id);
    m_reportMissing(line);
}

const CKWStr& CKWStrDic::GetStrRsc(int32_t id) const {
    // Ids are searched by magnitude, worked out through int64_t, so INT32_MIN becomes 2147483648
    // and finds nothing, while -5 and 5 give the same text.
    const int64_t wanted = id < 0 ? -int64_t(id) : int64_t(id);
    const Entry* entry = wanted <= INT32_MAX ? FindById(int32_t(wanted)) : nullptr;
    if (entry == nullptr) {
        Report("KWStrDic error : ", id);
        return kEmpty;
    }
    return entry->text;
}

const CKWStr& CKWStrDic::GetErrorCode(int32_t id) const {
    // Unlike GetStrRsc, this uses the exact id, so the negative own ids of "#-" names are found.
    const Entry* entry = FindById(id);
    if (entry == nullptr) {
        Report("GetErrorCode error : ", id);
        return kEmpty;
    }
    return entry->err;
}

bool CKWStrDic::IsErrorCode(int32_t id) const {
    const Entry* entry = FindById(id);
    return entry != nullptr && entry->isError;
}

const CKWStr& CKWStrDic::LookupByEng(std::u16string_view eng) const {
    const Entry* entry = FindByEng(eng);
    return entry != nullptr ? entry->text : kEmpty;
}

const CKWStr& CKWStrDic::ErrByEng(std::u16string_view eng) const {
    const Entry* entry = FindByEng(eng);
    return entry != nullptr ? entry->err : kEmpty;
}

const CKWStr& CKWStrDic::ErrByName(std::u16string_view name) const {
    const Entry* entry = FindByName(name);
    return entry != nullptr ? entry->err : kEmpty;
}

CKWStr CKWStrDic::MultiLineByName(std::u16string_view name) const {
    CKWStr result;
    // Every row whose name matches under NoCaseEqual adds a line holding its common text followed
    // by its text, in file order.
    for (const Entry& entry : m_entries) {
        if (!NoCaseEqual()(entry.name.View(), name))
            continue;
        if (!result.IsEmpty())
            result += u'\n';
        result += entry.common.View();
        result += entry.text.View();
    }
    return result;
}

CKWStr CKWStrDic::MultiLineById(int32_t id) const {
    CKWStr result;
    for (const Entry& entry : m_entries) {
        // Id 0 gives an empty result, since rows without an id hold 0.
        if (id == 0 || entry.id != id)
            continue;
        if (!result.IsEmpty())
            result += u'\n';
        result += entry.text.View();
    }
    return result;
}

namespace {

const char16_t* TranslateCallback(const char16_t* text) {
    // A null text is read as empty; the pointer returned is into m_translated and lasts until the
    // next Translate.
    return CKWStrDic::Instance().Translate(text != nullptr ? text : u"").c_str();
}
// These return pointers into the dictionary's own entries, or into an empty string when nothing is
// found.
const char16_t* GetStrRscCallback(int32_t id) { return CKWStrDic::Instance().GetStrRsc(id).c_str(); }
const char16_t* GetErrorCodeCallback(int32_t id) { return CKWStrDic::Instance().GetErrorCode(id).c_str(); }
int32_t IsErrorCodeCallback(int32_t id) { return CKWStrDic::Instance().IsErrorCode(id) ? 1 : 0; }

} // namespace

void CKWStrDic::RegisterCallbacks() {
    const CKWDBAccess& db = KWDatabase();
    // Each function is offered to the database under the name it answers to, typed by its callback
    // signature.
    db.OfferCallback<KWTranslateProc>(u"Translate", &TranslateCallback);
    db.OfferCallback<KWGetStrRscProc>(u"GetStrRsc", &GetStrRscCallback);
    db.OfferCallback<KWGetErrorCodeProc>(u"GetErrorCode", &GetErrorCodeCallback);
    db.OfferCallback<KWIsErrorCodeProc>(u"IsErrorCode", &IsErrorCodeCallback);
}
