// The operations on ranges of memory without a board: the search over a memory of readable pieces with
// a hole, its request's parsing, Intel HEX written and read, and text rows as the window shows them.
#include "components/target/memory/IntelHex.h"
#include "components/target/memory/MemoryArguments.h"
#include "components/target/memory/MemoryRanges.h"
#include "components/target/memory/MemorySearch.h"

#include "support/HostFixture.h"

#include "core/KWUnicode.h"

#include <gtest/gtest.h>

#include <map>

namespace {

using kwtarget::CMemorySearch;
using kwtarget::KWBytes;
using kwtarget::KWMemoryPiece;

// A board's memory for the search: readable from 0x20000000 to 0x2002FFFF, nothing from 0x20030000 to
// 0x2003FFFF, readable again from 0x20040000 to 0x2004FFFF; zero but for the bytes planted.
class FakeMemory {
public:
    // The two regions leave 0x20030000 to 0x2003FFFF unmapped, and each vector starts zero-filled,
    // so every byte that is not planted reads as zero.
    FakeMemory() {
        regions[0x20000000] = KWBytes(0x30000);
        regions[0x20040000] = KWBytes(0x10000);
    }
    // Bytes are copied only when the whole planted range lies inside one region; a range crossing
    // a region's end or falling in the hole changes nothing, e.g. two bytes at 0x2002FFFF.
    void Plant(uint64_t address, const KWBytes& bytes) {
        for (auto& [start, memory] : regions)
            if (address >= start && address + bytes.size() <= start + memory.size())
                std::copy(bytes.begin(), bytes.end(), memory.begin() + std::ptrdiff_t(address - start));
    }
    // Each region's overlap with [address, address + count) becomes its own piece, in address
    // order since the map is ordered; e.g. 0x2002FFF0 with count 0x10020 gives 0x2002FFF0 to
    // 0x2002FFFF and 0x20040000 to 0x2004000F, and a range wholly in the hole gives no piece.
    std::vector<KWMemoryPiece> Read(uint64_t address, uint64_t count) {
        ++reads;
        std::vector<KWMemoryPiece> pieces;
        for (const auto& [start, memory] : regions) {
            const uint64_t from = std::max(address, start), to = std::min(address + count, start + memory.size());
            if (from < to)
                pieces.push_back({from, KWBytes(memory.begin() + std::ptrdiff_t(from - start), memory.begin() + std::ptrdiff_t(to - start))});
        }
        return pieces;
    }
    // The reader never fails and leaves the error text untouched, so every outcome of a search
    // over it comes from the memory's contents alone.
    kwtarget::KWPieceReader Reader() {
        return [this](uint64_t address, uint64_t count, std::u16string&) { return std::optional(Read(address, count)); };
    }

    std::map<uint64_t, KWBytes> regions;
    int reads = 0;
};

// A found address is printed as 0x and eight lowercase digits, the form the expected answers are
// written in; the 16-character buffer cuts any longer text.
std::string Found(const CMemorySearch::Outcome& outcome) {
    switch (outcome.kind) {
    case CMemorySearch::Outcome::Kind::Found: {
        char text[16];
        std::snprintf(text, sizeof text, "0x%08llx", static_cast<unsigned long long>(outcome.address));
        return text;
    }
    case CMemorySearch::Outcome::Kind::NotFound: return "not found";
    case CMemorySearch::Outcome::Kind::Cancelled: return "cancelled";
    case CMemorySearch::Outcome::Kind::Failed: return "failed: " + Utf16ToUtf8(outcome.why);
    }
    return {};
}

class MemorySearch : public HostFixture {}; // the dictionary for the reasons

// A request is position, mask, value, size, direction and an optional limit; the 0x0F mask with
// value 0x05 finds 0xA5 at 0x20000101 because only its low nibble, 5, is compared.
TEST_F(MemorySearch, FindsAtAnyByteAcrossBlocksAndHolesInBothDirections) {
    FakeMemory memory;
    memory.Plant(0x2000FFFE, {0x11, 0x22, 0x33, 0x44}); // across the first block's end
    memory.Plant(0x20000101, {0xA5});
    memory.Plant(0x20020003, {0xA5});
    memory.Plant(0x2002FFFF, {0x77});                              // the last byte before the hole
    memory.Plant(0x20040005, {'h', 'e', 'l', 'l', 'o', ',', ' '}); // past the hole
    // Values are matched little-endian: 0x4433 at size 2 is the bytes 33 44, planted at
    // 0x20010000. A forward limit is inclusive (0x20020003 found, 0x20020002 not), a backward hit
    // must start at or above its limit, and with mask 0 the text is still found only where it
    // lies, so the mask does not empty a text's comparison.
    const struct {
        const char16_t* request;
        const char* answer;
    } cases[] = {
        {u"0x20000000,0xFFFFFFFF,0x44332211,4,/FORWARD", "0x2000fffe"},
        {u"0x20000000,0xFFFF0000,0x44330000,4,/FORWARD", "0x2000fffe"}, // the mask
        {u"0x20000000,0x0F,0x05,1,/FORWARD", "0x20000101"},
        {u"0x20000000,0xFF,0xA5,1,/forward", "0x20000101"},
        {u"0x20000102,0xFF,0xA5,1,/FORWARD", "0x20020003"}, // search next: one byte on
        {u"0x20000102,0xFF,0xA5,1,/FORWARD,/Limit=0x20020003", "0x20020003"},
        {u"0x20000102,0xFF,0xA5,1,/FORWARD,/Limit=0x20020002", "not found"},
        {u"0x2002FFFF,0xFF,0xA5,1,/BACKWARD", "0x20020003"},
        {u"0x20020002,0xFF,0xA5,1,/BACKWARD", "0x20000101"},
        {u"0x20020002,0xFF,0xA5,1,/BACKWARD,/Limit=0x20000102", "not found"},
        {u"0x2004FFFF,0xFFFF,0x4433,2,/BACKWARD", "0x20010000"}, // back over the hole and a block's start
        {u"0x20000000,0xFF,\"hello, \",1,/FORWARD", "0x20040005"},  // over the hole; the text's comma and blank kept
        {u"0x20000000,0xFF,hello,4,/FORWARD", "0x20040005"},       // unquoted: the text as typed
        {u"0x2004FFFF,0,\"hello\",1,/BACKWARD", "0x20040005"},
        {u"0x2004FFFF,0,\"hello\",1,/BACKWARD,/Limit=0x20040006", "not found"},
        {u"0x2002FFFE,0xFFFF,0x7700,2,/FORWARD", "0x2002fffe"},
        {u"0x2002FFFF,0xFFFF,0x0077,2,/FORWARD,/Limit=0x20050000", "not found"}, // no hit runs into the hole
        {u"0x20000000,0xFFFFFFFF,0x12345678,4,/FORWARD,/Limit=0x2004FFFF", "not found"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(Utf16ToUtf8(test.request));
        std::u16string error;
        const auto request = kwtarget::ParseSearchRequest(test.request, error);
        ASSERT_TRUE(request) << Utf16ToUtf8(error);
        // Each request is parsed first, and the search then runs over the fake memory through its
        // reader.
        EXPECT_EQ(Found(CMemorySearch::Run(*request, memory.Reader())), test.answer);
    }
    EXPECT_EQ(CMemorySearch::Progress().total, 0u); // none running
}

// Progress is sampled inside each read, so each sample shows the bytes done before that block;
// total is 0x2004FFFF minus 0x20000000 plus one, i.e. 0x50000, and done steps by kBlockBytes from
// zero.
TEST_F(MemorySearch, ReportsProgressAndEndsWhenCancelledOrWhenAnotherRuns) {
    FakeMemory memory;
    std::u16string error;
    const auto request = kwtarget::ParseSearchRequest(u"0x20000000,0xFF,0x99,1,/FORWARD,/Limit=0x2004FFFF", error);
    ASSERT_TRUE(request);
    std::vector<kwtarget::KWSearchProgress> seen;
    CMemorySearch::Outcome inner;
    const auto outcome = CMemorySearch::Run(*request, [&](uint64_t address, uint64_t count, std::u16string&) {
        seen.push_back(CMemorySearch::Progress());
        if (seen.size() == 1)
            inner = CMemorySearch::Run(*request, memory.Reader());
        if (seen.size() == 3)
            CMemorySearch::Cancel();
        return std::optional(memory.Read(address, count));
    });
    EXPECT_EQ(Found(outcome), "cancelled");
    EXPECT_EQ(Found(inner), "failed: A memory search is already running.");
    ASSERT_EQ(seen.size(), 3u);
    for (std::size_t i = 0; i < seen.size(); ++i) {
        EXPECT_EQ(seen[i].total, 0x50000u);
        EXPECT_EQ(seen[i].done, i * CMemorySearch::kBlockBytes);
    }
    EXPECT_FALSE(CMemorySearch::Cancel()); // over
    EXPECT_EQ(CMemorySearch::Progress().total, 0u);

    // A read that cannot be made (Esc, the target run meanwhile) ends the search with its reason.
    const auto failed = CMemorySearch::Run(*request, [](uint64_t, uint64_t, std::u16string& why) {
        // An empty optional reports that the read failed; the text written to why is the reason
        // the outcome carries.
        why = u"The target is running.";
        return std::optional<std::vector<KWMemoryPiece>>();
    });
    EXPECT_EQ(Found(failed), "failed: The target is running.");
}

// Blanks around each argument are dropped and option names ignore case; 0x1234 at size 2 is stored
// as 34 12, and the mask 0xFFFFFFFF is cut to its low two bytes.
TEST_F(MemorySearch, RequestsAreReadOrRefusedWithTheirReason) {
    std::u16string error;
    const auto request = kwtarget::ParseSearchRequest(u" 0x10 , 0xFFFFFFFF , 0x1234 , 2 , /BACKWARD , /limit=0x4 ", error);
    ASSERT_TRUE(request) << Utf16ToUtf8(error);
    EXPECT_EQ(request->position, 0x10u);
    EXPECT_EQ(request->limit, 4u);
    EXPECT_FALSE(request->forward);
    EXPECT_EQ(request->pattern, (KWBytes{0x34, 0x12}));
    EXPECT_EQ(request->mask, (KWBytes{0xFF, 0xFF})); // cut to the size
    // A word after "0x" is a value, leading zeros and all; a quoted one is text.
    const auto zeros = kwtarget::ParseSearchRequest(u"0x10,0xFF,0x0000000041,1,/FORWARD", error);
    ASSERT_TRUE(zeros) << Utf16ToUtf8(error);
    EXPECT_EQ(zeros->pattern, KWBytes{0x41});
    const auto text = kwtarget::ParseSearchRequest(u"0x10,0xFF,\"0x41\",1,/FORWARD", error);
    ASSERT_TRUE(text) << Utf16ToUtf8(error);
    EXPECT_EQ(text->pattern, (KWBytes{'0', 'x', '4', '1'}));

    // Width is judged by the number, not its digits: 0x00000000100 is still too wide for one byte
    // while 0x0000000041 fits; a limit above 32 bits is not taken as a limit and is reported as an
    // unknown option.
    const struct {
        const char16_t* arguments;
        const char* reason;
    } refused[] = {
        {u"0x10,0xFF,0x12,3,/FORWARD", "The size of the value searched for must be 1, 2 or 4: 3"},
        {u"0x10,0xFF,0x100,1,/FORWARD", "The value is too wide for its place: 0x100"},
        {u"0x10,0xFF,0x100000000,4,/FORWARD", "The value is too wide for its place: 0x100000000"},
        {u"0x10,0xFF,0x00000000100,1,/FORWARD", "The value is too wide for its place: 0x00000000100"},
        {u"0x10,0xFF,\"\",1,/FORWARD", "Nothing to search for was given."},
        {u"0x10,0xFF,0x12,1", "An argument is missing."},
        {u"0x10,0xFF,0x12,1,/UP", "The direction must be /FORWARD or /BACKWARD: /UP"},
        {u"0x10,0xFF,0x12,1,/FORWARD,/Limit=0x4", "The limit lies on the wrong side of the search's start."},
        {u"0x10,0xFF,0x12,1,/BACKWARD,/Limit=0x11", "The limit lies on the wrong side of the search's start."},
        {u"0x10,0xFF,0x12,1,/FORWARD,/Limit=0x100000000", "Unknown option: /Limit=0x100000000"},
        {u"0x10,0xFF,0x12,1,/FORWARD,/Fast", "Unknown option: /Fast"},
        {u"main,0xFF,0x12,1,/FORWARD", "Not an address in hexadecimal: main"},
        {u"0x10,mask,0x12,1,/FORWARD", "Not a mask in hexadecimal: mask"},
    };
    for (const auto& test : refused) {
        SCOPED_TRACE(Utf16ToUtf8(test.arguments));
        EXPECT_FALSE(kwtarget::ParseSearchRequest(test.arguments, error));
        // The reason is compared whole, so a change in its wording fails here.
        EXPECT_EQ(Utf16ToUtf8(error), test.reason);
    }
}

// Commas outside quotes split the words and unquoted words are trimmed; inside quotes a doubled
// quote is one quote, and the commas and blanks are kept; a trailing comma gives a last empty
// word, while blanks alone give no word.
TEST(MemoryArguments, QuotedWordsKeepCommasBlanksAndQuotes) {
    const auto words = kwtarget::SplitArguments(u" /Save , 1 ,\" a, \"\"b\"\" \" ,/BIN,");
    ASSERT_EQ(words.size(), 5u);
    EXPECT_EQ(words[0].text, u"/Save");
    EXPECT_EQ(words[1].text, u"1");
    EXPECT_EQ(words[2].text, u" a, \"b\" ");
    EXPECT_TRUE(words[2].quoted);
    EXPECT_FALSE(words[3].quoted);
    EXPECT_EQ(words[4].text, u"");
    // QuotedArgument wraps a text so that SplitArguments gives it back unchanged, commas and
    // quotes included.
    EXPECT_EQ(kwtarget::SplitArguments(kwtarget::QuotedArgument(u"x,\"y\"")).front().text, u"x,\"y\"");
    EXPECT_TRUE(kwtarget::SplitArguments(u"  ").empty());
}

class IntelHex : public HostFixture {};

// Forty bytes from 0x2000FFF0 cross 0x20010000 after sixteen, so a second extended linear address
// record must come before the rest; read back, the contiguous data makes one piece, and i * 7
// wraps in uint8_t (39 * 7 = 273 gives 17).
TEST_F(IntelHex, WrittenFilesReadBackAcrossA64KiBPage) {
    KWBytes bytes(40);
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = uint8_t(i * 7);
    const std::string text = kwtarget::IntelHexText(0x2000FFF0, bytes);
    EXPECT_TRUE(text.starts_with(":020000042000DA\n:10FFF000")) << text;
    EXPECT_NE(text.find(":020000042001D9\n"), std::string::npos) << text; // the next page's base
    EXPECT_TRUE(text.ends_with(":00000001FF\n"));
    std::u16string error;
    const auto pieces = kwtarget::ReadIntelHex(text, 1 << 20, error);
    ASSERT_TRUE(pieces) << Utf16ToUtf8(error);
    ASSERT_EQ(pieces->size(), 1u);
    EXPECT_EQ(pieces->front().address, 0x2000FFF0u);
    EXPECT_EQ(pieces->front().bytes, bytes);
}

// A type 02 base counts in sixteens, so 0x1000 puts the data at 0x10000; the type 05 record yields
// no piece, and CR LF endings and the blank line are skipped.
TEST_F(IntelHex, ReadsSegmentsAndStartRecordsAndRefusesMalformedFilesByLine) {
    std::u16string error;
    // A segment base (02), a start address (05) as tools write it, CR LF and a blank line.
    const auto pieces = kwtarget::ReadIntelHex(":020000021000EC\r\n:03000000010203F7\r\n\r\n:0400000508000131BD\r\n:00000001FF\r\n", 100, error);
    ASSERT_TRUE(pieces) << Utf16ToUtf8(error);
    ASSERT_EQ(pieces->size(), 1u);
    EXPECT_EQ(pieces->front().address, 0x10000u);
    EXPECT_EQ(pieces->front().bytes, (KWBytes{1, 2, 3}));

    // Reasons are matched as substrings, so only their telling part is pinned; a missing
    // end-of-file record is reported at the line after the last one.
    const struct {
        const char* text;
        const char* reason;
    } refused[] = {
        {":03000000010203F7\n:03000300010203F5\n:00000001FF\n", "Line 2: the checksum is wrong."},
        {":03000000010203F7\nxyz\n", "Line 2: not a record (a colon and hexadecimal digits)."},
        {":0400000001020308\n", "Line 1: the record's length does not match its data."},
        {":03000006010203F1\n", "Line 1: unknown record type."},
        {":03000000010203F7\n", "Line 2: the end-of-file record is missing."},
        {":00000001FF\n:03000000010203F7\n", "Line 2: a record after the end-of-file record."},
        {":02000004FFFFFC\n:04FFFE0001020304F5\n:00000001FF\n", "Line 2: data past the address 0xFFFFFFFF."},
        {":03000000010203F7\n:03000000010203F7\n:00000001FF\n", "bytes twice; nothing was written. At 0x0"},
        {":10000000000102030405060708090A0B0C0D0E0F78\n:00000001FF\n", "One memory operation takes at most"},
    };
    for (const auto& test : refused) {
        SCOPED_TRACE(test.text);
        // The limit of 8 bytes refuses the 16-byte record; the other cases hold at most six bytes,
        // so they fail for their own reasons.
        EXPECT_FALSE(kwtarget::ReadIntelHex(test.text, 8, error));
        EXPECT_NE(Utf16ToUtf8(error).find(test.reason), std::string::npos) << Utf16ToUtf8(error);
    }
}

// A range saved as text: its rows exactly as a memory window over the range shows them (MemoryRows.h),
// from the range's start, the last row cut short with its cells blank so that the text column lines up.
TEST(MemoryRanges, TextRowsAreTheWindowsRows) {
    // The text column shows printable bytes as themselves and FF, 7F, 00, 80 and 0A as dots.
    const KWBytes bytes{0x41, 0x42, 0xFF, 0x7F, 0x00, 0x80, 0x0A, 0x31, 0x30, 0x31, 0x32, 0x33, 0x34, 0x35, 0x36, 0x37};
    const std::string text = "  AB.....101234567\n";
    const struct {
        const char16_t* dump;
        const char16_t* radix;
        std::string rows;
    } cases[] = {
        {u"DB", u"/H", "20000010 41 42 FF 7F 00 80 0A 31 30 31 32 33 34 35 36 37" + text},
        {u"db", u"/d", "20000010   65   66   -1  127    0 -128   10   49   48   49   50   51   52   53   54   55" + text},
        {u"DW", u"/U", "20000010  16961  32767  32768  12554  12592  13106  13620  14134" + text},
        {u"DD", u"/H", "20000010  7FFF4241  310A8000  33323130  37363534" + text},
        {u"DD", u"/O", "20000010 17777641101 06102500000 06314430460 06715432464" + text},
        {u"DA", u"/H", "20000010 AB.....101234567\n"},
    };
    // A row is the address in eight hex digits, then cells of the chosen width read little-endian
    // in the radix, then the text column; /d prints bytes signed (FF as -1, 80 as -128), and /U
    // prints words unsigned (42 41 as 16961).
    for (const auto& test : cases) {
        SCOPED_TRACE(Utf16ToUtf8(test.dump) + Utf16ToUtf8(test.radix));
        std::u16string error;
        const auto format = kwtarget::SaveFormatOf(test.dump, test.radix, error);
        ASSERT_TRUE(format) << Utf16ToUtf8(error);
        EXPECT_EQ(kwtarget::SavedContent(*format, 0x20000010, bytes), test.rows);
    }
    std::u16string error;
    const auto binary = kwtarget::SaveFormatOf(u"DB", u"/B", error);
    // In binary, 0x05 is 00000101; the second cell starts its own row at 0xFF + 1 = 0x100.
    EXPECT_EQ(kwtarget::SavedContent(*binary, 0xFF, {0x05, 0x80}),
              "000000FF              00000101  .\n00000100              10000000  .\n"); // one cell a row
    const auto floats = kwtarget::SaveFormatOf(u"DS", u"", error);
    // The bytes of 0x3FC00000, read as a float cell, show 1.5, and their text column is three dots
    // and 0x3F's question mark.
    EXPECT_EQ(kwtarget::SavedContent(*floats, 0, kwtarget::BytesOf(0x3FC00000, 4)), "00000000" + std::string(37, ' ') + "1.5  ...?\n");
    // Five bytes of two-byte cells: the fifth byte is no whole cell, so it shows in the text column only.
    const auto halves = kwtarget::SaveFormatOf(u"DW", u"/H", error);
    // Two whole cells of five characters each are shown; the six missing cells of the row are 6 *
    // 5 blanks, which keeps the text column in its place.
    EXPECT_EQ(kwtarget::SavedContent(*halves, 0x1000, {0x41, 0x42, 0x43, 0x44, 0x45}),
              "00001000 4241 4443" + std::string(6 * 5, ' ') + "  ABCDE\n");
    // DI is no dump form and /X no radix, so both are refused with no format.
    EXPECT_FALSE(kwtarget::SaveFormatOf(u"DI", u"/H", error));
    EXPECT_FALSE(kwtarget::SaveFormatOf(u"DB", u"/X", error));
}

// The value is laid out little-endian in its size and repeated, and the last copy is cut to the
// count: six bytes of a four-byte value are one whole copy, then 44 33.
TEST(MemoryRanges, FillRepeatsTheValueLittleEndianAndCutsTheLast) {
    EXPECT_EQ(kwtarget::FillBytes(0x11223344, 4, 6), (KWBytes{0x44, 0x33, 0x22, 0x11, 0x44, 0x33}));
    EXPECT_EQ(kwtarget::FillBytes(0xA5, 1, 3), (KWBytes{0xA5, 0xA5, 0xA5}));
}

} // namespace
