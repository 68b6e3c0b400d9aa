#include "KWSampleFiles.h"

#include "core/KWFile.h"
#include "core/KWText.h"
#include "core/KWUnicode.h"
#include "services/KWDBAccess.h"
#include "services/KWInstallFolder.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <system_error>

namespace kwsample {

namespace {

namespace fs = std::filesystem;

// Samples are small source files; a wrong file in the folder cannot make a copy take all memory.
constexpr std::size_t kLargestSample = std::size_t(64) << 20;
constexpr int kMostCopies = 999;

bool g_refreshed = false;

CKWStr WithSlash(CKWStr folder) {
    if (!folder.IsEmpty() && !folder.View().ends_with(u'/'))
        folder += u"/";
    return folder;
}

fs::path PathOf(const CKWStr& text) { return fs::path(text.ToUtf8()); }
CKWStr TextOf(const fs::path& path) { return CKWStr::FromUtf8(path.string()); }

// The regular files directly in folder, by name.
std::vector<CKWStr> FileNames(const CKWStr& folder) {
    std::vector<CKWStr> names;
    std::error_code error;
    for (fs::directory_iterator it(PathOf(folder), error), end; !error && it != end; it.increment(error))
        if (it->is_regular_file(error))
            names.push_back(TextOf(it->path().filename()));
    SortInDirectoryOrder(names);
    return names;
}

std::u16string UpperCase(std::u16string_view text) {
    std::u16string upper(text);
    for (char16_t& c : upper)
        c = FoldAsciiCase(c);
    return upper;
}

// "a_b_c_d_e.ext" without its extension, in five fields.
std::vector<std::u16string_view> Fields(std::u16string_view fileName) {
    const std::size_t dot = fileName.rfind(u'.');
    return NameFields(dot == std::u16string_view::npos ? fileName : fileName.substr(0, dot), 5);
}

bool Fits(std::u16string_view wanted, std::u16string_view field) { return wanted.empty() || SameTextNoCase(wanted, field); }

} // namespace

CKWStr InstalledFolder() { return WithSlash(InstallFolder()) + u"Doc/Sample/"; }

// Empty without a per-user data folder: a relative name would land in whatever folder is current.
CKWStr UserFolder() {
    const CKWStr data = KWDatabase().GetAppStr(u"MyAppDataDir");
    return data.IsEmpty() ? CKWStr() : WithSlash(data) + u"Doc/Sample/";
}

bool InDirectoryOrder(std::u16string_view a, std::u16string_view b) { return UpperCase(a) < UpperCase(b); }

void SortInDirectoryOrder(std::vector<CKWStr>& names) {
    std::stable_sort(names.begin(), names.end(), [](const CKWStr& a, const CKWStr& b) { return InDirectoryOrder(a.View(), b.View()); });
}

std::vector<std::u16string_view> NameFields(std::u16string_view name, std::size_t most) {
    std::vector<std::u16string_view> fields;
    while (fields.size() + 1 < most) {
        const std::size_t bar = name.find(u'_');
        if (bar == std::u16string_view::npos)
            break;
        fields.push_back(name.substr(0, bar));
        name.remove_prefix(bar + 1);
    }
    fields.push_back(name);
    return fields;
}

std::vector<CKWStr> Refresh(std::u16string_view relative, const std::function<bool(std::u16string_view name)>& wanted) {
    if (UserFolder().IsEmpty())
        return {};
    const CKWStr installed = InstalledFolder() + relative;
    const CKWStr own = UserFolder() + relative;
    std::error_code error;
    if (fs::is_directory(PathOf(installed), error)) // no empty folders for sets nobody installed
        fs::create_directories(PathOf(own), error);
    for (const CKWStr& name : FileNames(installed)) {
        if (!wanted(name.View()))
            continue;
        const fs::path from = PathOf(installed + name.View()), to = PathOf(own + name.View());
        const auto installedTime = fs::last_write_time(from, error);
        if (error)
            continue;
        const auto ownTime = fs::last_write_time(to, error);
        if (error || ownTime < installedTime)
            CopyFileAtomically(installed + name.View(), own + name.View(), true); // a failed copy is skipped
    }
    std::vector<CKWStr> files;
    for (const CKWStr& name : FileNames(own))
        if (wanted(name.View()))
            files.push_back(own + name.View());
    return files;
}

void RefreshOnce() {
    if (g_refreshed)
        return;
    g_refreshed = true;
    Refresh(u"", [](std::u16string_view) { return true; });
}

void ForgetRefresh() { g_refreshed = false; }

bool Matches(std::u16string_view fileName, const KWSampleFilter& filter) {
    const std::vector<std::u16string_view> fields = Fields(fileName);
    if (fields.size() < 5 || fields[4].empty())
        return false;
    return Fits(filter.type, fields[0]) && Fits(filter.series, fields[1]) && Fits(filter.subtype, fields[2]) &&
           Fits(filter.body, fields[4]) && (fields[3].empty() || SameTextNoCase(fields[3], filter.language));
}

std::vector<CKWStr> List(const KWSampleFilter& filter) {
    RefreshOnce();
    std::vector<CKWStr> files;
    if (UserFolder().IsEmpty())
        return files;
    for (const CKWStr& name : FileNames(UserFolder()))
        if (Matches(name.View(), filter))
            files.push_back(UserFolder() + name.View());
    return files;
}

namespace {

// The text with each line '#include "<name>"' naming a renamed file changed to name its new name.
std::string RewriteIncludes(std::string_view text, const std::map<std::string, std::string>& renamed) {
    std::string rewritten;
    rewritten.reserve(text.size());
    const auto isBlank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty()) {
        const std::size_t end = std::min(text.find('\n'), text.size() - 1) + 1;
        std::string_view line = text.substr(0, end);
        text.remove_prefix(end);
        // '#', "include" and the opening quote, blanks allowed between as the preprocessor allows them.
        std::size_t at = 0;
        const auto skipBlanks = [&] {
            while (at < line.size() && isBlank(line[at]))
                ++at;
        };
        skipBlanks();
        bool directive = at < line.size() && line[at] == '#';
        if (directive) {
            ++at;
            skipBlanks();
            directive = line.substr(at, 7) == "include";
            at += 7;
            skipBlanks();
            directive = directive && at < line.size() && line[at] == '"';
        }
        const std::size_t close = directive ? line.find('"', at + 1) : std::string_view::npos;
        const auto found = close != std::string_view::npos ? renamed.find(std::string(line.substr(at + 1, close - at - 1))) : renamed.end();
        if (found == renamed.end()) {
            rewritten += line;
            continue;
        }
        rewritten += line.substr(0, at + 1);
        rewritten += found->second;
        rewritten += line.substr(close);
    }
    return rewritten;
}

} // namespace

std::vector<CKWStr> CopyInto(const KWSampleFilter& filter, const CKWStr& folder, bool& failed) {
    failed = false;
    const CKWStr target = WithSlash(folder);
    std::vector<CKWStr> made;
    std::map<std::string, std::string> renamed; // "uart.h" -> "uart1.h": each sample's own name to its copy's
    for (const CKWStr& source : List(filter)) {
        const std::u16string_view name = source.View().substr(UserFolder().Length());
        const std::vector<std::u16string_view> fields = Fields(name);
        const std::size_t dot = name.rfind(u'.');
        const std::u16string_view extension = dot == std::u16string_view::npos ? u"" : name.substr(dot);
        bool copied = false;
        for (int n = 1; n <= kMostCopies && !copied; ++n) {
            CKWStr copy = target + fields[4];
            copy.AppendInt(n);
            copy += extension;
            if (fs::exists(fs::symlink_status(PathOf(copy)))) // a dangling link takes its name too
                continue;
            copied = CopyFileAtomically(source, copy, false);
            if (copied) {
                made.push_back(copy);
                renamed[(CKWStr(fields[4]) + extension).ToUtf8()] = CKWStr(copy.View().substr(target.Length())).ToUtf8();
            }
            else if (!fs::exists(fs::symlink_status(PathOf(copy))))
                break; // it could not be written: the next number would fail the same way
            // else the name was taken meanwhile: the next one is tried
        }
        failed = failed || !copied;
    }
    // A sample includes its companions by their own names ("uart.h"); its copy names theirs ("uart1.h"),
    // so that the copies build together. Only copies just made are rewritten, and only where they change.
    for (const CKWStr& copy : made) {
        std::string content;
        if (!ReadWholeFile(copy.ToUtf8(), content, kLargestSample))
            continue;
        if (const std::string rewritten = RewriteIncludes(content, renamed); rewritten != content)
            failed = !ReplaceFile(copy.ToUtf8(), rewritten) || failed;
    }
    return made;
}

bool IsPlainFolderName(std::u16string_view name) {
    return name != u"." && name.find(u'/') == std::u16string_view::npos &&
           name.find(u'\\') == std::u16string_view::npos && name.find(u"..") == std::u16string_view::npos;
}

bool CopyFileAtomically(const CKWStr& from, const CKWStr& to, bool replace) {
    std::string content;
    if (!ReadWholeFile(from.ToUtf8(), content, kLargestSample))
        return false;
    return replace ? ReplaceFile(to.ToUtf8(), content) : WriteNewFile(to.ToUtf8(), content);
}

} // namespace kwsample
