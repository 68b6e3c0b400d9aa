/*
 * Loads a macro file into editable text and saves it back in the form it was read. Load reads the
 * whole file up to a size cap and decodes it in the encoding the macro record names. It notes
 * whether the file used CRLF and whether a save must write a byte order mark, and keeps the text
 * with LF line ends. Save restores those line ends, encodes as UTF-8 and replaces the file whole.
 */
#include "MacroDocument.h"

#include "MacroList.h"
#include "MacroScript.h"

#include "core/KWFile.h"
#include "core/KWReturnCodes.h"
#include "core/KWText.h"
#include "project/KWTextDecode.h"
#include "services/KWCommandKit.h"
#include "services/KWHostSock.h"
#include "services/KWStrDic.h"

#include <span>
#include <string>

namespace {

constexpr int32_t kUtf8 = 65001;
// Macro files are small; a larger file is no macro and is not taken into the editor.
constexpr std::size_t kMaxMacroFileBytes = std::size_t(16) << 20;

// Tested on the raw bytes before decoding: a UTF-8 mark or a UTF-16 mark in either byte order.
bool BeginsWithMark(std::string_view bytes) {
    return bytes.starts_with("\xEF\xBB\xBF") || bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF");
}

std::u16string Replaced(std::u16string_view text, std::u16string_view from, std::u16string_view to) {
    std::u16string replaced;
    replaced.reserve(text.size());
    for (std::size_t start = 0;;) {
        const std::size_t at = text.find(from, start);
        // When nothing more is found, npos as the length copies the rest of text.
        replaced += text.substr(start, at == std::u16string_view::npos ? std::u16string_view::npos : at - start);
        if (at == std::u16string_view::npos)
            return replaced;
        replaced += to;
        start = at + from.size();
    }
}

} // namespace

bool CMacroDocument::Load(const CKWStr& path, CKWStr& why) {
    m_path = path;
    m_text.Clear();
    // The document stays read-only until the read succeeds, so a failed load cannot be saved over.
    m_readOnly = true;
    std::string bytes;
    KWReadFailure failure = KWReadFailure::None;
    if (!ReadWholeFile(path.ToUtf8(), bytes, kMaxMacroFileBytes, &failure)) {
        why = CKWStr::FromUtf8(DescribeReadFailure(failure, kMaxMacroFileBytes));
        return false;
    }
    const int32_t encoding = kwmacro::MacroFileEncoding(path);
    const std::u16string text = DecodeText(std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), encoding);
    // One CRLF anywhere marks the whole file as CRLF, and Save turns every LF into CRLF, so a file
    // mixing both is saved all CRLF.
    m_crlf = text.find(u"\r\n") != std::u16string::npos;
    // A mark is saved when the file had one or was decoded with an encoding number other than
    // kUtf8 or 0.
    m_markSaved = BeginsWithMark(bytes) || (encoding != kUtf8 && encoding != 0);
    m_text = m_crlf ? CKWStr(Replaced(text, u"\r\n", u"\n")) : CKWStr(text);
    m_readOnly = !IsEditableMacroFile(path);
    return true;
}

bool CMacroDocument::Save(const CKWStr& text, CKWStr& why) {
    if (m_readOnly || !IsEditableMacroFile(m_path)) {
        why = CKWStrDic::Instance().Translate(u"Disable_writing");
        return false;
    }
    const std::u16string written = m_crlf ? Replaced(text.View(), u"\n", u"\r\n") : text.Text();
    const std::optional<std::string> bytes = EncodeText(written, kUtf8, m_markSaved);
    if (!bytes || !ReplaceFile(m_path.ToUtf8(), *bytes)) {
        why = CKWStrDic::Instance().Translate(u"FileEncode_Cannot_Write");
        why += u" ";
        why += m_path.View();
        return false;
    }
    // The kept text changes only once the file has been replaced, so a failed save leaves Text()
    // as it was.
    m_text = text;
    return true;
}

bool AskToSaveMacroChanges() {
    CKWStr box(u"/QUESTION,\"");
    for (const char16_t c : CKWStrDic::Instance().Translate(u"IDMCR_ASK3").View())
        box += c == u'"' ? u'\'' : c; // a quotation mark would end the text early
    box += u"\",\"Kilnworks\",\"YES,NO\"";
    // A 0 answer from SendAsHost is taken as the YES button.
    return SendAsHost(u"KWMsgBox", box.c_str()) == 0;
}
