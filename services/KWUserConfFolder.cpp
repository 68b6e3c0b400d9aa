#include "KWUserConfFolder.h"

#include "KWDBAccess.h"
#include "KWPath.h"

#include "core/KWText.h"

#include <filesystem>
#include <string>
#include <system_error>

namespace kwuserconf {

namespace {

namespace fs = std::filesystem;

CKWStr TextOf(const fs::path& path) { return CKWStr::FromUtf8(path.string()); }

bool IsRealFolder(const fs::path& path) {
    std::error_code error;
    return fs::is_directory(fs::symlink_status(path, error));
}

void Say(std::vector<CKWStr>& lines, const char16_t* what, const fs::path& from, const fs::path& to) {
    CKWStr line(what);
    line += TextOf(from).View();
    line += u" -> ";
    line += TextOf(to).View();
    lines.push_back(std::move(line));
}

// Moves each entry of from into to; from goes when nothing is left in it.
void MergeInto(const fs::path& from, const fs::path& to, std::vector<CKWStr>& lines) {
    std::error_code error;
    std::vector<fs::path> entries;
    for (fs::directory_iterator it(from, error), end; !error && it != end; it.increment(error))
        entries.push_back(it->path());
    for (const fs::path& entry : entries) {
        const fs::path target = to / entry.filename();
        const fs::file_status there = fs::symlink_status(target, error);
        if (!fs::exists(there)) {
            fs::rename(entry, target, error);
            Say(lines, error ? u"Could not move " : u"Moved ", entry, target);
            continue;
        }
        if (IsRealFolder(entry) && fs::is_directory(there)) {
            MergeInto(entry, target, lines);
            continue;
        }
        const fs::file_status status = fs::symlink_status(entry, error);
        std::error_code movedError, keptError;
        const bool bothFiles = fs::is_regular_file(status) && fs::is_regular_file(there);
        const auto movedTime = fs::last_write_time(entry, movedError), keptTime = fs::last_write_time(target, keptError);
        const bool newer = bothFiles && !movedError && !keptError && movedTime > keptTime;
        if (newer) {
            fs::rename(entry, target, error); // replaces the older file in one step
            if (!error) {
                Say(lines, u"Moved, replacing an older file: ", entry, target);
                continue;
            }
        } else if (bothFiles) {
            // The older one is kept beside the newer, under a name of its own: ".older", else ".older2"
            // and on, so that an earlier merge's copy never keeps the old folder alive.
            bool kept = false;
            for (int n = 1; n <= 99 && !kept; ++n) {
                fs::path aside = target;
                aside += n == 1 ? std::string(".older") : ".older" + std::to_string(n);
                if (fs::exists(fs::symlink_status(aside, error)))
                    continue;
                fs::rename(entry, aside, error);
                if (error)
                    break;
                Say(lines, u"Moved beside a newer file of its name: ", entry, aside);
                kept = true;
            }
            if (kept)
                continue;
        }
        Say(lines, u"Left in place, a newer file or another kind of entry has its name: ", entry, target);
    }
    if (fs::is_empty(from, error) && !error)
        fs::remove(from, error);
}

} // namespace

CKWStr FileIn(std::u16string_view userDir, std::u16string_view name) {
    return kwpath::Join(kwpath::Join(userDir, kFolderName).View(), name);
}

CKWStr Folder() { return kwpath::Join(KWDatabase().GetAppStr(u"UserDir").View(), kFolderName); }

std::vector<CKWStr> MergeCaseVariants(const CKWStr& userDir) {
    std::vector<CKWStr> lines;
    if (!kwpath::IsAbsolute(userDir.View()))
        return lines; // a folder not set would make the place depend on the current folder
    const fs::path base(userDir.ToUtf8());
    const fs::path own = base / CKWStr(kFolderName).ToUtf8();
    std::error_code error;
    std::vector<fs::path> variants;
    for (fs::directory_iterator it(base, error), end; !error && it != end; it.increment(error)) {
        const CKWStr name = TextOf(it->path().filename());
        if (name.View() != kFolderName && EqualsNoCase(name.c_str(), kFolderName) && IsRealFolder(it->path()))
            variants.push_back(it->path());
    }
    for (const fs::path& variant : variants) {
        std::error_code same;
        if (fs::equivalent(variant, own, same)) // a file system that ignores case: one folder already
            continue;
        if (!fs::exists(fs::symlink_status(own, error))) {
            fs::rename(variant, own, error);
            if (!error) {
                Say(lines, u"Moved ", variant, own);
                continue;
            }
        }
        if (!IsRealFolder(own))
            continue; // something else under its name: nothing is moved into it
        MergeInto(variant, own, lines);
    }
    return lines;
}

} // namespace kwuserconf
