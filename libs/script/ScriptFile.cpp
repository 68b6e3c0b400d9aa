/*
 * Reads the whole file up to the size limit and picks the decoding from its start: the bytes FF FE
 * mean UTF-16LE and are skipped, otherwise the content is UTF-8, with a leading EF BB BF mark
 * skipped.
 */
#include "ScriptFile.h"

#include "core/KWFile.h"
#include "core/KWUnicode.h"

namespace kwscript {

bool ReadScriptFile(const std::string& path, std::u16string& text) {
    std::string bytes;
    if (!ReadWholeFile(path, bytes, kMaxScriptFileBytes))
        return false;
    const std::string_view content = bytes;
    if (content.starts_with("\xFF\xFE")) {
        text = Utf16LeToText(content.substr(2));
        return true;
    }
    text = Utf8ToUtf16(content.starts_with("\xEF\xBB\xBF") ? content.substr(3) : content);
    return true;
}

} // namespace kwscript
