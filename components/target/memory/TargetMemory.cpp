/*
 * Reads and writes target memory through GDB MI commands in pieces of kMemoryPieceBytes, and
 * formats values as text. A read sends ReadMemoryRequest for each piece, parses the answer's
 * blocks with BlocksOf and accepts the piece only when ContentsCovering finds every byte of it. A
 * write first reads the whole range, then writes piece by piece and reports how far it got.
 * ValueAt and BytesOf are the little-endian conversions that the formatting functions build on.
 * Every command goes through the CTargetSession singleton, one at a time.
 */
#include "components/target/memory/TargetMemory.h"

#include "components/target/session/TargetAccess.h"
#include "components/target/session/TargetSession.h"

#include "core/KWText.h"
#include "core/KWWholeNumbers.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstring>
#include <string_view>

namespace kwtarget {

namespace {

constexpr uint64_t kAddressSpace = uint64_t(1) << 32;

// Lower-case, two digits a byte, as the write command's contents.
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

// How many bytes ReadMemoryRequest asks for: the range and the byte after it, below the address space's end.
uint64_t AskedBytes(uint64_t address, uint64_t count) { return address + count < kAddressSpace ? count + 1 : count; }

std::string ReadMemoryRequest(uint64_t address, uint64_t count) {
    return "-data-read-memory-bytes " + HexAddress(address) + " " + std::to_string(AskedBytes(address, count));
}

std::u16string PastTheEnd(uint64_t address) { return CalcMessage(u"MemFix_Past_End", Utf8ToUtf16(HexAddress(address))); }

// The second test catches address + count running past 4 GiB without computing the sum. Example:
// address 0xFFFFFFF0 with count 0x20 exceeds the remaining 0x10 bytes and gives PastTheEnd.
std::u16string UnreadableRange(uint64_t address, uint64_t count) {
    if (address >= kAddressSpace || count > kAddressSpace - address)
        return PastTheEnd(address);
    return CalcMessage(u"Mem_Unreadable", Utf8ToUtf16(HexAddress(address) + "-" + HexAddress(address + count - 1)));
}

// A missing "memory" field gives nothing, and an empty list gives no pieces. A block with an
// unparsable begin, an odd number of characters or a digit that DigitValue rates 16 or more fails
// the whole answer.
std::optional<std::vector<KWMemoryPiece>> BlocksOf(const kwmi::Value& results) {
    const kwmi::Value* blocks = results.Find("memory");
    if (blocks == nullptr)
        return std::nullopt;
    std::vector<KWMemoryPiece> pieces;
    for (const kwmi::Value& block : blocks->items) {
        const auto begin = WholeNumberOf(block.Text("begin"));
        const std::string_view contents = block.Text("contents");
        if (!begin || contents.size() % 2 != 0)
            return std::nullopt;
        KWBytes bytes(contents.size() / 2);
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            const int high = DigitValue(char16_t(contents[2 * i]));
            const int low = DigitValue(char16_t(contents[2 * i + 1]));
            if (high >= 16 || low >= 16)
                return std::nullopt;
            bytes[i] = uint8_t(high * 16 + low);
        }
        pieces.push_back({*begin, std::move(bytes)});
    }
    return pieces;
}

std::optional<KWBytes> ContentsCovering(const kwmi::Value& results, uint64_t address, uint64_t count) {
    const std::optional<std::vector<KWMemoryPiece>> blocks = BlocksOf(results);
    if (!blocks)
        return std::nullopt;
    // askedEnd includes the extra byte that ReadMemoryRequest asked for, when there was one.
    const uint64_t askedEnd = address + AskedBytes(address, count);
    const auto followed = [&](uint64_t end) {
        return std::any_of(blocks->begin(), blocks->end(), [end](const KWMemoryPiece& block) { return block.address == end; });
    };
    KWBytes bytes(count);
    std::vector<bool> seen(count, false);
    // Example: address 0x100 with count 4 gives askedEnd 0x105. A 5-byte block at 0x100 covers the
    // range. A 3-byte block at 0x100 with nothing at 0x103 counts as two bytes, which leaves 0x102
    // and 0x103 unseen and fails the read.
    for (const KWMemoryPiece& block : *blocks) {
        const uint64_t start = block.address;
        uint64_t length = block.bytes.size();
        if (start < address || start - address > askedEnd - address || length > askedEnd - start)
            return std::nullopt; // outside the range asked: GDB wrapped round the address space
        // A block that stops short with nothing read right after it ends where GDB stopped narrowing.
        if (length > 0 && start + length < askedEnd && !followed(start + length))
            --length;
        // The extra byte beyond count is never copied; seen records which bytes of the range some
        // block supplied.
        for (uint64_t i = 0; i < length && start - address + i < count; ++i) {
            bytes[start - address + i] = block.bytes[i];
            seen[start - address + i] = true;
        }
    }
    // Any gap in the range fails the whole read, so no partial range passes for a whole one.
    for (const bool byte : seen)
        if (!byte)
            return std::nullopt;
    return bytes;
}

namespace {

// Why a command got no answer: Esc, or the session's own reason.
std::u16string WhyUnanswered(const KWMiResult& answer) {
    // The session reports Esc as the message "cancelled"; any other reason is shown as it is.
    return answer.message == "cancelled" ? CalcMessage(u"MemFix_Cancelled") : Utf8ToUtf16(answer.message);
}

} // namespace

std::optional<KWBytes> ReadMemory(uint64_t address, uint64_t count, std::u16string& error) {
    if (auto why = Unavailable()) {
        error = *why;
        return std::nullopt;
    }
    // A zero count, a count over kMaxReadBytes or a range past 4 GiB is refused before any command
    // is sent.
    if (count == 0 || count > kMaxReadBytes || address >= kAddressSpace || count > kAddressSpace - address) {
        error = count > kMaxReadBytes ? CalcMessage(u"Mem_Too_Long") : UnreadableRange(address, count);
        return std::nullopt;
    }
    KWBytes bytes;
    bytes.reserve(count);
    for (uint64_t done = 0; done < count;) {
        // Example: 150 KiB is read as pieces of 64, 64 and 22 KiB.
        const uint64_t piece = std::min(count - done, kMemoryPieceBytes);
        const KWMiResult answer = CTargetSession::Instance().Command(ReadMemoryRequest(address + done, piece));
        if (answer.unanswered) {
            error = WhyUnanswered(answer);
            return std::nullopt;
        }
        const std::optional<KWBytes> read = answer.done ? ContentsCovering(answer.results, address + done, piece) : std::nullopt;
        if (!read) {
            // The error names the whole range asked, not just the failing piece.
            error = UnreadableRange(address, count);
            return std::nullopt;
        }
        bytes.insert(bytes.end(), read->begin(), read->end());
        done += piece;
    }
    return bytes;
}

uint64_t WriteMemory(uint64_t address, const KWBytes& bytes, std::u16string& error) {
    // The read only proves that the range is readable and its bytes are discarded; on failure it
    // has already set error.
    if (!ReadMemory(address, bytes.size(), error))
        return 0;
    for (uint64_t done = 0; done < bytes.size();) {
        const uint64_t piece = std::min(bytes.size() - done, kMemoryPieceBytes);
        const KWBytes part(bytes.begin() + std::ptrdiff_t(done), bytes.begin() + std::ptrdiff_t(done + piece));
        const KWMiResult answer = CTargetSession::Instance().Command("-data-write-memory-bytes " + HexAddress(address + done) + " " +
                                                                     kwmi::Quote(HexText(part)));
        if (!answer.done) {
            const std::u16string why = answer.unanswered ? WhyUnanswered(answer) : Utf8ToUtf16(HexAddress(address + done) + ": " + answer.message);
            // A failure on the first piece gives a plain unwritable error. A later failure also
            // names the part already written.
            if (done == 0)
                error = answer.unanswered ? why : CalcMessage(u"Mem_Unwritable", why);
            else
                error = CalcMessage(u"MemFix_Write_Stopped", Utf8ToUtf16(HexAddress(address) + "-" + HexAddress(address + done - 1)) + u"; " + why);
            // Unanswered, GDB may still write the piece under way.
            return answer.unanswered ? done + piece : done;
        }
        // The next piece's address is taken from done, so pieces are written in address order.
        done += piece;
    }
    return bytes.size();
}

// Byte offset + width - 1 ends up in the top bits, so bytes {0x34, 0x12} at width 2 give 0x1234.
uint64_t ValueAt(const KWBytes& bytes, std::size_t offset, int width) {
    uint64_t value = 0;
    for (int i = width - 1; i >= 0; --i)
        value = (value << 8) | bytes[offset + std::size_t(i)];
    return value;
}

// The inverse of ValueAt: the lowest byte comes first, and bits above 8 * width are dropped.
KWBytes BytesOf(uint64_t value, int width) {
    KWBytes bytes(static_cast<std::size_t>(width));
    for (int i = 0; i < width; ++i)
        bytes[std::size_t(i)] = uint8_t(value >> (8 * i));
    return bytes;
}

namespace {
constexpr char16_t kUpperDigits[] = u"0123456789ABCDEF";
} // namespace

// Fills the digits from the right, four bits at a time. Example: 0x1A gives "0000001A".
std::u16string HexWord(uint32_t value) {
    std::u16string text(8, u'0');
    for (int i = 7; i >= 0; --i, value >>= 4)
        text[std::size_t(i)] = kUpperDigits[value & 15];
    return text;
}

// A trailing part shorter than width is skipped. Example: {0x34, 0x12, 0x78, 0x56} at width 2
// gives "1234 5678".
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

// to_chars without a format writes the shortest text that reads back to the same value. Any size
// other than four bytes is taken as a double.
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
