/*
 * Load reads one series' help file into a case-insensitive map from keyword to a text and a topic,
 * and Text and Topic look a keyword up in it through Find. Both return an empty string on a miss,
 * so callers need not check for null. The map is replaced on each Load, so the texts always come
 * from the file read last.
 */
#include "KWCommandHelp.h"

#include "core/KWFile.h"
#include "core/KWText.h"
#include "core/KWUnicode.h"

#include <string>
#include <vector>

namespace {

// A help file is a few hundred short lines; a larger one is the wrong file.
constexpr std::size_t kMaxHelpFileBytes = std::size_t(4) << 20;

// The fields of a line split at every comma (quotes and brackets are not special), blanks trimmed.
std::vector<std::u16string_view> FieldsOf(std::u16string_view line) {
    // For " PF , print ,pf" the fields are "PF", "print" and "pf"; a line without a comma yields
    // one field, and a trailing comma adds an empty last field.
    std::vector<std::u16string_view> fields;
    for (;;) {
        const std::size_t comma = line.find(u',');
        fields.push_back(TrimBlanks(line.substr(0, comma)));
        // When no comma is left, substr(0, npos) has already taken the whole rest as the last
        // field.
        if (comma == std::u16string_view::npos)
            return fields;
        line.remove_prefix(comma + 1);
    }
}

} // namespace

const char16_t* CKWCommandHelp::SeriesPart(std::u16string_view series) {
    // The canonical spelling is returned, so "k3l" still names the file "CommandHelpK3L.ini".
    for (const char16_t* known : {u"K1", u"K3S", u"K3L"})
        if (NoCaseEqual()(series, known))
            return known;
    return u"K3S";
}

bool CKWCommandHelp::Load(const CKWStr& installPath, std::u16string_view series) {
    // Clearing first, and setting the series before reading, means a failed read leaves the texts
    // empty while Series still reports the series that was tried.
    m_help.clear();
    m_series = SeriesPart(series);
    std::string path = installPath.ToUtf8();
    // The slash is added only to a non-empty path; an empty installPath gives the relative path
    // "conf/...".
    if (!path.empty() && path.back() != '/')
        path += '/';
    path += "conf/CommandHelp" + m_series.ToUtf8() + ".ini";
    std::string bytes;
    if (!ReadWholeFile(path, bytes, kMaxHelpFileBytes))
        return false;
    const std::u16string whole = Utf8ToUtf16(bytes);
    std::u16string_view text = whole;
    if (!text.empty() && text.front() == u'\uFEFF')
        text.remove_prefix(1);
    ForEachLine(text, [&](std::u16string_view line) {
        const std::vector<std::u16string_view> fields = FieldsOf(line);
        // try_emplace leaves an existing keyword alone, so the file's first line for it wins;
        // fields after the third are ignored.
        if (fields.size() >= 2)
            m_help.try_emplace(std::u16string(fields[0]),
                               Help{CKWStr(fields[1]), fields.size() > 2 ? CKWStr(fields[2]) : CKWStr()});
    });
    return true;
}

const CKWCommandHelp::Help* CKWCommandHelp::Find(std::u16string_view keyword) const {
    const auto it = m_help.find(keyword);
    return it == m_help.end() ? nullptr : &it->second;
}

CKWStr CKWCommandHelp::Text(std::u16string_view keyword) const {
    const Help* help = Find(keyword);
    return help != nullptr ? help->text : CKWStr();
}

CKWStr CKWCommandHelp::Topic(std::u16string_view keyword) const {
    const Help* help = Find(keyword);
    return help != nullptr ? help->topic : CKWStr();
}

const CKWStr& CKWCommandHelp::Series() const { return m_series; }
