/*
 * Saves and loads the watch list as XML and the comments as text lines. SaveWatchFile writes a
 * "watchlist" root carrying a version attribute and one "item" element per kept item, with
 * attributes named by kKeptValues. LoadWatchFile reads that shape back and refuses any other root
 * or version. Reads go through Contents and writes through Replace, which turn failures into
 * translated messages.
 */
#include "components/target/watch/WatchFiles.h"

#include "components/target/expressions/CalcMessage.h"

#include "core/KWFile.h"
#include "core/KWUnicode.h"

#include <pugixml.hpp>

#include <filesystem>
#include <sstream>

namespace kwtarget {

namespace {

using kwcalc::CalcMessage;

// Written on save and required exactly on load; a file with any other version is refused as not a
// watch file.
constexpr char kVersion[] = "1";

// The file's bytes; nothing with the reason ("File_does_not_exist" when it is missing).
std::optional<std::string> Contents(const std::string& path, std::u16string& why) {
    std::string content;
    KWReadFailure failure = KWReadFailure::None;
    if (ReadWholeFile(path, content, kKWMaxWholeFileBytes, &failure))
        return content;
    // exists is asked only after the read failed, to pick the message. The error_code overload
    // does not throw, and it reports false on an error, so an unreachable path is described as
    // missing.
    std::error_code error;
    why =
        !std::filesystem::exists(path, error)
            ? CalcMessage(u"File_does_not_exist", Utf8ToUtf16(path))
            : CalcMessage(u"Watch_File_Unreadable", Utf8ToUtf16(path + ": " + DescribeReadFailure(failure)));
    return std::nullopt;
}

bool Replace(const std::string& path, std::string_view content, std::u16string& why) {
    if (ReplaceFile(path, content))
        return true;
    why = CalcMessage(u"Watch_File_Not_Written", Utf8ToUtf16(path));
    return false;
}

} // namespace

bool SaveWatchFile(const std::string& path, const std::vector<KWKeptItem>& items, std::u16string& why) {
    pugi::xml_document document;
    pugi::xml_node list = document.append_child("watchlist");
    list.append_attribute("version") = kVersion;
    for (const KWKeptItem& item : items) {
        pugi::xml_node node = list.append_child("item");
        // Kept gives one text per name in kKeptValues, in the same order, so index i pairs an
        // attribute name with its text.
        const auto texts = item.Kept();
        for (std::size_t i = 0; i < kKeptValues.size(); ++i)
            node.append_attribute(Utf16ToUtf8(kKeptValues[i]).c_str()) = Utf16ToUtf8(*texts[i]).c_str();
    }
    std::ostringstream text;
    // Indents by one space and writes UTF-8, matching what LoadWatchFile expects.
    document.save(text, " ", pugi::format_default, pugi::encoding_utf8);
    return Replace(path, text.str(), why);
}

std::optional<std::vector<KWKeptItem>> LoadWatchFile(const std::string& path, std::u16string& why) {
    const std::optional<std::string> content = Contents(path, why);
    if (!content)
        return std::nullopt;
    pugi::xml_document document;
    const pugi::xml_node list =
        document.load_buffer(content->data(), content->size(), pugi::parse_default, pugi::encoding_utf8)
            ? document.child("watchlist")
            : pugi::xml_node();
    if (!list || std::string_view(list.attribute("version").value()) != kVersion) {
        why = CalcMessage(u"Watch_Not_Watch_File", Utf8ToUtf16(path));
        return std::nullopt;
    }
    std::vector<KWKeptItem> items;
    // Only "item" children are read; other elements are passed over.
    for (const pugi::xml_node node : list.children("item")) {
        KWKeptItem item;
        const auto texts = item.Kept();
        for (std::size_t i = 0; i < kKeptValues.size(); ++i)
            if (const pugi::xml_attribute value = node.attribute(Utf16ToUtf8(kKeptValues[i]).c_str()))
                *texts[i] = Utf8ToUtf16(value.value());
        items.push_back(std::move(item));
    }
    return items;
}

bool SaveCommentFile(const std::string& path, const std::vector<KWComment>& comments, std::u16string& why) {
    std::u16string lines = CommentLines(comments);
    // Each line ends with a line feed, while an empty list writes an empty file.
    if (!lines.empty())
        lines += u'\n';
    return Replace(path, Utf16ToUtf8(lines), why);
}

std::optional<std::vector<KWComment>> LoadCommentFile(const std::string& path, std::u16string& why) {
    const std::optional<std::string> content = Contents(path, why);
    if (!content)
        return std::nullopt;
    std::string_view text(*content);
    // A UTF-8 byte order mark is skipped so the first name does not start with it.
    if (text.starts_with("\xEF\xBB\xBF"))
        text.remove_prefix(3);
    return ParseCommentLines(Utf8ToUtf16(text));
}

} // namespace kwtarget
