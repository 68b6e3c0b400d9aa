/*
 * Keeps the command window's variables in a case-ignoring map, with a list of names in the order
 * they were first set, and answers the five read-only names at each read from the Sources
 * callbacks or the clock. ExpandWith walks a line's "$(...)" references and hands each value it
 * finds to a placer. Expand pastes the value, while ExpandForShell quotes it for the shell or
 * refuses it. FormatTime renders Date and Time in the formats held in DateFormat and TimeFormat,
 * which the constructor sets.
 */
#include "MacroVariables.h"

#include "core/KWShellWord.h"
#include "services/KWQtText.h"

#include <QLocale>

namespace {

constexpr const char16_t* kReadOnly[] = {u"ProjName", u"ProjDir", u"CurrentDir", u"Date", u"Time"};
constexpr char16_t kDefaultDateFormat[] = u"%Y/%m/%d";
constexpr char16_t kDefaultTimeFormat[] = u"%H:%M:%S";
constexpr std::u16string_view kRawSuffix = u":raw";

// Writes value in decimal, padded on the left with zeros to at least digits characters: 7 with 3
// digits gives "007", and 0 with 2 gives "00".
void AppendNumber(std::u16string& text, int value, int digits) {
    std::u16string number;
    for (; value > 0 || int(number.size()) < digits; value /= 10)
        number.insert(number.begin(), char16_t(u'0' + value % 10));
    text += number;
}

} // namespace

// Both names pass Set's checks, so these entries exist; Value's Date and Time lookups dereference
// them without testing.
CMacroVariables::CMacroVariables(Sources sources) : m_sources(std::move(sources)) {
    Set(u"DateFormat", CKWStr(kDefaultDateFormat));
    Set(u"TimeFormat", CKWStr(kDefaultTimeFormat));
}

// A name is 1 to 64 ASCII letters, digits or underscores, and may begin with a digit; ":" is never
// allowed, so no stored name can carry the raw suffix.
bool CMacroVariables::IsValidName(std::u16string_view name) {
    if (name.empty() || name.size() > 64)
        return false;
    for (const char16_t c : name)
        if (!(c == u'_' || (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z')))
            return false;
    return true;
}

// The comparison ignores case, so "date" or "PROJDIR" cannot be set either.
bool CMacroVariables::IsReadOnly(std::u16string_view name) const {
    for (const char16_t* fixed : kReadOnly)
        if (NoCaseEqual{}(name, fixed))
            return true;
    return false;
}

bool CMacroVariables::Set(std::u16string_view name, const CKWStr& value) {
    if (!IsValidName(name) || IsReadOnly(name))
        return false;
    // Only a new name joins m_order, so setting a name again keeps its first position and never
    // adds a duplicate to Names.
    const auto [entry, added] = m_values.insert_or_assign(std::u16string(name), value);
    if (added)
        m_order.emplace_back(name);
    return true;
}

std::optional<CKWStr> CMacroVariables::Value(std::u16string_view name) const {
    // A missing source callback reads as an empty value, not as an unset variable.
    const auto text = [](const std::function<CKWStr()>& source) { return source ? source() : CKWStr(); };
    if (NoCaseEqual{}(name, u"ProjName"))
        return text(m_sources.projectName);
    if (NoCaseEqual{}(name, u"ProjDir"))
        return text(m_sources.projectFolder);
    if (NoCaseEqual{}(name, u"CurrentDir"))
        return text(m_sources.currentFolder);
    if (NoCaseEqual{}(name, u"Date"))
        return FormatTime(m_values.find(u"DateFormat")->second.View(), QDateTime::currentDateTime());
    if (NoCaseEqual{}(name, u"Time"))
        return FormatTime(m_values.find(u"TimeFormat")->second.View(), QDateTime::currentDateTime());
    if (const auto found = m_values.find(name); found != m_values.end())
        return found->second;
    // For an unset name, ExpandWith leaves the reference as written.
    return std::nullopt;
}

bool CMacroVariables::ExpandWith(std::u16string_view line, const Placer& place, CKWStr& expanded) const {
    // Without any "$(" the line is copied and the placer never runs, so ExpandForShell cannot
    // refuse it.
    if (line.find(u"$(") == std::u16string_view::npos) {
        expanded = CKWStr(line);
        return true;
    }
    std::u16string text;
    while (!line.empty()) {
        const std::size_t start = line.find(u"$(");
        // An "$(" with no ")" after it, or no "$(" at all, ends the walk and the rest is copied as
        // is. Example: "a$(x)b" with x = 1 gives start 1 and end 4, so "a1" is built, then "b" is
        // copied on the next turn.
        const std::size_t end = start == std::u16string_view::npos ? start : line.find(u')', start + 2);
        if (end == std::u16string_view::npos) {
            text += line;
            break;
        }
        text += line.substr(0, start);
        std::u16string_view name = line.substr(start + 2, end - start - 2);
        // The suffix counts, in any case, only after at least one name character: "$(Dir:RAW)"
        // looks up Dir raw, while "$(:raw)" looks up ":raw", which no variable can be.
        const bool raw = name.size() > kRawSuffix.size() && NoCaseEqual{}(name.substr(name.size() - kRawSuffix.size()), kRawSuffix);
        if (raw)
            name.remove_suffix(kRawSuffix.size());
        if (const std::optional<CKWStr> value = Value(name)) {
            if (!place(name, *value, raw, text))
                return false;
        } else {
            // An unknown name keeps its whole reference from the line, ":raw" included.
            text += line.substr(start, end + 1 - start);
        }
        line.remove_prefix(end + 1);
    }
    expanded = CKWStr(text);
    return true;
}

CKWStr CMacroVariables::Expand(std::u16string_view line) const {
    CKWStr expanded;
    ExpandWith(line, [](std::u16string_view, const CKWStr& value, bool, std::u16string& into) {
        into += value.View();
        return true;
    }, expanded);
    return expanded;
}

std::optional<CKWStr> CMacroVariables::ExpandForShell(std::u16string_view line, CKWStr& refusedName, bool& inSubstitution) const {
    CKWStr expanded;
    inSubstitution = false;
    const auto place = [&](std::u16string_view name, const CKWStr& value, bool raw, std::u16string& into) {
        // Line breaks are checked before the raw case, so a raw value holding one also refuses the
        // whole line.
        if (value.View().find_first_of(u"\n\r") != std::u16string_view::npos) {
            refusedName = CKWStr(name);
            return false;
        }
        // Quoted as the place it stands in asks: a value inside the line's own quotes stays inside them.
        if (raw) {
            into += value.View();
            return true;
        }
        // ShellTextAfter gets the text placed so far, so the quoting suits where the value lands;
        // no answer means the value stands after a command substitution.
        const std::optional<std::u16string> placed = ShellTextAfter(into, value.View());
        if (!placed) {
            refusedName = CKWStr(name);
            inSubstitution = true;
            return false;
        }
        into += *placed;
        return true;
    };
    if (!ExpandWith(line, place, expanded))
        return std::nullopt;
    return expanded;
}

std::vector<CKWStr> CMacroVariables::Names() const {
    // Read-only names come first, then set names in first-set order, which begins with DateFormat
    // and TimeFormat from the constructor.
    std::vector<CKWStr> names(std::begin(kReadOnly), std::end(kReadOnly));
    names.insert(names.end(), m_order.begin(), m_order.end());
    return names;
}

CKWStr CMacroVariables::FormatTime(std::u16string_view format, const QDateTime& when) {
    const QDate date = when.date();
    const QTime time = when.time();
    const QLocale c = QLocale::c();
    std::u16string text;
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] != u'%') {
            text += format[i];
            continue;
        }
        // A "%" that ends the format is an error just as an unknown conversion is, and any error
        // replaces the whole result rather than only its part.
        if (++i == format.size())
            return CKWStr(u"Format error");
        switch (format[i]) {
        case u'Y': AppendNumber(text, date.year(), 4); break;
        // The year 2024 gives "24".
        case u'y': AppendNumber(text, date.year() % 100, 2); break;
        case u'm': AppendNumber(text, date.month(), 2); break;
        case u'd': AppendNumber(text, date.day(), 2); break;
        case u'j': AppendNumber(text, date.dayOfYear(), 3); break;
        case u'H': AppendNumber(text, time.hour(), 2); break;
        // On the twelve-hour clock, hour 0 gives "12" and hour 13 gives "01".
        case u'I': AppendNumber(text, time.hour() % 12 == 0 ? 12 : time.hour() % 12, 2); break;
        case u'M': AppendNumber(text, time.minute(), 2); break;
        case u'S': AppendNumber(text, time.second(), 2); break;
        case u'p': text += time.hour() < 12 ? u"AM" : u"PM"; break;
        // The C locale gives the same English names whatever the system's locale is.
        case u'a': text += ToKWStr(c.dayName(date.dayOfWeek(), QLocale::ShortFormat)).View(); break;
        case u'A': text += ToKWStr(c.dayName(date.dayOfWeek(), QLocale::LongFormat)).View(); break;
        case u'b': text += ToKWStr(c.monthName(date.month(), QLocale::ShortFormat)).View(); break;
        case u'B': text += ToKWStr(c.monthName(date.month(), QLocale::LongFormat)).View(); break;
        case u'%': text += u'%'; break;
        default: return CKWStr(u"Format error");
        }
    }
    return CKWStr(text);
}
