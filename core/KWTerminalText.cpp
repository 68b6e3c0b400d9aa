/*
 * Control bytes in UTF-8 text are escaped byte by byte. C0 controls other than tab and line feed,
 * and DEL, become \x with two hex digits. A C1 control, the byte pair C2 80 to C2 9F, becomes one
 * escape of its second byte, which equals its code point.
 */
#include "KWTerminalText.h"

namespace {

void AppendEscaped(std::string& out, unsigned char code) {
    constexpr char kDigits[] = "0123456789ABCDEF";
    out += "\\x";
    out += kDigits[code >> 4];
    out += kDigits[code & 0x0F];
}

} // namespace

std::string EscapeTerminalControls(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const auto byte = static_cast<unsigned char>(utf8[i]);
        const auto next = i + 1 < utf8.size() ? static_cast<unsigned char>(utf8[i + 1]) : 0;
        if ((byte < 0x20 && byte != '\t' && byte != '\n') || byte == 0x7F) {
            AppendEscaped(out, byte);
        } else if (byte == 0xC2 && next >= 0x80 && next <= 0x9F) { // U+0080 to U+009F
            AppendEscaped(out, next);
            ++i;
        } else {
            out += utf8[i];
        }
    }
    return out;
}
