// Texts that must be numbers whole, wider than ParseWholeNumber's 32 bits (KWText.h): the 64-bit line
// numbers of list windows, addresses, counts and hexadecimal fields, and the numbers in what GDB, QEMU
// and settings files write (UTF-8). Strict: no blanks, no sign where none is allowed, no digit of
// another radix, no more digits than the field holds.
#pragma once

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

// text without a leading "0x" or "0X".
inline std::u16string_view WithoutHexPrefix(std::u16string_view text) {
    return text.size() >= 2 && text[0] == u'0' && (text[1] == u'x' || text[1] == u'X') ? text.substr(2) : text;
}

// The whole of text as 1 to maxDigits digits of base (2 to 16, upper or lower case); nothing for
// anything else. maxDigits must keep the value within 64 bits (16 hexadecimal, 19 decimal digits).
inline std::optional<uint64_t> WholeDigits(std::u16string_view text, unsigned base, std::size_t maxDigits) {
    if (text.empty() || text.size() > maxDigits)
        return std::nullopt;
    uint64_t value = 0;
    for (const char16_t c : text) {
        const unsigned digit = c >= u'0' && c <= u'9' ? unsigned(c - u'0')
                               : c >= u'a' && c <= u'f' ? unsigned(c - u'a' + 10)
                               : c >= u'A' && c <= u'F' ? unsigned(c - u'A' + 10)
                                                        : 16u;
        if (digit >= base)
            return std::nullopt;
        value = value * base + digit;
    }
    return value;
}

// The whole of text in decimal, a '-' before it allowed; nothing when it is empty, holds anything else
// or lies beyond 64 bits.
inline std::optional<int64_t> WholeInt64(std::u16string_view text) {
    const bool negative = !text.empty() && text.front() == u'-';
    if (negative)
        text.remove_prefix(1);
    while (text.size() > 1 && text.front() == u'0') // leading zeros take no room of the value
        text.remove_prefix(1);
    const std::optional<uint64_t> value = WholeDigits(text, 10, 19);
    if (!value || *value > uint64_t(INT64_MAX))
        return std::nullopt;
    return negative ? -int64_t(*value) : int64_t(*value);
}

// UTF-8 texts: the whole of text as hexadecimal digits within 64 bits, "0x" or "0X" before them allowed.
inline std::optional<uint64_t> WholeHexOf(std::string_view text) {
    if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
        text.remove_prefix(2);
    uint64_t value = 0;
    const auto [end, failure] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
    if (text.empty() || failure != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// UTF-8 texts: the whole of text within 64 bits, hexadecimal after "0x" or "0X", else decimal.
inline std::optional<uint64_t> WholeNumberOf(std::string_view text) {
    if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
        return WholeHexOf(text);
    uint64_t value = 0;
    const auto [end, failure] = std::from_chars(text.data(), text.data() + text.size(), value, 10);
    if (text.empty() || failure != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}
