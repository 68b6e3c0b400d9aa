// Which encoding a file's bytes are in: its byte order mark, or the marks its byte pairs leave in one
// scan, checked against the hint (the default encoding number) and the validity of the whole text. A
// pure function of the bytes and the hint.
#pragma once

#include <cstdint>
#include <span>

struct KWDetectedEncoding {
    int32_t number = 0;
    bool bom = false;

    bool operator==(const KWDetectedEncoding&) const = default;
};

KWDetectedEncoding DetectEncoding(std::span<const uint8_t> bytes, int32_t hint);

// The byte order mark at the start of bytes: its length (2 for UTF-16, 3 for UTF-8) and encoding; 0
// and 0 without one.
struct KWByteOrderMark {
    int32_t length = 0;
    int32_t number = 0;
};
KWByteOrderMark FindByteOrderMark(std::span<const uint8_t> bytes);

// Whether bytes are a valid text of each kind. A lead byte cut off at the end does not make a text
// invalid (the bytes may be a window of a longer text).
namespace kwvalid {
bool ShiftJis(std::span<const uint8_t> bytes);
// Pairs of 0xA1..0xFE, and the half-width kana 0x8E 0xA1..0xDF of EUC-JP.
bool Euc(std::span<const uint8_t> bytes);
bool EucJapan(std::span<const uint8_t> bytes);
bool Big5(std::span<const uint8_t> bytes);
bool Utf8(std::span<const uint8_t> bytes);
// Seven-bit bytes only.
bool Jis(std::span<const uint8_t> bytes);
} // namespace kwvalid
