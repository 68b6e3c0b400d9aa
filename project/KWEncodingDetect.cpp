#include "KWEncodingDetect.h"

#include "KWEncodingNames.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace {

using Bytes = std::span<const uint8_t>;

constexpr bool In(uint8_t c, uint8_t low, uint8_t high) { return c >= low && c <= high; }

constexpr uint64_t kEveryByte(uint8_t value) { return 0x0101010101010101ull * value; }
constexpr bool HasZeroByte(uint64_t word) { return ((word - kEveryByte(1)) & ~word & kEveryByte(0x80)) != 0; }

// Where the run of seven-bit bytes from at ends, found eight bytes at a time (source text is mostly
// ASCII); with marks, a zero byte or an ESC also ends it.
std::size_t AsciiRunEnd(Bytes bytes, std::size_t at, bool marks) {
    while (at + 8 <= bytes.size()) {
        uint64_t word;
        std::memcpy(&word, bytes.data() + at, sizeof word);
        if ((word & kEveryByte(0x80)) != 0 || (marks && (HasZeroByte(word) || HasZeroByte(word ^ kEveryByte(0x1B)))))
            break;
        at += 8;
    }
    return at;
}

// Walks a text of single bytes and lead-trail pairs: single(c) says whether c stands alone, lead(c)
// whether c starts a pair, trail(lead, c) whether c may follow it. A lead cut off by the end is fine.
template <typename Single, typename Lead, typename Trail>
bool ValidPairs(Bytes bytes, Single single, Lead lead, Trail trail) {
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        i = AsciiRunEnd(bytes, i, false);
        if (i == bytes.size())
            break;
        const uint8_t c = bytes[i];
        if (c < 0x80 || single(c))
            continue;
        if (!lead(c))
            return false;
        if (i + 1 == bytes.size())
            return true;
        if (!trail(c, bytes[++i]))
            return false;
    }
    return true;
}

constexpr bool SjisLead(uint8_t c) { return In(c, 0x81, 0x9F) || In(c, 0xE0, 0xEA); }
constexpr bool Big5Lead(uint8_t c) { return In(c, 0xA1, 0xC6) || In(c, 0xC9, 0xF9); }
constexpr bool Never(uint8_t) { return false; }

// Little-endian (1200) when every byte at an odd index is below 0xA0 or 0xFF, big-endian (1201) when
// every byte at an even index is; 0 when neither. When both hold (ASCII text), the side holding the
// zero bytes is the high one.
int32_t Utf16Order(Bytes bytes) {
    bool little = true, big = true;
    std::size_t zerosOdd = 0, zerosEven = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const uint8_t c = bytes[i];
        const bool high = c < 0xA0 || c == 0xFF;
        (i % 2 != 0 ? little : big) &= high;
        if (c == 0)
            ++(i % 2 != 0 ? zerosOdd : zerosEven);
    }
    if (little && big)
        return zerosEven > zerosOdd ? kwencoding::kUtf16BigEndian : kwencoding::kUtf16;
    return little ? kwencoding::kUtf16 : big ? kwencoding::kUtf16BigEndian : 0;
}

// Chooses among the EUC encodings; 0 when the text is not EUC. A half-width kana (0x8E) is EUC-JP at
// once; a 0xCA lead is GB2312 (with preference even beside the kana rows 0xA4 and 0xA5, which otherwise
// make it EUC-JP); kana rows alone are EUC-JP; anything else is EUC-KR.
int32_t ChooseEuc(Bytes bytes, bool preference) {
    if (!kwvalid::Euc(bytes))
        return 0;
    bool leadCA = false, kanaRows = false;
    for (std::size_t i = 0; i + 1 < bytes.size(); ++i) {
        const uint8_t c = bytes[i];
        if (c < 0x80)
            continue;
        if (c == 0x8E)
            return kwencoding::kEucJapan;
        leadCA |= c == 0xCA;
        kanaRows |= c == 0xA4 || c == 0xA5;
        ++i; // its trail
    }
    if (leadCA)
        return preference || !kanaRows ? kwencoding::kGb2312 : kwencoding::kEucJapan;
    return kanaRows ? kwencoding::kEucJapan : kwencoding::kEucKorea;
}

struct Marks {
    bool jis = false;
    bool zero = false; // a zero byte before the last byte
    bool utf8 = false; // U: a lead with its two top bits set
    bool sjisLowTrail = false, sjis = false, eucKana = false; // S1, S2, K
    bool big5LowTrail = false, euc = false, eucPair = false;  // B, E1, E2
    std::size_t firstHigh = SIZE_MAX;                          // where the non-ASCII part starts
};

Marks Scan(Bytes bytes) {
    Marks marks;
    uint8_t lead = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (lead == 0) {
            i = AsciiRunEnd(bytes, i, true);
            if (i == bytes.size())
                break;
        }
        const uint8_t c = bytes[i];
        marks.jis |= c == 0x1B;
        marks.zero |= c == 0 && i + 1 < bytes.size();
        if (c >= 0x80 && marks.firstHigh == SIZE_MAX)
            marks.firstHigh = i;
        if (lead == 0) {
            if (c >= 0x80) {
                lead = c;
                marks.utf8 |= (c & 0xC0) == 0xC0;
            }
            continue;
        }
        if (In(lead, 0x81, 0x9F)) {
            marks.sjisLowTrail |= In(c, 0x40, 0x7E);
            marks.sjis |= In(c, 0x80, 0xFC);
            marks.eucKana |= lead >= 0x8E && c >= 0xA0;
        } else if (Big5Lead(lead)) {
            marks.big5LowTrail |= In(c, 0x40, 0x7E);
            marks.euc |= In(c, 0xA1, 0xFE);
        } else {
            marks.eucPair |= lead >= 0xA0 && c >= 0xA0;
        }
        lead = 0;
    }
    return marks;
}

// A window of the non-ASCII part: from position, after the next control character, 256 bytes.
Bytes Window(Bytes part, std::size_t position) {
    constexpr std::size_t kWindow = 256;
    std::size_t start = position;
    while (start < part.size() && part[start] >= 0x20)
        ++start;
    start = start < part.size() ? start + 1 : position;
    return part.subspan(start, std::min(kWindow, part.size() - start));
}

// Three windows of the non-ASCII part vote for Shift-JIS, Big5 or EUC; without a winner the EUC
// chooser decides on the windows that are EUC (0 when none is).
int32_t VoteByWindows(Bytes part) {
    int sjis = 0, euc = 0, big5 = 0;
    int32_t eucKind = 0;
    for (const std::size_t position : {std::size_t(0), part.size() / 3, part.size() * 2 / 3}) {
        const Bytes window = Window(part, position);
        sjis += kwvalid::ShiftJis(window);
        euc += kwvalid::Euc(window);
        big5 += kwvalid::Big5(window);
        if (eucKind == 0)
            eucKind = ChooseEuc(window, false);
    }
    if (sjis > euc && big5 < sjis)
        return kwencoding::kShiftJis;
    if (big5 > sjis && big5 > euc)
        return kwencoding::kBig5;
    return eucKind;
}

// What the hint says about a text that is valid in the hint's encoding; 0 when it says nothing.
int32_t CheckHint(Bytes bytes, int32_t hint, const Marks& marks) {
    using namespace kwencoding;
    switch (hint) {
    case kUtf16:
    case kUtf16BigEndian: return bytes.size() % 2 == 0 ? Utf16Order(bytes) : 0;
    case kUtf8: return kwvalid::Utf8(bytes) ? kUtf8 : 0;
    case kJis: return kwvalid::Jis(bytes) ? kJis : 0;
    case kShiftJis: return kwvalid::ShiftJis(bytes) ? kShiftJis : kwvalid::EucJapan(bytes) ? kEucJapan : 0;
    case kGb2312:
    case 51936:
    case 949:
        if (!kwvalid::Euc(bytes))
            return 0;
        return marks.eucKana ? kEucJapan : ChooseEuc(bytes, true);
    case kBig5: return kwvalid::Big5(bytes) ? kBig5 : 0;
    case kEucJapan: return kwvalid::EucJapan(bytes) ? kEucJapan : kwvalid::ShiftJis(bytes) ? kShiftJis : 0;
    default: return 0;
    }
}

} // namespace

namespace kwvalid {

bool ShiftJis(Bytes bytes) {
    return ValidPairs(bytes, [](uint8_t c) { return In(c, 0xA1, 0xDF); }, SjisLead,
                      [](uint8_t, uint8_t c) { return In(c, 0x40, 0x7E) || In(c, 0x80, 0xFC); });
}

bool Euc(Bytes bytes) {
    return ValidPairs(bytes, Never, [](uint8_t c) { return In(c, 0xA1, 0xFE) || c == 0x8E; },
                      [](uint8_t lead, uint8_t c) { return lead == 0x8E ? In(c, 0xA1, 0xDF) : In(c, 0xA1, 0xFE); });
}

bool EucJapan(Bytes bytes) {
    return ValidPairs(
        bytes, Never,
        [](uint8_t c) { return In(c, 0xA1, 0xA8) || c == 0xAD || In(c, 0xB0, 0xF4) || In(c, 0xF9, 0xFC) || c == 0x8E; },
        [](uint8_t lead, uint8_t c) { return lead == 0x8E ? In(c, 0xA1, 0xDF) : In(c, 0xA1, 0xFE); });
}

bool Big5(Bytes bytes) {
    return ValidPairs(bytes, Never, Big5Lead, [](uint8_t, uint8_t c) { return In(c, 0x40, 0x7E) || In(c, 0xA1, 0xFE); });
}

bool Utf8(Bytes bytes) {
    for (std::size_t i = 0; i < bytes.size();) {
        i = AsciiRunEnd(bytes, i, false);
        if (i == bytes.size())
            break;
        const uint8_t c = bytes[i];
        const std::size_t length = c < 0x80 ? 1 : (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 0;
        if (length == 0)
            return false;
        for (std::size_t k = 1; k < length; ++k) {
            if (i + k == bytes.size())
                return true; // cut off by the end
            if ((bytes[i + k] & 0xC0) != 0x80)
                return false;
        }
        i += length;
    }
    return true;
}

bool Jis(Bytes bytes) {
    const std::size_t run = AsciiRunEnd(bytes, 0, false);
    return std::all_of(bytes.begin() + std::ptrdiff_t(run), bytes.end(), [](uint8_t c) { return c < 0x80; });
}

} // namespace kwvalid

KWByteOrderMark FindByteOrderMark(Bytes bytes) {
    if (bytes.size() >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF)
        return {3, kwencoding::kUtf8};
    if (bytes.size() >= 2 && bytes[0] == 0xFF && bytes[1] == 0xFE)
        return {2, kwencoding::kUtf16};
    if (bytes.size() >= 2 && bytes[0] == 0xFE && bytes[1] == 0xFF)
        return {2, kwencoding::kUtf16BigEndian};
    return {};
}

KWDetectedEncoding DetectEncoding(Bytes bytes, int32_t hint) {
    using namespace kwencoding;
    if (const KWByteOrderMark mark = FindByteOrderMark(bytes); mark.length > 0)
        return {mark.number, true};
    if (hint == 874 || (hint >= 1250 && hint <= 1258))
        return {hint, false}; // single-byte code pages are taken as said
    const Marks marks = Scan(bytes);
    if (marks.zero)
        if (const int32_t order = Utf16Order(bytes); order != 0)
            return {order, false};
    if (marks.jis)
        return {kJis, false};
    if (marks.firstHigh == SIZE_MAX)
        return {hint, false};
    const Bytes part = bytes.subspan(marks.firstHigh);
    if (marks.sjisLowTrail && !marks.utf8)
        return {kShiftJis, false};
    if (marks.big5LowTrail && kwvalid::Big5(part))
        return {kBig5, false};
    if (marks.sjis && !marks.eucPair && !marks.utf8)
        return {kShiftJis, false};
    if (const int32_t checked = CheckHint(bytes, hint, marks); checked != 0)
        return {checked, false};
    if (marks.sjis && !marks.utf8 && kwvalid::ShiftJis(bytes))
        return {kShiftJis, false};
    if (marks.utf8 && kwvalid::Utf8(bytes))
        return {kUtf8, false};
    if (const int32_t euc = ChooseEuc(bytes, false); euc != 0)
        return {euc, false};
    // Not valid as a whole in any of them (a stray byte): the windows of a long text vote.
    if (part.size() > 100)
        if (const int32_t voted = VoteByWindows(part); voted != 0)
            return {voted, false};
    return {hint, false};
}
