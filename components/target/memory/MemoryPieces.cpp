#include "components/target/memory/MemoryPieces.h"

#include "components/target/session/TargetAccess.h"
#include "components/target/session/TargetSession.h"

#include "core/KWText.h"

#include <algorithm>
#include <charconv>

namespace kwtarget {

namespace {

std::optional<uint64_t> HexNumberOf(std::string_view text) {
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
        text.remove_prefix(2);
    uint64_t value = 0;
    const auto [end, failure] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
    if (text.empty() || failure != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

std::optional<KWBytes> BytesOfHex(std::string_view contents) {
    if (contents.size() % 2 != 0)
        return std::nullopt;
    KWBytes bytes(contents.size() / 2);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const int high = DigitValue(char16_t(contents[2 * i]));
        const int low = DigitValue(char16_t(contents[2 * i + 1]));
        if (high >= 16 || low >= 16)
            return std::nullopt;
        bytes[i] = uint8_t(high * 16 + low);
    }
    return bytes;
}

} // namespace

std::vector<KWMemoryPiece> PiecesWithin(const kwmi::Value& results, uint64_t address, uint64_t count) {
    std::vector<KWMemoryPiece> pieces;
    const kwmi::Value* blocks = results.Find("memory");
    if (blocks == nullptr)
        return pieces;
    for (const kwmi::Value& block : blocks->items) {
        const auto begin = HexNumberOf(block.Text("begin"));
        const auto offset = HexNumberOf(block.Text("offset"));
        std::optional<KWBytes> bytes = BytesOfHex(block.Text("contents"));
        if (!begin || !offset || !bytes || bytes->empty())
            continue;
        const uint64_t start = *begin + *offset;
        if (start < address || start - address > count || bytes->size() > count - (start - address))
            continue;
        pieces.push_back({start, std::move(*bytes)});
    }
    std::sort(pieces.begin(), pieces.end(), [](const KWMemoryPiece& a, const KWMemoryPiece& b) { return a.address < b.address; });
    return pieces;
}

std::optional<std::vector<KWMemoryPiece>> ReadReadablePieces(uint64_t address, uint64_t count, std::u16string& error) {
    if (auto why = Unavailable()) {
        error = *why;
        return std::nullopt;
    }
    const KWMiResult answer =
        CTargetSession::Instance().Command("-data-read-memory-bytes " + HexAddress(address) + " " + std::to_string(count));
    if (answer.unanswered) {
        error = answer.message == "cancelled" ? CalcMessage(u"MemOps_Cancelled") : Utf8ToUtf16(answer.message);
        return std::nullopt;
    }
    if (!answer.done)
        return std::vector<KWMemoryPiece>{}; // GDB read nothing of it
    return PiecesWithin(answer.results, address, count);
}

} // namespace kwtarget
