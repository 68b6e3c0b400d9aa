#include "components/target/memory/TargetMemory.h"

#include "components/target/session/TargetAccess.h"
#include "components/target/session/TargetSession.h"

#include "core/KWText.h"
#include "core/KWWholeNumbers.h"

#include <bit>
#include <charconv>
#include <cstring>
#include <string_view>

namespace kwtarget {

namespace {

constexpr uint64_t kAddressSpace = uint64_t(1) << 32;

std::string HexText(const KWBytes& bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text;
    text.reserve(bytes.size() * 2);
    for (const uint8_t byte : bytes) {
        text += kDigits[byte >> 4];
        text += kDigits[byte & 15];
    }
    return text;
}


} // namespace

std::string ReadMemoryRequest(uint64_t address, uint64_t count) {
    return "-data-read-memory-bytes " + HexAddress(address) + " " + std::to_string(count);
}

std::u16string UnreadableRange(uint64_t address, uint64_t count) {
    return CalcMessage(u"Mem_Unreadable", Utf8ToUtf16(HexAddress(address) + "-" + HexAddress(address + count - 1)));
}

std::optional<KWBytes> ContentsCovering(const kwmi::Value& results, uint64_t address, uint64_t count) {
    const kwmi::Value* blocks = results.Find("memory");
    if (blocks == nullptr)
        return std::nullopt;
    KWBytes bytes(count);
    std::vector<bool> seen(count, false);
    for (const kwmi::Value& block : blocks->items) {
        const auto begin = WholeNumberOf(block.Text("begin"));
        const auto offset = WholeNumberOf(block.Text("offset"));
        const std::string_view contents = block.Text("contents");
        if (!begin || !offset || contents.size() % 2 != 0)
            return std::nullopt;
        const uint64_t start = *begin + *offset;
        const uint64_t length = contents.size() / 2;
        if (start < address || start - address > count || length > count - (start - address))
            return std::nullopt; // outside the range asked: GDB wrapped round the address space
        for (uint64_t i = 0; i < length; ++i) {
            const int high = DigitValue(char16_t(contents[2 * i]));
            const int low = DigitValue(char16_t(contents[2 * i + 1]));
            if (high >= 16 || low >= 16)
                return std::nullopt;
            bytes[start - address + i] = uint8_t(high * 16 + low);
            seen[start - address + i] = true;
        }
    }
    for (const bool byte : seen)
        if (!byte)
            return std::nullopt;
    return bytes;
}

std::optional<KWBytes> ReadMemory(uint64_t address, uint64_t count, std::u16string& error) {
    if (auto why = Unavailable()) {
        error = *why;
        return std::nullopt;
    }
    if (count == 0 || count > kMaxReadBytes || address >= kAddressSpace || count > kAddressSpace - address) {
        error = count > kMaxReadBytes ? CalcMessage(u"Mem_Too_Long") : UnreadableRange(address, count);
        return std::nullopt;
    }
    const KWMiResult answer = CTargetSession::Instance().Command(ReadMemoryRequest(address, count));
    std::optional<KWBytes> bytes = answer.done ? ContentsCovering(answer.results, address, count) : std::nullopt;
    if (!bytes)
        error = UnreadableRange(address, count);
    return bytes;
}

bool WriteMemory(uint64_t address, const KWBytes& bytes, std::u16string& error) {
    if (!ReadMemory(address, bytes.size(), error))
        return false;
    const KWMiResult answer = CTargetSession::Instance().Command("-data-write-memory-bytes " + HexAddress(address) + " " +
                                                                 kwmi::Quote(HexText(bytes)));
    if (!answer.done)
        error = CalcMessage(u"Mem_Unwritable", Utf8ToUtf16(HexAddress(address) + ": " + answer.message));
    return answer.done;
}

uint64_t ValueAt(const KWBytes& bytes, std::size_t offset, int width) {
    uint64_t value = 0;
    for (int i = width - 1; i >= 0; --i)
        value = (value << 8) | bytes[offset + std::size_t(i)];
    return value;
}

KWBytes BytesOf(uint64_t value, int width) {
    KWBytes bytes(static_cast<std::size_t>(width));
    for (int i = 0; i < width; ++i)
        bytes[std::size_t(i)] = uint8_t(value >> (8 * i));
    return bytes;
}

namespace {
constexpr char16_t kUpperDigits[] = u"0123456789ABCDEF";
} // namespace

std::u16string HexWord(uint32_t value) {
    std::u16string text(8, u'0');
    for (int i = 7; i >= 0; --i, value >>= 4)
        text[std::size_t(i)] = kUpperDigits[value & 15];
    return text;
}

std::u16string HexValues(const KWBytes& bytes, int width) {
    std::u16string text;
    text.reserve(bytes.size() / std::size_t(width) * std::size_t(2 * width + 1));
    for (std::size_t offset = 0; offset + std::size_t(width) <= bytes.size(); offset += std::size_t(width)) {
        if (offset != 0)
            text += u' ';
        const uint64_t value = ValueAt(bytes, offset, width);
        for (int shift = 8 * width - 4; shift >= 0; shift -= 4)
            text += kUpperDigits[(value >> shift) & 15];
    }
    return text;
}

std::u16string FloatText(const KWBytes& bytes) {
    char text[64];
    std::to_chars_result written{};
    if (bytes.size() == sizeof(float))
        written = std::to_chars(text, text + sizeof text, std::bit_cast<float>(uint32_t(ValueAt(bytes, 0, 4))));
    else
        written = std::to_chars(text, text + sizeof text, std::bit_cast<double>(ValueAt(bytes, 0, 8)));
    return Utf8ToUtf16(std::string_view(text, std::size_t(written.ptr - text)));
}

} // namespace kwtarget
