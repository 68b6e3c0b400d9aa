/*
 * Settings texts are read and written as UTF-16 little-endian. Reading loads at most the size
 * limit, decodes the bytes and strips a leading byte-order mark. Writing adds the mark, rewrites
 * every line end to one form and passes the encoded bytes to ReplaceFile.
 */
#include "KWSettingsFile.h"

#include "KWFile.h"
#include "KWUnicode.h"

std::optional<std::u16string> ReadSettingsFile(const std::string& path) {
    std::string bytes;
    if (!ReadWholeFile(path, bytes, kKWMaxSettingsFileBytes))
        return std::nullopt;
    std::u16string text = Utf16LeToText(bytes);
    if (!text.empty() && text.front() == 0xFEFF)
        text.erase(0, 1); // the mark would otherwise start the first line
    return text;
}

bool WriteSettingsFile(const std::string& path, std::u16string_view text, KWLineEnd lineEnd) {
    const std::u16string_view end = lineEnd == KWLineEnd::CrLf ? u"\r\n" : u"\n";
    std::u16string written = u"\xFEFF";
    written.reserve(text.size() + text.size() / 16 + 1);
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A CR directly before LF is skipped so that the LF alone emits the line end: "a\r\nb"
        // gives a, one end, b, not two ends.
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            continue; // the line feed writes the pair
        if (text[i] == u'\n' || text[i] == u'\r')
            written += end;
        else
            written += text[i];
    }
    return ReplaceFile(path, TextToUtf16Le(written));
}
