/*
 * Lists a folder's entries for the command window, turning each raw file-system name into text
 * that can be shown. ShownFileName escapes backslashes, control characters and bytes that do not
 * decode as UTF-8. ListFolder reads the folder with readdir, keeps the entries whose shown name
 * matches the mask, notes whether each is a folder and when it was modified, and sorts them by
 * name.
 */
#include "FolderListing.h"

#include "core/KWUnicode.h"
#include "services/KWQtText.h"

#include <QRegularExpression>

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <memory>
#include <string>

CKWStr ShownFileName(std::string_view bytes) {
    std::string text;
    text.reserve(bytes.size());
    while (!bytes.empty()) {
        // Control characters are shown too: a line break or a terminal's escape in a name stays in it.
        const auto first = uint8_t(bytes.front());
        // A backslash of the name is doubled, so that "\\xff" can only be a byte that does not decode.
        if (first == '\\') {
            text += "\\\\";
            bytes.remove_prefix(1);
            continue;
        }
        const bool control = first < 0x20 || first == 0x7F;
        // Control bytes are forced to length 0, so they are escaped although they are valid
        // one-byte UTF-8. Any other byte starts a sequence that is copied whole when
        // Utf8SequenceLength accepts it, and is escaped when it answers 0.
        if (const std::size_t length = control ? 0 : Utf8SequenceLength(bytes); length > 0) {
            text.append(bytes.substr(0, length));
            bytes.remove_prefix(length);
            continue;
        }
        static constexpr char kHex[] = "0123456789abcdef";
        // For example the byte 0xFF gives kHex[15] twice, so "\xff". A name holding "\xff" as text
        // shows it as "\\xff", so the two cannot look alike.
        text += "\\x";
        text += kHex[first >> 4];
        text += kHex[first & 0xF];
        bytes.remove_prefix(1);
    }
    return CKWStr(Utf8ToUtf16(text));
}

std::vector<KWFolderEntry> ListFolder(const CKWStr& folder, std::u16string_view mask) {
    std::vector<KWFolderEntry> entries;
    const std::string path = folder.ToUtf8();
    const std::unique_ptr<DIR, int (*)(DIR*)> directory(opendir(path.c_str()), &closedir);
    if (directory == nullptr)
        return entries;
    const QRegularExpression pattern(QRegularExpression::wildcardToRegularExpression(ToQString(CKWStr(mask))),
                                     QRegularExpression::CaseInsensitiveOption);
    while (const dirent* entry = readdir(directory.get())) {
        const std::string_view name(entry->d_name);
        if (name == "." || name == "..")
            continue;
        // The mask is matched against the shown name, escapes included, so it meets the same text
        // the listing prints.
        KWFolderEntry listed{ShownFileName(name)};
        if (!pattern.match(ToQString(listed.name)).hasMatch())
            continue;
        const std::string full = path + "/" + std::string(name);
        struct stat info {};
        // Because stat follows links, a link to a folder counts as a folder. When the link's
        // target is gone, lstat still gives the link's own time. When both calls fail, the entry
        // keeps folder false and modified 0.
        if (stat(full.c_str(), &info) == 0 || lstat(full.c_str(), &info) == 0) {
            listed.folder = S_ISDIR(info.st_mode);
            listed.modified = int64_t(info.st_mtime);
        }
        entries.push_back(std::move(listed));
    }
    std::sort(entries.begin(), entries.end(), [](const KWFolderEntry& a, const KWFolderEntry& b) {
        const int order = ToQString(a.name).compare(ToQString(b.name), Qt::CaseInsensitive);
        // Names that are equal apart from case are ordered by their code units, so their order
        // never depends on readdir's.
        return order != 0 ? order < 0 : a.name.View() < b.name.View();
    });
    return entries;
}
