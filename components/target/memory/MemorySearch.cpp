/*
 * Searches target memory for a masked value or a text and parses the KWSEARCHMEMORY arguments into
 * a request. One SearchState, a function-local static, is shared by CSearchProgress,
 * CMemorySearch::Run, Progress and Cancel. Run refuses to start while it shows a search running,
 * and otherwise holds a CSearchProgress for the whole scan. Forward or Backward then asks the
 * reader for one block at a time. They keep a few bytes from each piece so that a hit crossing a
 * piece or block edge is still found. The running flag and cancel flag are reset once the scan
 * returns.
 */
#include "components/target/memory/MemorySearch.h"

#include "components/target/memory/MemoryArguments.h"
#include "components/target/session/TargetAccess.h"

#include "core/KWText.h"

#include <algorithm>

namespace kwtarget {

namespace {

// The highest 32-bit address: the default forward limit, and the cap on how far past the position
// a backward search reads.
constexpr uint64_t kLastAddress = 0xFFFFFFFFu;
// The longest text searched for.
constexpr std::size_t kMaxTextBytes = 1024;

struct SearchState {
    bool running = false;
    bool cancelled = false;
    KWSearchProgress progress;
};

// A single static, so a Cancel from the progress command reaches the scan that Run is driving.
SearchState& State() {
    static SearchState state;
    return state;
}

// At most eight hexadecimal digits, "0x" before them or not.
std::optional<uint64_t> HexWord(std::u16string_view text) {
    // The prefix is dropped only when digits follow it. Eight digits at most keeps the value
    // within 32 bits, e.g. "0x1F" gives 31, while "123456789" is refused.
    if (text.size() > 2 && text[0] == u'0' && (text[1] == u'x' || text[1] == u'X'))
        text.remove_prefix(2);
    if (text.empty() || text.size() > 8)
        return std::nullopt;
    uint64_t value = 0;
    for (const char16_t c : text) {
        const int digit = DigitValue(c);
        if (digit >= 16)
            return std::nullopt;
        value = value * 16 + uint64_t(digit);
    }
    return value;
}

// Whether text is "0x" and hexadecimal digits: a value, however many digits it has, never a text.
bool IsHexNumber(std::u16string_view text) {
    return text.size() > 2 && text[0] == u'0' && (text[1] == u'x' || text[1] == u'X') &&
           std::all_of(text.begin() + 2, text.end(), [](char16_t c) { return DigitValue(c) < 16; });
}

// The value of a hexadecimal number (IsHexNumber), leading zeros aside; nothing past eight digits.
std::optional<uint64_t> HexNumberValue(std::u16string_view text) {
    // Leading zeros are dropped down to one digit, so "0x000000001" passes as 1 and "0x0000" as 0.
    text.remove_prefix(2);
    while (text.size() > 1 && text.front() == u'0')
        text.remove_prefix(1);
    return HexWord(text);
}

// Returning std::nullopt_t lets every parser return it as an empty optional of its own type.
std::nullopt_t Refused(std::u16string& error, std::u16string_view name, std::u16string_view detail = {}) {
    error = CalcMessage(name, detail);
    return std::nullopt;
}

// The caller guarantees at + pattern size is within data, and pattern bytes are already masked.
bool Matches(const KWBytes& data, std::size_t at, const KWSearchRequest& request) {
    for (std::size_t j = 0; j < request.pattern.size(); ++j)
        if ((data[at + j] & request.mask[j]) != request.pattern[j])
            return false;
    return true;
}

using Outcome = CMemorySearch::Outcome;

// A read that fails after Cancel was asked reports Cancelled, not the reader's reason.
Outcome Ended(std::u16string why) {
    if (State().cancelled)
        return {Outcome::Kind::Cancelled, 0, {}};
    return {Outcome::Kind::Failed, 0, std::move(why)};
}

Outcome Forward(const KWSearchRequest& request, const KWPieceReader& read) {
    const std::size_t length = request.pattern.size();
    const uint64_t end = request.limit + 1; // past the range
    // The highest first byte a hit may have with all its bytes at or below the limit. Run has
    // already ensured the range holds at least one pattern.
    const uint64_t lastStart = request.limit + 1 - length;
    KWBytes carry; // the last bytes of what was read before, too few for a hit of their own
    uint64_t carryAddress = 0;
    for (uint64_t block = request.position; block < end; block += CMemorySearch::kBlockBytes) {
        const uint64_t count = std::min(CMemorySearch::kBlockBytes, end - block);
        if (State().cancelled)
            return {Outcome::Kind::Cancelled, 0, {}};
        std::u16string why;
        std::optional<std::vector<KWMemoryPiece>> pieces = read(block, count, why);
        if (!pieces)
            return Ended(std::move(why));
        for (KWMemoryPiece& piece : *pieces) {
            KWBytes data;
            uint64_t base = piece.address;
            // The carry is joined only when the piece starts right where it ended; a gap (an
            // unreadable block) drops it.
            if (!carry.empty() && carryAddress + carry.size() == piece.address) {
                data = std::move(carry);
                data.insert(data.end(), piece.bytes.begin(), piece.bytes.end());
                base = carryAddress;
            } else {
                data = std::move(piece.bytes);
            }
            for (std::size_t i = 0; i + length <= data.size(); ++i) {
                // Starts rise with the address, so the first start past lastStart ends the search
                // as NotFound.
                if (base + i > lastStart)
                    return {};
                if (base + i >= request.position && Matches(data, i, request))
                    return {Outcome::Kind::Found, base + i, {}};
            }
            // Length-1 bytes are kept: too few for a hit alone, but enough to start one that ends
            // in the next piece. Example: length 4 and ten bytes at 0x1000 keep 0x1007..0x1009
            // with carryAddress 0x1007.
            const std::size_t kept = std::min(length - 1, data.size());
            carry.assign(data.end() - std::ptrdiff_t(kept), data.end());
            carryAddress = base + data.size() - kept;
        }
        State().progress.done += count;
    }
    return {};
}

Outcome Backward(const KWSearchRequest& request, const KWPieceReader& read) {
    const std::size_t length = request.pattern.size();
    KWBytes carry; // the first bytes of what was read before (above), too few for a hit of their own
    uint64_t carryAddress = 0;
    // A hit starting at the position may reach length-1 bytes above it, so the first block ends
    // there. Example: position 0x2000, length 4, limit 0 reads [0, 0x2004).
    uint64_t blockEnd = std::min(request.position + length - 1, kLastAddress) + 1;
    while (blockEnd > request.limit) {
        // Blocks go downward, the lowest one stopping at the limit.
        const uint64_t block = blockEnd - std::min(CMemorySearch::kBlockBytes, blockEnd - request.limit);
        if (State().cancelled)
            return {Outcome::Kind::Cancelled, 0, {}};
        std::u16string why;
        std::optional<std::vector<KWMemoryPiece>> pieces = read(block, blockEnd - block, why);
        if (!pieces)
            return Ended(std::move(why));
        for (auto piece = pieces->rbegin(); piece != pieces->rend(); ++piece) {
            KWBytes data = std::move(piece->bytes);
            const uint64_t base = piece->address;
            // Here the carry holds the lowest bytes of the piece above and is appended when this
            // piece ends where that one began.
            if (!carry.empty() && base + data.size() == carryAddress)
                data.insert(data.end(), carry.begin(), carry.end());
            // Starts run from the highest down, so the first match is the highest hit at or below
            // the position.
            for (std::size_t i = data.size() >= length ? data.size() - length + 1 : 0; i-- > 0;)
                if (base + i <= request.position && Matches(data, i, request))
                    return {Outcome::Kind::Found, base + i, {}};
            const std::size_t kept = std::min(length - 1, data.size());
            carry.assign(data.begin(), data.begin() + std::ptrdiff_t(kept));
            carryAddress = base;
        }
        State().progress.done += blockEnd - block;
        blockEnd = block;
    }
    return {};
}

} // namespace

// Marks the search running while it lives; the progress goes back to none after it.
CSearchProgress::CSearchProgress(uint64_t total) {
    // A second holder leaves the shared state alone and reports Started false.
    if (State().running)
        return;
    // Resets cancelled too, so a Cancel from an earlier search never reaches this one.
    State() = SearchState{true, false, {0, total}};
    m_started = true;
}

CSearchProgress::~CSearchProgress() {
    if (m_started)
        State() = SearchState{};
}

// The count is clamped so that done never passes total.
void CSearchProgress::Advance(uint64_t bytes) { State().progress.done = std::min(State().progress.total, State().progress.done + bytes); }

bool CSearchProgress::Cancelled() const { return State().cancelled; }

std::optional<KWSearchRequest> ParseSearchRequest(std::u16string_view arguments, std::u16string& error) {
    const std::vector<KWArgument> words = SplitArguments(arguments);
    if (words.size() < 5)
        return Refused(error, u"Mem_Missing_Argument");
    KWSearchRequest request;
    const std::optional<uint64_t> position = HexWord(words[0].text);
    if (!position)
        return Refused(error, u"MemOps_Bad_Address", words[0].text);
    const std::optional<uint64_t> mask = HexWord(words[1].text);
    if (!mask)
        return Refused(error, u"MemOps_Bad_Mask", words[1].text);
    const std::u16string& sizeText = words[3].text;
    if (sizeText != u"1" && sizeText != u"2" && sizeText != u"4")
        return Refused(error, u"MemOps_Bad_Search_Size", sizeText);
    // Size is one of "1", "2" or "4" here, so its one digit is the byte count.
    const int size = sizeText[0] - u'0';
    const KWArgument& data = words[2];
    if (data.trailing)
        return Refused(error, u"MemFix_After_Quote", data.text);
    if (!data.quoted && IsHexNumber(data.text)) {
        const std::optional<uint64_t> value = HexNumberValue(data.text);
        // Example: size 2 and value 0x12345 are refused as wider than 0xFFFF.
        const uint64_t sizeMask = size == 4 ? 0xFFFFFFFFu : (uint64_t(1) << (8 * size)) - 1;
        if (!value || *value > sizeMask)
            return Refused(error, u"Mem_Too_Wide", data.text);
        // The mask is cut to the size and the pattern pre-masked. With size 2, mask 0xFF00FF and
        // value 0x1234, the mask becomes 0x00FF and the pattern 0x34.
        request.mask = BytesOf(*mask & sizeMask, size);
        request.pattern = BytesOf(*value & *mask, size);
    } else {
        // Quoted data, or data without "0x", is compared byte for byte as its UTF-8 form.
        const std::string text = Utf16ToUtf8(data.text);
        if (text.empty())
            return Refused(error, u"MemOps_No_Search_Data");
        if (text.size() > kMaxTextBytes)
            return Refused(error, u"MemOps_Search_Text_Too_Long");
        request.pattern.assign(text.begin(), text.end());
        request.mask.assign(text.size(), 0xFF);
    }
    const std::u16string direction = ToLowerAscii(words[4].text);
    if (direction != u"/forward" && direction != u"/backward")
        return Refused(error, u"MemOps_Bad_Direction", words[4].text);
    request.position = *position;
    request.forward = direction == u"/forward";
    request.limit = request.forward ? kLastAddress : 0;
    // Each further word must be a /limit= option, and the last one wins. It is matched without
    // case, but its digits are taken from the word as given.
    for (std::size_t i = 5; i < words.size(); ++i) {
        const std::u16string option = ToLowerAscii(words[i].text);
        const std::optional<uint64_t> limit = option.starts_with(u"/limit=") ? HexWord(std::u16string_view(words[i].text).substr(7)) : std::nullopt;
        if (!limit)
            return Refused(error, u"MemOps_Bad_Option", words[i].text);
        request.limit = *limit;
    }
    // A forward limit below the position, or a backward limit above it, leaves no address to
    // search.
    if (request.forward ? request.limit < request.position : request.limit > request.position)
        return Refused(error, u"MemOps_Bad_Search_Range");
    return request;
}

CMemorySearch::Outcome CMemorySearch::Run(const KWSearchRequest& request, const KWPieceReader& read) {
    if (State().running)
        return {Outcome::Kind::Failed, 0, CalcMessage(u"MemOps_Search_Busy")};
    const uint64_t length = request.pattern.size();
    const uint64_t low = request.forward ? request.position : request.limit;
    const uint64_t high = request.forward ? request.limit : std::min(request.position + length - 1, kLastAddress);
    // An empty pattern, or a range shorter than the pattern, is NotFound without any read.
    // Example: forward from 0xFFFFFFFE holds 2 bytes, fewer than 4.
    if (length == 0 || high - low + 1 < length)
        return {};
    // The total is the bytes the scan covers, so progress reaches total when the range is
    // exhausted.
    const CSearchProgress running(high - low + 1);
    return request.forward ? Forward(request, read) : Backward(request, read);
}

KWSearchProgress CMemorySearch::Progress() { return State().progress; }

// The flag is looked at only at the top of each block, so the current read finishes first.
bool CMemorySearch::Cancel() {
    if (!State().running)
        return false;
    State().cancelled = true;
    return true;
}

} // namespace kwtarget
