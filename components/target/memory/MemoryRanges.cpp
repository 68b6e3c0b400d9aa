/*
 * Checks ranges against the 32-bit address space and the largest operation, builds a fill's bytes,
 * renders a range as binary, Intel HEX or memory-window text rows, writes that to its file, and
 * reads a file back as pieces to load. Text rows are produced by the same row functions a memory
 * window uses (RowsAround, RowContent), so the saved lines match what the window shows.
 */
#include "components/target/memory/MemoryRanges.h"

#include "components/target/memory/IntelHex.h"
#include "components/target/session/TargetAccess.h"

#include "core/KWFile.h"
#include "core/KWFileReplacement.h"
#include "core/KWText.h"

#include <filesystem>

namespace kwtarget {

namespace {

// One past the last address, 0xFFFFFFFF.
constexpr uint64_t kAddressSpace = uint64_t(1) << 32;

std::u16string PathText(const std::string& path) { return Utf8ToUtf16(path); }

// The rows of a window whose area is the range: they start at the range's start.
std::string TextRows(const KWDumpMode& mode, uint64_t address, const KWBytes& bytes) {
    // The area is exactly the range and every byte is marked readable, so no cell shows '?';
    // starting at the range's address with RowCount rows yields every row from the first.
    const KWRowArea area{address, bytes.size()};
    const KWMemorySpan span{address, bytes, std::vector<bool>(bytes.size(), true)};
    std::string text;
    for (const KWDumpRow& row : RowsAround(mode, area, address, RowCount(mode, area), false)) {
        text += Utf16ToUtf8(RowContent(mode, row.start, row.length, span));
        text += '\n';
    }
    return text;
}

} // namespace

std::optional<uint64_t> RangeLength(uint64_t start, uint64_t end, std::u16string& error) {
    // end is inclusive, so it may be 0xFFFFFFFF but no higher; this also keeps end - start + 1
    // from overflowing below.
    if (end >= kAddressSpace) {
        error = PastTheEnd(start);
        return std::nullopt;
    }
    if (end < start) {
        error = CalcMessage(u"MemOps_Bad_Range", Utf8ToUtf16(HexAddress(start) + "-" + HexAddress(end)));
        return std::nullopt;
    }
    // For example, start 0x1000 and end 0x10FF give 0x100, that is 256 bytes.
    if (end - start + 1 > kMaxRangeBytes) {
        error = CalcMessage(u"MemOps_Too_Large");
        return std::nullopt;
    }
    return end - start + 1;
}

KWBytes FillBytes(uint64_t value, int width, uint64_t count) {
    const KWBytes unit = BytesOf(value, width);
    KWBytes bytes(count);
    // For example, value 0x1234 with width 2 and count 5 gives 34 12 34 12 34; width must be
    // positive.
    for (uint64_t i = 0; i < count; ++i)
        bytes[i] = unit[i % uint64_t(width)];
    return bytes;
}

std::optional<KWSaveFormat> SaveFormatOf(std::u16string_view first, std::u16string_view second, std::u16string& error) {
    const std::u16string kind = ToLowerAscii(first);
    // Case is ignored, and "/BIN" or "/HEX" count only when alone; with a second word they go on
    // to ParseDumpMode, which does not take them as a dump unit.
    if (kind == u"/bin" && second.empty())
        return KWSaveFormat{KWSaveFormat::Kind::Binary, {}};
    if (kind == u"/hex" && second.empty())
        return KWSaveFormat{KWSaveFormat::Kind::IntelHex, {}};
    std::vector<std::u16string> words{std::u16string(first)};
    if (!second.empty())
        words.emplace_back(second);
    // ParseDumpMode's own reason is dropped so that every bad format gets the same message, naming
    // both words.
    std::u16string unused;
    if (const std::optional<KWDumpMode> rows = ParseDumpMode(words, unused))
        return KWSaveFormat{KWSaveFormat::Kind::Text, *rows};
    error = CalcMessage(u"MemOps_Bad_Format", std::u16string(first) + (second.empty() ? u"" : u",") + std::u16string(second));
    return std::nullopt;
}

std::string SavedContent(const KWSaveFormat& format, uint64_t address, const KWBytes& bytes) {
    switch (format.kind) {
    case KWSaveFormat::Kind::Binary: return std::string(bytes.begin(), bytes.end());
    case KWSaveFormat::Kind::IntelHex: return IntelHexText(address, bytes);
    case KWSaveFormat::Kind::Text: return TextRows(format.rows, address, bytes);
    }
    return {};
}

bool SaveRangeFile(const std::string& path, std::string_view content, std::u16string& error) {
    const std::filesystem::path file(path);
    std::error_code failure;
    // A bare file name is checked against the current folder.
    const std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
    // An empty file name, as in a path ending in "/", is refused like a missing folder.
    if (file.filename().empty() || !std::filesystem::is_directory(folder, failure)) {
        error = CalcMessage(u"MemOps_No_Folder", PathText(folder.string()));
        return false;
    }
    // The reason names the path and the writer's failure text.
    if (KWWriteFailure failure; !ReplaceWholeFile(path, content, failure)) {
        error = CalcMessage(u"MemOps_Save_Failed", PathText(path) + u": " + Utf8ToUtf16(failure.Text()));
        return false;
    }
    return true;
}

std::optional<std::vector<KWMemoryPiece>> LoadedPieces(const std::string& path, uint64_t start, std::u16string& error) {
    // The extension is compared in lower case, so ".HEX" counts as Intel HEX too.
    const bool intelHex = ToLowerAscii(Utf8ToUtf16(std::filesystem::path(path).extension().string())) == u".hex";
    // An Intel HEX file takes about three characters a byte, and a little more per record.
    const std::size_t maxFileBytes = intelHex ? std::size_t(kMaxRangeBytes) * 3 : std::size_t(kMaxRangeBytes);
    std::string content;
    KWReadFailure failure = KWReadFailure::None;
    if (!ReadWholeFile(path, content, maxFileBytes, &failure)) {
        if (failure == KWReadFailure::TooLarge)
            error = CalcMessage(u"MemOps_Too_Large");
        else
            error = CalcMessage(u"MemOps_Load_Unreadable", PathText(path) + u": " + Utf8ToUtf16(DescribeReadFailure(failure, maxFileBytes)));
        return std::nullopt;
    }
    if (intelHex) {
        std::optional<std::vector<KWMemoryPiece>> pieces = ReadIntelHex(content, kMaxRangeBytes, error);
        // A HEX file that parses but holds no data bytes counts as empty.
        if (pieces && pieces->empty()) {
            error = CalcMessage(u"MemOps_Load_Empty", PathText(path));
            return std::nullopt;
        }
        return pieces;
    }
    if (content.empty()) {
        error = CalcMessage(u"MemOps_Load_Empty", PathText(path));
        return std::nullopt;
    }
    // Comparing with kAddressSpace - start avoids overflowing start + size; for example, start
    // 0xFFFFFF00 leaves room for 0x100 bytes, so a 0x200-byte file is refused.
    if (start >= kAddressSpace || content.size() > kAddressSpace - start) {
        error = PastTheEnd(start);
        return std::nullopt;
    }
    return std::vector<KWMemoryPiece>{{start, KWBytes(content.begin(), content.end())}};
}

} // namespace kwtarget
