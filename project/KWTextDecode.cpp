/*
 * Converts a file's bytes into UTF-16 text and converts text back into a file's bytes. DecodeText
 * lets a byte order mark choose the form first. Without a mark, the encoding number chooses
 * UTF-16, an ICU code page converter, or UTF-8. ConverterOf opens one ICU converter per number on
 * each thread, on first use, with the U+FFFD callback installed, and resets it before every use.
 * EncodeText uses the same converters but sets a stopping callback, so one unmappable character
 * fails the whole text.
 */
#include "KWTextDecode.h"

#include "KWEncodingDetect.h"
#include "KWEncodingNames.h"

#include "core/KWUnicode.h"

#include <unicode/ucnv.h>
#include <unicode/ucnv_cb.h>

#include <map>
#include <memory>
#include <string_view>

namespace {

// The ICU converter of each code page number; empty for the encodings decoded here.
const char* ConverterName(int32_t number) {
    switch (number) {
    case 874: return "windows-874";
    case 1250: return "windows-1250";
    case 1251: return "windows-1251";
    case 1252: return "windows-1252";
    case 1253: return "windows-1253";
    case 1254: return "windows-1254";
    case 1255: return "windows-1255";
    case 1256: return "windows-1256";
    case 1257: return "windows-1257";
    case 1258: return "windows-1258";
    // Windows' own tables: 81 60 is U+FF5E and 5C is U+005C in 932, A3 E1 is U+20AC in 950; ICU's
    // "cp949" would be IBM's 949.
    case 932: return "windows-31j";
    // Both numbers share one converter name, so both decode alike.
    case 936:
    case 51936: return "windows-936";
    case 949: return "windows-949";
    case 950: return "windows-950";
    case 50220: return "ISO_2022,locale=ja,version=3"; // also ESC ( I, SO/SI and JIS X 0212
    case 51932:
    case 20932: return "EUC-JP";
    case 51949: return "EUC-KR";
    default: return nullptr;
    }
}

// Every sequence a converter cannot map becomes U+FFFD (ICU's own substitute is U+001A for some).
void ToReplacementCharacter(const void*, UConverterToUnicodeArgs* args, const char*, int32_t, UConverterCallbackReason reason,
                            UErrorCode* error) {
    // Only unassigned, illegal and irregular sequences have reasons up to UCNV_IRREGULAR, so only
    // these are replaced.
    if (reason > UCNV_IRREGULAR)
        return; // reset, close and clone need nothing
    static const UChar kReplacement = 0xFFFD;
    *error = U_ZERO_ERROR;
    // The error is cleared first so the conversion goes on with the written unit instead of
    // stopping at the bad sequence.
    ucnv_cbToUWriteUChars(args, &kReplacement, 1, 0, error);
}

struct ConverterClose {
    void operator()(UConverter* converter) const { ucnv_close(converter); }
};
using Converter = std::unique_ptr<UConverter, ConverterClose>;

// Each thread its own converters: a converter keeps state and is never shared between threads.
UConverter* ConverterOf(int32_t number) {
    const char* name = ConverterName(number);
    if (name == nullptr)
        return nullptr;
    thread_local std::map<int32_t, Converter> converters;
    // The first call for a number inserts an empty pointer here, which the branch below fills.
    auto& converter = converters[number];
    if (!converter) {
        UErrorCode error = U_ZERO_ERROR;
        converter.reset(ucnv_open(name, &error));
        // A failed open leaves the map entry empty, so a later call for the same number tries to
        // open it again.
        if (U_FAILURE(error)) {
            converter.reset();
            return nullptr;
        }
        ucnv_setToUCallBack(converter.get(), &ToReplacementCharacter, nullptr, nullptr, nullptr, &error);
    }
    // This clears any shift state or cut sequence left from the converter's previous text, so that
    // nothing carries over into this text.
    ucnv_reset(converter.get());
    return converter.get();
}

std::u16string Convert(UConverter* converter, std::span<const uint8_t> bytes) {
    // No code page here turns a byte into more than one unit; the loop grows the room if one does.
    std::u16string text(bytes.size() + 16, u'\0');
    const char* source = reinterpret_cast<const char*>(bytes.data());
    const char* end = source + bytes.size();
    std::size_t written = 0;
    // On U_BUFFER_OVERFLOW_ERROR, source and target have already advanced, so the next pass
    // resumes where this one stopped.
    for (;;) {
        UChar* target = reinterpret_cast<UChar*>(text.data()) + written;
        UChar* const targetEnd = reinterpret_cast<UChar*>(text.data()) + text.size();
        UErrorCode error = U_ZERO_ERROR;
        ucnv_toUnicode(converter, &target, targetEnd, &source, end, nullptr, true, &error);
        // This is counted from the old buffer before any resize, because resizing may move the
        // string's storage.
        written = std::size_t(target - reinterpret_cast<UChar*>(text.data()));
        if (error != U_BUFFER_OVERFLOW_ERROR)
            break;
        text.resize(text.size() * 2);
    }
    text.resize(written);
    return text;
}

// The bytes are decoded as little-endian, and for big-endian every unit is then swapped; for
// example, 0x2C01 becomes 0x012C.
std::u16string Utf16(std::span<const uint8_t> bytes, bool bigEndian) {
    std::u16string text = Utf16LeToText(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    if (bigEndian)
        for (char16_t& unit : text)
            unit = char16_t(unit << 8 | unit >> 8);
    if (bytes.size() % 2 != 0)
        text.push_back(u'\uFFFD');
    return text;
}

std::u16string Utf8(std::span<const uint8_t> bytes) {
    return Utf8ToUtf16(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

} // namespace

std::u16string DecodeText(std::span<const uint8_t> bytes, int32_t number) {
    using namespace kwencoding;
    const KWByteOrderMark mark = FindByteOrderMark(bytes);
    const std::span<const uint8_t> text = bytes.subspan(std::size_t(mark.length));
    if (mark.number == kUtf8)
        return Utf8(text);
    if (mark.number != 0)
        return Utf16(text, mark.number == kUtf16BigEndian);
    // Without a mark, the number decides: the UTF-16 numbers first, then any code page with a
    // converter.
    if (number == kUtf16 || number == kUtf16BigEndian)
        return Utf16(text, number == kUtf16BigEndian);
    if (UConverter* converter = ConverterOf(number))
        return Convert(converter, text);
    return Utf8(text); // 65001, and 0: the platform's narrow text is UTF-8
}

std::optional<std::string> EncodeText(std::u16string_view text, int32_t number, bool bom) {
    using namespace kwencoding;
    std::string bytes;
    if (number == kUtf16 || number == kUtf16BigEndian) {
        const bool big = number == kUtf16BigEndian;
        bytes.reserve(text.size() * 2 + 2);
        if (bom)
            bytes.append(big ? "\xFE\xFF" : "\xFF\xFE", 2);
        for (const char16_t unit : text) {
            const char high = char(unit >> 8), low = char(unit & 0xFF);
            // Big-endian writes the high byte first: U+20AC becomes 20 AC, and little-endian gives
            // AC 20.
            bytes += big ? high : low;
            bytes += big ? low : high;
        }
        return bytes;
    }
    UConverter* converter = ConverterOf(number);
    // Any number without an entry in ConverterName also ends up here and is written as UTF-8.
    if (converter == nullptr) { // 65001 and 0: UTF-8
        if (bom)
            bytes = "\xEF\xBB\xBF";
        bytes += Utf16ToUtf8(text);
        return bytes;
    }
    UErrorCode error = U_ZERO_ERROR;
    // With STOP, ucnv_fromUnicode fails at the first character the code page lacks, instead of
    // substituting one.
    ucnv_setFromUCallBack(converter, UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &error);
    // The room is enough for every unit at the widest form, so overflow is not expected; for
    // example, 100 units at 2 bytes each gives 216 bytes.
    bytes.resize(text.size() * std::size_t(ucnv_getMaxCharSize(converter)) + 16);
    char* target = bytes.data();
    const UChar* source = reinterpret_cast<const UChar*>(text.data());
    // The error is reset because ucnv_setFromUCallBack may have set it.
    error = U_ZERO_ERROR;
    ucnv_fromUnicode(converter, &target, bytes.data() + bytes.size(), &source, source + text.size(), nullptr, true, &error);
    // Any failure, overflow included, gives no bytes at all rather than a partial text.
    if (U_FAILURE(error))
        return std::nullopt;
    bytes.resize(std::size_t(target - bytes.data()));
    return bytes;
}
