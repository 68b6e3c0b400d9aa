/*
 * Matches the shared records by window and item name, ignoring case, with lazily cached hashes as
 * a quick reject, and groups their names per window for the name listings. The kwcustomfile
 * functions resolve export and import paths, write a header plus lines, and read back the lines
 * after the header; when a step fails they put a translated message naming the file into the
 * call's result. Stored tables live as line-feed-joined comma fields in the "Data" value of a key
 * under the Customize root. StoredLines splits them, Store writes them, and KeepUnregistered
 * carries over the lines of records not registered, matched through RecordKey.
 */
#include "KWCustomRecords.h"

#include "core/KWFile.h"
#include "core/KWSettingsFile.h"
#include "project/KWTextDecode.h"
#include "services/KWDBAccess.h"
#include "services/KWCommandKit.h"
#include "services/KWFolders.h"
#include "services/KWStrDic.h"

#include <span>
#include <unordered_set>
#include <utility>

namespace {

int32_t HashOf(const CKWStr& text) { return HashNoCase(text.c_str()); }

int32_t HashOf(std::u16string_view text) { return HashNoCase(std::u16string(text).c_str()); }

} // namespace

// Worked out on the first call and kept; -1 marks it as not yet computed, and the member is
// mutable so const look-ups can fill it.
int32_t KWCustomRecord::NameHash() const {
    if (m_nameHash < 0)
        m_nameHash = HashOf(name);
    return m_nameHash;
}

int32_t KWCustomRecord::WindowHash() const {
    if (m_windowHash < 0)
        m_windowHash = HashOf(window);
    return m_windowHash;
}

KWCustomRecord::Request::Request(std::u16string_view window_, std::u16string_view name_)
    : window(window_), name(name_), windowHash(HashOf(window_)), nameHash(HashOf(name_)) {}

bool KWCustomRecord::Answers(const Request& request) const {
    // Hashes are compared first as a cheap reject; the text comparison then rules out two
    // different names that share a hash.
    if (request.nameHash != NameHash() || !SameTextNoCase(request.name, name.View()))
        return false;
    // The name must always match; the window need not match when the record is for all windows.
    return ForAllWindows() || (request.windowHash == WindowHash() && SameTextNoCase(request.window, window.View()));
}

// Unlike Answers, there are no hashes and no "all" shortcut: a record of window "all" equals only
// window "all".
bool KWCustomRecord::SameNames(std::u16string_view otherWindow, std::u16string_view otherName) const {
    return SameTextNoCase(otherName, name.View()) && SameTextNoCase(otherWindow, window.View());
}

CKWStr AllNames(const std::vector<const KWCustomRecord*>& records, bool captions) {
    // windows[i] and lines[i] run in parallel: the first record of each window (compared ignoring
    // case) opens its line, spelled as that record writes it. Example without captions:
    // (Main,Open), (Edit,Find), (main,Save) give "Main:Open,Save" and "Edit:Find".
    std::vector<const CKWStr*> windows;
    std::vector<CKWStr> lines;
    for (const KWCustomRecord* record : records) {
        std::size_t i = 0;
        while (i < windows.size() && !EqualsNoCase(windows[i]->c_str(), record->window.c_str()))
            ++i;
        if (i == windows.size()) {
            windows.push_back(&record->window);
            CKWStr head = record->window;
            if (captions) {
                head += u"\t";
                head += record->windowCaption.View();
            }
            head += u":";
            lines.push_back(std::move(head));
        } else {
            lines[i] += u",";
        }
        lines[i] += record->name.View();
        if (captions) {
            lines[i] += u"\t";
            lines[i] += record->caption.View();
        }
    }
    // Lines are joined by line feeds with none at the end; no records give an empty text.
    CKWStr text;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0)
            text += u"\n";
        text += lines[i].View();
    }
    return text;
}

namespace kwcustomfile {

std::string PathOf(std::u16string_view name) {
    // A name starting with "/" is taken as a full path.
    if (!name.empty() && name.front() == u'/')
        return CKWStr(name).ToUtf8();
    CKWStr folder = ProjectDir(0);
    // With neither a project folder nor a user folder, the name stays relative.
    if (folder.IsEmpty())
        folder = KWDatabase().GetAppStr(u"UserDir");
    // A slash is added only when missing, so "/p/proj" and "/p/proj/" with "keys.txt" both give
    // "/p/proj/keys.txt".
    if (!folder.IsEmpty() && folder.View().back() != u'/')
        folder += u"/";
    folder += name;
    return folder.ToUtf8();
}

bool Write(const std::string& path, std::u16string_view header, const std::vector<CKWStr>& lines) {
    // Each line, the header included, ends with a line feed before the text goes to
    // WriteSettingsFile.
    std::u16string text(header);
    text += u"\n";
    for (const CKWStr& line : lines) {
        text += line.View();
        text += u"\n";
    }
    return WriteSettingsFile(path, text);
}

std::optional<std::vector<std::u16string>> ReadAfterHeader(const std::string& path) {
    std::string bytes;
    // A file that cannot be read or is larger than kKWMaxSettingsFileBytes gives nothing; an empty
    // file gives an empty list.
    if (!ReadWholeFile(path, bytes, kKWMaxSettingsFileBytes))
        return std::nullopt;
    const std::u16string text =
        DecodeText(std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), 65001);
    std::vector<std::u16string> lines;
    bool header = true;
    // std::exchange hands back true only on the first call, so only the header line is dropped.
    ForEachLine(std::u16string_view(text), [&](std::u16string_view line) {
        if (!std::exchange(header, false))
            lines.emplace_back(line);
    });
    return lines;
}

namespace {

void Explain(const KWCommandCall& call, const char16_t* message, const std::string& path) {
    // The translated message comes first, then the path after a blank.
    call.result = CKWStrDic::Instance().Translate(message);
    call.result += u" ";
    call.result += CKWStr::FromUtf8(path).View();
}

} // namespace

int32_t ExportForm(const KWCommandCall& call, std::u16string_view name, std::u16string_view header,
                   const std::vector<CKWStr>& lines) {
    // Blanks are trimmed before the quotes are removed, so blanks inside the quotes stay part of
    // the name.
    name = WithoutQuotes(TrimBlanks(name));
    if (name.empty()) {
        call.result = CKWStrDic::Instance().Translate(u"Custom_No_File");
        return kKWRefused;
    }
    const std::string path = PathOf(name);
    if (Write(path, header, lines))
        return kKWDone;
    Explain(call, u"FileEncode_Cannot_Write", path);
    return kKWRefused;
}

std::optional<std::vector<std::u16string>> ImportForm(const KWCommandCall& call, std::u16string_view name) {
    // Trimmed and unquoted as in ExportForm; on either failure call.result holds the message and
    // nothing is returned.
    name = WithoutQuotes(TrimBlanks(name));
    if (name.empty()) {
        call.result = CKWStrDic::Instance().Translate(u"Custom_No_File");
        return std::nullopt;
    }
    const std::string path = PathOf(name);
    std::optional<std::vector<std::u16string>> lines = ReadAfterHeader(path);
    if (!lines)
        Explain(call, u"FileEncode_Cannot_Read", path);
    return lines;
}

std::vector<std::u16string> Fields(std::u16string_view line) {
    std::vector<std::u16string> fields;
    for (;;) {
        const std::size_t comma = line.find(u',');
        // substr(0, npos) takes the rest, so every line gives at least one field: "a, ,b," gives
        // "a", "", "b", "".
        fields.emplace_back(TrimBlanks(line.substr(0, comma)));
        if (comma == std::u16string_view::npos)
            return fields;
        line.remove_prefix(comma + 1);
    }
}

std::u16string RecordKey(std::u16string_view window, std::u16string_view name) {
    // A line feed separates the parts, so ("ab","c") and ("a","bc") give different keys; only
    // ASCII letters are lowered.
    std::u16string key = ToLowerAscii(window);
    key += u'\n';
    key += ToLowerAscii(name);
    return key;
}

namespace {

int32_t CustomizeKey(const char16_t* name, bool create) {
    // create is false for reading, so a look-up never adds the key; it is true only when storing.
    return KWDatabase().GetKeyIdByName(KWDatabase().Root(KWRoot::Customize), name, create);
}

} // namespace

void KeepUnregistered(const char16_t* key, const std::vector<const KWCustomRecord*>& registered, std::vector<CKWStr>& lines,
                      bool blankName) {
    // The set is seeded with the registered records, so insert fails both for them and for any
    // repeat of a stored line; each record is kept once.
    std::unordered_set<std::u16string> known;
    for (const KWCustomRecord* record : registered)
        known.insert(RecordKey(record->window.View(), record->name.View()));
    for (std::vector<std::u16string>& fields : StoredLines(key)) {
        // Lines with fewer than three fields, or with an empty window or name, are dropped.
        if (fields.size() < 3 || fields[0].empty() || fields[1].empty() || !known.insert(RecordKey(fields[0], fields[1])).second)
            continue;
        if (blankName)
            fields[2].clear();
        CKWStr line;
        // The fields are joined again with bare commas, so blanks that Fields trimmed are not
        // written back.
        for (std::size_t i = 0; i < fields.size(); ++i) {
            if (i > 0)
                line += u",";
            line += fields[i];
        }
        lines.push_back(std::move(line));
    }
}

std::vector<std::vector<std::u16string>> StoredLines(const char16_t* key) {
    std::vector<std::vector<std::u16string>> lines;
    ForEachLine(KWDatabase().GetStr(CustomizeKey(key, false), u"Data").View(),
                [&](std::u16string_view line) { lines.push_back(Fields(line)); });
    return lines;
}

void Store(const char16_t* key, const std::vector<CKWStr>& lines) {
    CKWStr text;
    for (const CKWStr& line : lines) {
        // A separator goes in only after some text has been gathered, so the text does not start
        // with a line feed.
        if (!text.IsEmpty())
            text += u"\n";
        text += line.View();
    }
    KWDatabase().SetValue(CustomizeKey(key, true), u"Data", text.c_str());
}

} // namespace kwcustomfile
