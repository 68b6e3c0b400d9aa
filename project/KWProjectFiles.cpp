/*
 * Builds the paths of a project's files from a folder and a name, splits a project file path back
 * into name and folder, and checks names, versions and files on disk through stat and lstat.
 * UserFile reads the registry user name on each call, so the per-user file follows the current
 * UserName. ReadProjectFileAttributes loads the file into a temporary key under the CurWS root and
 * deletes that key afterwards, whether or not the load worked. ProjectFileProblem returns the
 * dictionary name of the first problem it finds.
 */
#include "KWProjectFiles.h"

#include "core/KWText.h"
#include "services/KWDBAccess.h"
#include "services/KWPath.h"
#include "services/KWProduct.h"
#include "services/KWRegistry.h"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstring>
#include <ctime>

namespace kwproject {

CKWStr ProjectFile(std::u16string_view folder, std::u16string_view name) {
    CKWStr file(name);
    file += kProjectExtension;
    return kwpath::Join(folder, file.View());
}

CKWStr UserFile(std::u16string_view folder, std::u16string_view name) {
    CKWStr file(name);
    file += u".";
    file += UserName().View();
    file += u".kwt5";
    return kwpath::Join(folder, file.View());
}

CKWStr DefaultFolder() {
    const CKWDBAccess& db = KWDatabase();
    const CKWStr current = db.GetStr(db.Root(KWRoot::Proj), u"CurProjDir");
    return current.IsEmpty() ? kwpath::Join(db.GetAppStr(u"UserDir").View(), u"project") : current;
}

CKWStr UserName() { return CKWRegistry::GetString(kKWConfRegistryKey, u"UserName", u"User1"); }

bool IsValidName(std::u16string_view name) {
    // Once joined to a folder, "." and ".." would name the folder itself or its parent rather than
    // a file.
    if (name.empty() || name == u"." || name == u"..")
        return false;
    for (const char16_t c : name)
        if (c < 0x20 || c == 0x7F || c == u',' || c == u'"' || c == u'\'' || c == u'/' || c == u'\\')
            return false;
    return true;
}

// Case counts: "A.KWP5" is another file than the "A.kwp5" a save would write.
bool HasProjectExtension(std::u16string_view file) { return file.ends_with(kProjectExtension); }

namespace {

std::size_t NameStart(std::u16string_view file) {
    // Both separators count; with neither, the start is 0, so a bare name has no folder part.
    const std::size_t slash = file.find_last_of(u"/\\");
    return slash == std::u16string_view::npos ? 0 : slash + 1;
}

} // namespace

CKWStr NameOfFile(std::u16string_view file) {
    std::u16string_view name = file.substr(NameStart(file));
    if (HasProjectExtension(name))
        name.remove_suffix(std::u16string_view(kProjectExtension).size());
    return CKWStr(name);
}

CKWStr FolderOfFile(std::u16string_view file) {
    const std::size_t start = NameStart(file);
    // The part before the name keeps its trailing separator, which is then dropped:
    // "/a/b/Demo.kwp5" gives "/a/b", and "Demo.kwp5" gives an empty folder.
    return start == 0 ? CKWStr() : kwpath::WithoutTrailingSeparator(file.substr(0, start));
}

int CompareVersions(std::u16string_view a, std::u16string_view b) {
    auto next = [](std::u16string_view& text) {
        uint64_t field = 0;
        std::size_t i = 0;
        for (; i < text.size() && text[i] != u'.'; ++i)
            if (text[i] >= u'0' && text[i] <= u'9' && field < (uint64_t(1) << 40))
                field = field * 10 + (text[i] - u'0');
        text.remove_prefix(i < text.size() ? i + 1 : i);
        return field;
    };
    while (!a.empty() || !b.empty()) {
        const uint64_t x = next(a), y = next(b);
        if (x != y)
            return x < y ? -1 : 1;
    }
    return 0;
}

CKWStr FileTimeStamp(const CKWStr& file) {
    struct stat info {};
    if (stat(file.ToUtf8().c_str(), &info) != 0)
        return {};
    std::tm utc{};
    // The time is converted to UTC to match the "Z" suffix, and the 20-character result fits the
    // 32-byte buffer.
    gmtime_r(&info.st_mtime, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return CKWStr::FromUtf8(text);
}

KWProjectFileAttributes ReadProjectFileAttributes(const CKWStr& file) {
    const CKWDBAccess& db = KWDatabase();
    const int32_t scratch = db.AddKey(db.Root(KWRoot::CurWS), u"ProjectAttributes");
    KWProjectFileAttributes attributes;
    if (scratch != 0 && db.LoadXMLFile(scratch, file.c_str()))
        attributes = {db.GetStr(scratch, u"ProjSeries"), db.GetStr(scratch, u"ProjDir")};
    if (scratch != 0)
        db.DeleteKey(scratch);
    return attributes;
}

std::optional<const char16_t*> ProjectFileProblem(const CKWStr& file) {
    const CKWStr folder = FolderOfFile(file.View());
    if (!kwpath::IsAbsolute(folder.View()) || !FolderExists(folder))
        return u"Invalid_ProjectFolder";
    struct stat info {};
    const std::string path = file.ToUtf8();
    // The name plus the 12 characters of ".kwtmpXXXXXX" must fit within NAME_MAX. A name that fits
    // on its own but not with that suffix is refused.
    const std::size_t nameLength = path.size() - path.rfind('/') - 1;
    if (nameLength + std::strlen(".kwtmpXXXXXX") > NAME_MAX)
        return u"Invalid_ProjectName";
    // A missing file passes, and so does a regular file or a link in its place; a folder, device
    // or other entry fails.
    if (lstat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode) && !S_ISLNK(info.st_mode))
        return u"ProjectFile_Write_Error";
    if (access(folder.ToUtf8().c_str(), W_OK) != 0)
        return u"ProjectFile_Write_Error";
    return std::nullopt;
}

bool FileExists(const CKWStr& file) {
    struct stat info {};
    return stat(file.ToUtf8().c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool NameTaken(const CKWStr& path) {
    struct stat info {};
    // lstat does not follow links, so a dangling link counts as taken here, while FileExists,
    // which uses stat, reports it missing.
    return lstat(path.ToUtf8().c_str(), &info) == 0;
}

bool FolderExists(const CKWStr& folder) {
    struct stat info {};
    return stat(folder.ToUtf8().c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

} // namespace kwproject
