/*
 * Converts memory bytes to Intel HEX text and back. IntelHexText cuts the bytes into data records
 * of at most 16 that never cross a 64 KiB page, puts an address record before the first one and
 * wherever the upper 16 bits change, and ends with the end record. ReadIntelHex reads line by
 * line, checking each record's shape, length and checksum and tracking the base address set by
 * types 02 and 04. It collects data into pieces joined when they follow each other in file order,
 * then sorts them, joins those that touch and refuses those that overlap.
 */
#include "components/target/memory/IntelHex.h"

#include "components/target/session/TargetAccess.h"

#include "core/KWText.h"

#include <cstdio>
#include <algorithm>

namespace kwtarget {

namespace {

constexpr std::size_t kRecordBytes = 16;

// The checksum is the two's complement of the low byte of the sum of count, both address bytes,
// type and data, so that every byte of the record adds to 0 modulo 256: the end record sums to 1
// and gets 0xFF, giving ":00000001FF".
void AppendRecord(std::string& text, uint16_t address, uint8_t type, const uint8_t* data, std::size_t count) {
    char field[16];
    uint32_t sum = uint32_t(count) + (address >> 8) + (address & 0xFF) + type;
    std::snprintf(field, sizeof field, ":%02X%04X%02X", unsigned(count), unsigned(address), unsigned(type));
    text += field;
    for (std::size_t i = 0; i < count; ++i) {
        std::snprintf(field, sizeof field, "%02X", unsigned(data[i]));
        text += field;
        sum += data[i];
    }
    // The outer mask turns 0x100 into 0 when the low byte of the sum is already 0.
    std::snprintf(field, sizeof field, "%02X\n", unsigned((0x100 - (sum & 0xFF)) & 0xFF));
    text += field;
}

std::u16string LineRefusal(std::u16string_view name, std::size_t line) {
    return CalcMessage(u"MemOps_Hex_Bad_Line", Utf8ToUtf16(std::to_string(line))) + u": " + CalcMessage(name);
}

} // namespace

std::string IntelHexText(uint64_t address, const KWBytes& bytes) {
    std::string text;
    text.reserve(bytes.size() * 3 + 64);
    // UINT64_MAX can never equal at >> 16, so an address record always comes before the first data
    // record.
    uint64_t upper = UINT64_MAX;
    for (std::size_t offset = 0; offset < bytes.size();) {
        const uint64_t at = address + offset;
        if ((at >> 16) != upper) {
            upper = at >> 16;
            const uint8_t base[2] = {uint8_t(upper >> 8), uint8_t(upper)};
            AppendRecord(text, 0, 4, base, 2);
        }
        // A record stays within its 64 KiB page.
        const std::size_t count = std::min({kRecordBytes, bytes.size() - offset, std::size_t(0x10000 - (at & 0xFFFF))});
        AppendRecord(text, uint16_t(at & 0xFFFF), 0, bytes.data() + offset, count);
        offset += count;
    }
    AppendRecord(text, 0, 1, nullptr, 0);
    return text;
}

std::optional<std::vector<KWMemoryPiece>> ReadIntelHex(std::string_view text, uint64_t maxBytes, std::u16string& error) {
    std::vector<KWMemoryPiece> pieces; // as the records come, neighbours joined
    uint64_t total = 0;
    uint64_t base = 0;
    bool ended = false;
    std::size_t lineNumber = 0;
    auto refuse = [&](std::u16string_view name) {
        error = LineRefusal(name, lineNumber);
        return std::nullopt;
    };
    // Lines end at '\n' with trailing CR, blanks and tabs dropped; empty lines are skipped but
    // still counted, so the number in an error matches the file's own line.
    while (!text.empty()) {
        const std::size_t newline = text.find('\n');
        std::string_view line = text.substr(0, newline);
        text.remove_prefix(newline == std::string_view::npos ? text.size() : newline + 1);
        ++lineNumber;
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t'))
            line.remove_suffix(1);
        if (line.empty())
            continue;
        if (ended)
            return refuse(u"MemOps_Hex_After_End");
        // A record is ':' followed by an even number of hex digits, at least 10 (count, two
        // address bytes, type, checksum), so the line's length is odd and at least 11.
        if (line[0] != ':' || line.size() < 11 || line.size() % 2 == 0)
            return refuse(u"MemOps_Hex_Not_A_Record");
        std::vector<uint8_t> record((line.size() - 1) / 2);
        for (std::size_t i = 0; i < record.size(); ++i) {
            const int high = DigitValue(char16_t(line[1 + 2 * i]));
            const int low = DigitValue(char16_t(line[2 + 2 * i]));
            if (high >= 16 || low >= 16)
                return refuse(u"MemOps_Hex_Not_A_Record");
            record[i] = uint8_t(high * 16 + low);
        }
        // The record must hold exactly count + 5 bytes: ":04..." carries 4 data bytes, so 9 bytes
        // and 19 characters in all.
        const std::size_t count = record[0];
        if (record.size() != count + 5)
            return refuse(u"MemOps_Hex_Bad_Length");
        // Adding every byte, the checksum included, must give 0 modulo 256.
        uint8_t sum = 0;
        for (const uint8_t byte : record)
            sum = uint8_t(sum + byte);
        if (sum != 0)
            return refuse(u"MemOps_Hex_Bad_Checksum");
        const uint64_t offset = (uint64_t(record[1]) << 8) | record[2];
        const uint8_t* data = record.data() + 4;
        switch (record[3]) {
        case 0: {
            // The record must end at or below 4 GiB: base 0xFFFF0000 with offset 0xFFF8 and 16
            // bytes ends at 0x100000008 and is refused.
            const uint64_t address = base + offset;
            if (address + count > 0x100000000u)
                return refuse(u"MemOps_Hex_Past_End");
            // The total counts every data record before any joining, so bytes given twice count
            // twice against maxBytes.
            total += count;
            if (total > maxBytes)
                return refuse(u"MemOps_Too_Large");
            // A record continues the last piece only when it starts exactly where that piece ends;
            // otherwise it opens a new piece, even if that piece stays empty.
            if (pieces.empty() || pieces.back().address + pieces.back().bytes.size() != address)
                pieces.push_back({address, {}});
            pieces.back().bytes.insert(pieces.back().bytes.end(), data, data + count);
            break;
        }
        case 1:
            if (count != 0)
                return refuse(u"MemOps_Hex_Bad_Length");
            ended = true;
            break;
        case 2:
        case 4:
            if (count != 2)
                return refuse(u"MemOps_Hex_Bad_Length");
            // Type 02 shifts its value by 4 bits and type 04 by 16: 02 with 0x1000 gives base
            // 0x10000, and 04 with 0x0800 gives 0x08000000.
            base = ((uint64_t(data[0]) << 8) | data[1]) << (record[3] == 2 ? 4 : 16);
            break;
        case 3:
        case 5:
            if (count != 4)
                return refuse(u"MemOps_Hex_Bad_Length");
            break;
        default: return refuse(u"MemOps_Hex_Bad_Type");
        }
    }
    // A missing end record is reported on the line after the last one read.
    if (!ended) {
        ++lineNumber;
        return refuse(u"MemOps_Hex_No_End");
    }
    // Sorting by address lets overlaps and touching pieces be found by comparing each piece with
    // the last one kept; empty pieces from zero-length data records are dropped, and an overlap is
    // refused naming the later piece's address.
    std::stable_sort(pieces.begin(), pieces.end(), [](const KWMemoryPiece& a, const KWMemoryPiece& b) { return a.address < b.address; });
    std::vector<KWMemoryPiece> joined;
    for (KWMemoryPiece& piece : pieces) {
        if (piece.bytes.empty())
            continue;
        if (!joined.empty() && joined.back().address + joined.back().bytes.size() > piece.address) {
            error = CalcMessage(u"MemOps_Hex_Twice", Utf8ToUtf16(HexAddress(piece.address)));
            return std::nullopt;
        }
        if (!joined.empty() && joined.back().address + joined.back().bytes.size() == piece.address)
            joined.back().bytes.insert(joined.back().bytes.end(), piece.bytes.begin(), piece.bytes.end());
        else
            joined.push_back(std::move(piece));
    }
    return joined;
}

} // namespace kwtarget
