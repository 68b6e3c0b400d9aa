// The watch and local windows' values from GDB's variable objects: the texts of each kind and radix,
// children a page at a time, the view options, KWINSPECT, the values read while the program runs, and
// what a refresh costs GDB.
#include "components/target/watch/LiveWatch.h"
#include "components/target/watch/ValueFormats.h"
#include "components/target/watch/WatchInspect.h"
#include "components/target/watch/WatchValues.h"

#include "TargetFixture.h"
#include "services/KWStrDic.h"
#include "support/WatchProgram.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

namespace {

using namespace kwtarget;

// Each row is raw bits, width in bytes, kind, GDB format name and the expected text. The width
// decides where the sign bit lies. 0xFFFD at 2 bytes and 0xFFFFFFFD at 4 bytes both read as -3
// when Signed, while the same 4-byte bits as Unsigned give 4294967293. Char kinds add the quoted
// character after the number in natural format only, with escapes for 0, newline and bytes above
// 0x7F. Octal keeps a leading 0 except for zero itself.
TEST(WatchValueFormats, ScalarsAreWrittenAsGdbWritesThemInEachFormat) {
    const struct {
        uint64_t raw;
        int size;
        KWScalarKind kind;
        const char* format;
        const char* text;
    } cases[] = {
        {0xFFFFFFFD, 4, KWScalarKind::Signed, "natural", "-3"},
        {0xFFFD, 2, KWScalarKind::Signed, "decimal", "-3"},
        {0xFFFD, 2, KWScalarKind::Signed, "hexadecimal", "0xfffd"},
        {0xFFFFFFFD, 4, KWScalarKind::Unsigned, "natural", "4294967293"},
        {7, 4, KWScalarKind::Signed, "octal", "07"},
        {0, 4, KWScalarKind::Signed, "octal", "0"},
        {5, 1, KWScalarKind::UnsignedChar, "binary", "101"},
        {0x41, 1, KWScalarKind::UnsignedChar, "natural", "65 'A'"},
        {0x41, 1, KWScalarKind::UnsignedChar, "hexadecimal", "0x41"},
        {0, 1, KWScalarKind::UnsignedChar, "natural", "0 '\\000'"},
        {0x0A, 1, KWScalarKind::UnsignedChar, "natural", "10 '\\n'"},
        {0xC8, 1, KWScalarKind::Char, "natural", "-56 '\\310'"},
        {0x3FC00000, 4, KWScalarKind::Float, "natural", "1.5"},
        {0x3FF8000000000000, 8, KWScalarKind::Double, "natural", "1.5"},
        {0x20000000, 4, KWScalarKind::Pointer, "natural", "0x20000000"},
    };
    // The expected text is streamed into the failure message so a failing row can be told from the
    // others.
    for (const auto& test : cases)
        EXPECT_EQ(ScalarText(test.raw, test.size, test.kind, test.format), test.text) << test.text;
}

// GdbFormat maps an item's radix and the window's radix to a GDB format name. A non-empty item
// radix wins over the window's, and names match without regard to case, as "oct" shows.
TEST(WatchValueFormats, RadixesKindsAndValuesReadBack) {
    EXPECT_EQ(GdbFormat(u"", u"MIX"), "natural");
    EXPECT_EQ(GdbFormat(u"", u"HEX"), "hexadecimal");
    EXPECT_EQ(GdbFormat(u"oct", u"HEX"), "octal"); // the item's own radix first
    // UDEC asks GDB for hexadecimal, and the unsigned decimal text is derived afterwards from the
    // hex digits. So 0xfffd becomes 65533 whatever the type's sign.
    EXPECT_EQ(GdbFormat(u"UDEC", u"DEC"), "hexadecimal");
    EXPECT_EQ(GdbFormat(u"BIN", u"MIX"), "binary");
    // Text that is no hex number, such as an aggregate's "{...}", comes back unchanged.
    EXPECT_EQ(UnsignedDecimal("0xfffd"), "65533");
    EXPECT_EQ(UnsignedDecimal("{...}"), "{...}");
    // Kind and size come from the type text alone. Qualifiers such as volatile are dropped, plain
    // char counts as unsigned char while int8_t is Char, and pointers and size_t are 4 bytes. A
    // typedef not known here (point_t) or an aggregate gives Other with size 0.
    const struct {
        const char* type;
        KWScalarKind kind;
        int size;
    } types[] = {{"volatile unsigned int", KWScalarKind::Unsigned, 4}, {"short", KWScalarKind::Signed, 2},
                 {"char", KWScalarKind::UnsignedChar, 1},             {"struct outer *", KWScalarKind::Pointer, 4},
                 {"struct outer", KWScalarKind::Other, 0},            {"int [10000]", KWScalarKind::Other, 0},
                 {"float", KWScalarKind::Float, 4},                   {"long long", KWScalarKind::Signed, 8},
                 // <stdint.h>'s names as GDB gives them: their sign and width, not "int"'s.
                 {"volatile uint32_t", KWScalarKind::Unsigned, 4},   {"uint8_t", KWScalarKind::UnsignedChar, 1},
                 {"int8_t", KWScalarKind::Char, 1},                   {"int16_t", KWScalarKind::Signed, 2},
                 {"uint_fast16_t", KWScalarKind::Unsigned, 2},        {"uint64_t", KWScalarKind::Unsigned, 8},
                 {"size_t", KWScalarKind::Unsigned, 4},               {"point_t", KWScalarKind::Other, 0}};
    for (const auto& test : types) {
        EXPECT_EQ(ScalarKindOf(test.type), test.kind) << test.type;
        EXPECT_EQ(ScalarSize(test.type), test.size) << test.type;
    }
    // A local's natural value in the window's radix.
    EXPECT_EQ(Reformatted("-3", "short", "hexadecimal"), "0xfffd");
    // Reformatted rewrites GDB's natural text in another format, using the type's kind and width.
    // "-3" as a 2-byte short gives 0xfffd, and in decimal a char's quoted character is dropped.
    EXPECT_EQ(Reformatted("97 'a'", "char", "decimal"), "97");
    // Floats and aggregates are not reformatted: nullopt comes back.
    EXPECT_EQ(Reformatted("1.5", "float", "hexadecimal"), std::nullopt);
    EXPECT_EQ(Reformatted("{a = 1}", "struct inner", "hexadecimal"), std::nullopt);
}

// The "(*)" before the brackets makes "int (*)[10000]" a pointer to an array, while "int *[3]" is
// an array of pointers. A function pointer counts as a pointer and never as an array.
TEST(WatchValueFormats, PointersToArraysArePointersAndOnlyNumbersAreReadLive) {
    const struct {
        const char* type;
        bool pointer;
        bool array;
    } types[] = {{"int (*)[10000]", true, false}, {"int (**)[4]", true, false},  {"struct outer *", true, false},
                 {"char * const", true, false},   {"void (*)(int)", true, false}, {"int [10000]", false, true},
                 {"int *[3]", false, true},       {"char [4]", false, true},      {"int", false, false}};
    for (const auto& test : types) {
        EXPECT_EQ(IsPointerType(test.type), test.pointer) << test.type;
        EXPECT_EQ(IsArrayType(test.type), test.array) << test.type;
    }
    // What GDB wrote at the stop tells whether the board's bytes can be shown the same way while running.
    const struct {
        const char* text;
        const char* type;
        const char* format;
        bool writable;
    } values[] = {
        {"4711", "volatile unsigned int", "natural", true}, {"0x1f", "int", "hexadecimal", true},
        {"65 'A'", "unsigned char", "natural", true},       {"0x20000000 <nested>", "struct outer *", "natural", true},
        {"1.5", "float", "natural", true},                  {"0x1", "float", "hexadecimal", false},
        {"GREEN", "enum color", "natural", false},          {"1", "volatile enum color", "natural", false},
        {"true", "_Bool", "natural", false},                {"7", "color_t", "natural", false},
    };
    // WritableFromBytes decides, from the stop's text, type and format, whether bytes read while
    // running can be written as that same kind of text. Plain numbers, a char with its character,
    // a pointer with a "<symbol>" suffix and a natural float pass. An enum's name or number,
    // _Bool's "true", an unknown typedef and a float shown in hex do not.
    for (const auto& test : values)
        EXPECT_EQ(WritableFromBytes(test.text, test.type, test.format), test.writable) << test.text << " " << test.type;
}

// ApplyViewOption changes one field of the options and answers whether the option was known. Names
// match without regard to case, as "/typeon" shows.
TEST(WatchValueTexts, ColumnsFollowTheValueAndTheViewOptions) {
    KWViewOptions plain, all;
    for (const char16_t* option : {u"/CHAROFF", u"/ADRON", u"/typeon", u"/HEXINDEXON", u"/RADIXHEX"})
        EXPECT_TRUE(ApplyViewOption(all, option)) << Utf16ToUtf8(option);
    // An unknown radix is refused and leaves the radix set before it, HEX, in place.
    EXPECT_FALSE(ApplyViewOption(all, u"/RADIXOCT"));
    EXPECT_EQ(all.radix, u"HEX");
    // Each row runs NodeTexts on a name, a value of text, type and count (plus a fourth field in
    // the last row), the unsigned-decimal flag, the options and an optional address. It gives the
    // expected Data, value column, symbol column and editability.
    const struct {
        const char16_t* name;
        KWNodeValue value;
        bool unsignedDecimal;
        const KWViewOptions* options;
        std::optional<uint64_t> address;
        const char16_t* data;
        const char16_t* view;
        const char16_t* symbol;
        bool editable;
    } cases[] = {
        {u"nested", {"{...}", "struct outer", 3}, false, &plain, 0x20000004, u"Struct", u"{...}", u"nested", false},
        {u"big", {"[10000]", "int [10000]", 10000}, false, &all, 0x20000010, u"Struct", u"[10000]", u"big int [10000] @0x20000010", false},
        {u"[9999]", {"42", "int", 0}, false, &all, std::nullopt, u"42", u"42", u"[0x270f] int", true},
        {u"byte", {"65 'A'", "unsigned char", 0}, false, &plain, std::nullopt, u"65 'A'", u"65 'A'", u"byte", true},
        {u"byte", {"65 'A'", "unsigned char", 0}, false, &all, std::nullopt, u"65 'A'", u"65", u"byte unsigned char", true},
        {u"byte", {"0x41", "unsigned char", 0}, false, &plain, std::nullopt, u"0x41", u"0x41 'A'", u"byte", true},
        {u"s", {"0xfffd", "short", 0}, true, &plain, std::nullopt, u"65533", u"65533", u"s", true},
        {u"*bad", {"", "int", 0}, false, &plain, std::nullopt, u"???", u"???", u"*bad", false},
        {u"local", {"6", "int", 0, false}, false, &plain, std::nullopt, u"???", u"???", u"local", false},
    };
    for (const auto& test : cases) {
        // The case is named in failures by its expected symbol column.
        SCOPED_TRACE(Utf16ToUtf8(test.symbol));
        const KWNodeTexts texts = NodeTexts(test.name, test.value, test.unsignedDecimal, *test.options, test.address);
        EXPECT_EQ(texts.data, test.data);
        EXPECT_EQ(texts.viewValue, test.view);
        EXPECT_EQ(texts.viewSymbol, test.symbol);
        EXPECT_EQ(texts.editable, test.editable);
    }
}

TEST(WatchInspect, TheRequestIsReadFromItsEnd) {
    const struct {
        const char16_t* text;
        std::optional<KWInspectRequest> request;
        // A row that names no refusal expects the general refusal for a malformed request.
        const char16_t* refusal = u"WatchValue_Bad_Inspect";
    } cases[] = {
        {u"(nested.s)=5,/Set", KWInspectRequest{u"nested.s", u"5", u"", u"", true}},
        {u" (ticks_ms) = 2 , /Set", KWInspectRequest{u"ticks_ms", u"2", u"", u"", true}}, // as scripts space it
        {u"(a)==(b)=1,/Set", KWInspectRequest{u"(a)==(b)", u"1", u"", u"", true}},
        {u"(a) == (b)", KWInspectRequest{u"(a) == (b)", u"", u"", u"", false}},
        {u"(x != 1) && (y <= 2) && (z >= 3)", KWInspectRequest{u"(x != 1) && (y <= 2) && (z >= 3)", u"", u"", u"", false}},
        {u"(s) == \"a=b\"", KWInspectRequest{u"(s) == \"a=b\"", u"", u"", u"", false}},
        // Without "/Set" nothing is written: GDB would carry an assignment out.
        {u"(ticks_ms)=5", std::nullopt, u"WatchValue_Inspect_Reads_Only"},
        {u"(ticks_ms) = 5,main", std::nullopt, u"WatchValue_Inspect_Reads_Only"},
        {u"ticks_ms=5", std::nullopt, u"WatchValue_Inspect_Reads_Only"},
        {u"(x) <<= 1", std::nullopt, u"WatchValue_Inspect_Reads_Only"},
        {u"ticks_ms++", std::nullopt, u"WatchValue_Inspect_Reads_Only"},
        {u"(local)=n*2,depth,/set", KWInspectRequest{u"local", u"n*2", u"depth", u"", true}},
        {u"(file_static)=-1,/Fmain.c,/Set", KWInspectRequest{u"file_static", u"-1", u"", u"main.c", true}},
        {u"(arr[1,2])=f(3),/Set", KWInspectRequest{u"arr[1,2]", u"f(3)", u"", u"", true}},
        {u"((a)=(b))=(c)=1,/Set", KWInspectRequest{u"((a)=(b))=(c)", u"1", u"", u"", true}}, // not enclosed whole
        {u"(a)+(b),main", KWInspectRequest{u"(a)+(b)", u"", u"main", u"", false}},
        {u"(ticks_ms)", KWInspectRequest{u"ticks_ms", u"", u"", u"", false}},
        {u"ticks_ms=1,/Set", std::nullopt},
        {u"(x)=,/Set", std::nullopt},
        {u"", std::nullopt},
    };
    // An assignment-like form without /Set ("=", "<<=", "++"), even with a function after it, gets
    // the read-only refusal. A set whose expression is not parenthesized, an empty value or empty
    // text gets the general one.
    for (const auto& test : cases) {
        SCOPED_TRACE(Utf16ToUtf8(test.text));
        std::u16string why;
        const std::optional<KWInspectRequest> request = ParseInspect(test.text, why);
        // ASSERT returns from the whole test, so a parse that succeeds when it should fail (or the
        // reverse) ends the test before an absent optional is dereferenced.
        ASSERT_EQ(request.has_value(), test.request.has_value());
        if (!request) {
            // The refusal is checked only as a prefix, so the answer may carry more text after the
            // translated message.
            EXPECT_TRUE(why.starts_with(CKWStrDic::Instance().Translate(test.refusal).Text())) << Utf16ToUtf8(why);
            continue;
        }
        EXPECT_EQ(request->expression, test.request->expression);
        EXPECT_EQ(request->value, test.request->value);
        EXPECT_EQ(request->function, test.request->function);
        EXPECT_EQ(request->file, test.request->file);
        EXPECT_EQ(request->set, test.request->set);
    }
}

// SpanOf makes one read span from address-and-size places, starting at the lowest place and taking
// the places that end within the limit from there. The first span runs from 0x2000 to 0x2100 + 8,
// which gives 0x108 bytes, well within 0x1000.
TEST(LiveWatch, OneSpanCoversThePlacesThatFitFromTheLowest) {
    EXPECT_EQ(SpanOf({}, 64).count, 0u);
    const KWLiveSpan span = SpanOf({{0x2010, 4}, {0x2000, 1}, {0x2004, 3}, {0x2100, 8}}, 0x1000);
    EXPECT_EQ(span.start, 0x2000u); // a size of 3 is no scalar place
    EXPECT_EQ(span.count, 0x108u);
    // With a limit of 0x10000, the place at 0x12000 would end 0x10004 bytes past 0x2000, so it is
    // left out. The span then ends with the 8 bytes at 0x2010, giving 0x18.
    const KWLiveSpan capped = SpanOf({{0x2000, 4}, {0x2000 + 0x10000, 4}, {0x2010, 8}}, 0x10000);
    EXPECT_EQ(capped.start, 0x2000u);
    EXPECT_EQ(capped.count, 0x18u);
}

} // namespace

// On the board, with the watch program.
namespace {

using projecttest::Lines;
using targettest::CMiLog;
using targettest::TargetFixture;

// Each test starts with a "Watch" project trusted in the fixture's folder, the watch program built
// there and an MI log reader. Both windows get the same baseline: characters on, addresses, types
// and hex indexes off, and mixed radix. The two windows' modes are set separately, so a test that
// changes one leaves the other alone.
class TargetWatchValues : public TargetFixture {
protected:
    void SetUp() override {
        TargetFixture::SetUp();
        // Memory-change notices are recorded so tests can read them through MemoryNotices and hook
        // them with OnRequest.
        ASSERT_TRUE(recorder->Subscribe(u"KWNotifyChangeMem"));
        ASSERT_EQ(Create(u"Watch").code, 0); // the items go under the current project's view
        ASSERT_EQ(Run((u"KWProject /Trust," + Folder()).c_str()).code, 0);
        elf = targettest::BuildTiny(folder + "/watch", watchprogram::Source().c_str());
        ASSERT_FALSE(elf.empty());
        miLog = std::make_unique<CMiLog>(folder + "/mi.log");
        for (const char16_t* option : {u"/CHARON", u"/ADROFF", u"/TYPEOFF", u"/RADIXMIX", u"/HEXINDEXOFF"}) {
            ASSERT_EQ(Answer(u"KWSETWATCHWINMODE " + std::u16string(option)), u"");
            ASSERT_EQ(Answer(u"KWSETLOCALWINMODE " + std::u16string(option)), u"");
        }
    }
    void TearDown() override {
        miLog.reset();
        TargetFixture::TearDown();
    }

    // One watch line's settings as Add stores them. An empty radix leaves the window's radix in
    // force, and only checked items are read while the program runs.
    struct Item {
        std::u16string name;
        std::u16string kind = u"SYMBOL";
        std::u16string radix = u"";
        std::u16string func = u"";
        std::u16string file = u"";
        int count = 1;
        bool check = true;
    };
    // A top item of the watch window, as the list writes it.
    int32_t Add(const Item& item) {
        // Items are named Item0, Item1 and on from LineInfo's current sub-key count, so each Add
        // takes the next free name as long as no item key was deleted before it.
        const int32_t info = db.GetKeyId(u"\\DB_View\\Watch\\WatchWin\\LineInfo", true);
        const int32_t key = db.AddKey(info, (u"Item" + Utf8ToUtf16(std::to_string(db.GetKeyCount(info)))).c_str());
        db.SetValue(key, u"NodeName", item.name.c_str());
        db.SetValue(key, u"Type", item.kind.c_str());
        db.SetValue(key, u"Radix", item.radix.c_str());
        db.SetValue(key, u"Func", item.func.c_str());
        db.SetValue(key, u"File", item.file.c_str());
        db.SetValue(key, u"Memcount", Utf8ToUtf16(std::to_string(item.count)).c_str());
        db.SetValue(key, u"Check", item.check ? u"true" : u"false");
        // A top item names itself as its top, and its children carry this same id.
        db.SetValue(key, u"TopKeyID", Utf8ToUtf16(std::to_string(key)).c_str());
        return key;
    }
    std::u16string Get(int32_t key, const char16_t* name) const { return db.GetStr(key, name).Text(); }
    // Children live under "C<position>", counted in the parent's whole list rather than in the
    // page, so the last of 10000 elements is C9999.
    int32_t Child(int32_t key, int position) const {
        return db.GetKeyIdByName(key, (u"C" + Utf8ToUtf16(std::to_string(position))).c_str());
    }
    // The fetch's answer: the node's child count, or "(<code>) <reason>".
    std::u16string Fetch(int32_t key, const std::u16string& range = u"", const char16_t* command = u"KWGETWATCHWIN_DB") {
        // The range is "first,last" with last excluded: "0,100" lists C0 to C99, and "1,3" lists
        // C1 and C2.
        return Answer(std::u16string(command) + u" /KEYID" + Utf8ToUtf16(std::to_string(key)) + (range.empty() ? u"" : u"," + range));
    }
    // Runs to the line, through a breakpoint set there and cleared after.
    void StopAt(int line) {
        // An answer that starts with "(" is an error; any other answer to BP is accepted.
        ASSERT_NE(Answer(u"BP main.c:" + Utf8ToUtf16(std::to_string(line))).substr(0, 1), u"(");
        ASSERT_EQ(Answer(u"KWTARGETCTRL /Go"), u"");
        ASSERT_EQ(Answer(u"KWTARGETCTRL /Wait,10000"), u"Software break");
        // Breakpoints are cleared after the stop so later runs are not caught at this line again.
        ASSERT_EQ(Answer(u"BC *"), u"");
    }
    void ConnectAtLoop() {
        ASSERT_EQ(Answer(u"KWTARGETCTRL /Connect,\"" + Utf8ToUtf16(elf) + u"\""), u"");
        StopAt(watchprogram::kLoopLine);
        // Records are emptied after the stop so each test counts only what it does itself.
        recorder->records.clear();
        // Take with no text empties the log. Each look takes every line since the last one,
        // matching or not, so a filtered look also discards the lines it does not return.
        miLog->Take();
    }
    // The lines of the MI log since the last look that hold text.
    std::vector<std::string> Mi(std::string_view text = {}) { return miLog->Take(text); }
    // The nodes' objects made or deleted since the last look, not the objects that only ask where an
    // item lies (made in the frame, deleted at once).
    std::size_t NodeObjectsMade() { return Mi(" @ ").size(); }
    // NodeObjectsMade counts lines with " @ ", the floating frame of -var-create. Here, deletes of
    // objects named with "kwplace" are the place queries and are left out of the count.
    std::size_t NodeObjectsDeleted() {
        return std::ranges::count_if(Mi("-var-delete"), [](const std::string& line) { return line.find("kwplace") == std::string::npos; });
    }

    // Made in SetUp and dropped in TearDown before the fixture's own teardown.
    std::unique_ptr<CMiLog> miLog;
};

// Addresses are taken with KWCALC right after connecting, before the stop, and become the names of
// DWORD, WORD, FLOAT and ASCII items. An address item with a count above 1 becomes an array node
// with that many children, as does the literal address 0xF0000000.
TEST_F(TargetWatchValues, EachKindAndRadixShowsItsValue) {
    ASSERT_EQ(Answer(u"KWTARGETCTRL /Connect,\"" + Utf8ToUtf16(elf) + u"\""), u"");
    const std::u16string nested = Answer(u"KWCALC &nested"), fval = Answer(u"KWCALC &fval"), s = Answer(u"KWCALC &nested.s");
    const std::u16string name = Answer(u"KWCALC &nested.in.name");
    StopAt(watchprogram::kLoopLine);
    const struct {
        Item item;
        const char16_t* data;
        const char16_t* view;
        const char16_t* children;
    } cases[] = {
        {{u"ticks_ms"}, u"0", u"0", u"0"},
        {{u"nested"}, u"Struct", u"{...}", u"3"},
        {{u"big"}, u"Struct", u"[10000]", u"10000"},
        {{u"fval"}, u"1.5", u"1.5", u"0"},
        {{u"byte"}, u"65 'A'", u"65 'A'", u"0"},
        {{u"byte", u"SYMBOL", u"HEX"}, u"0x41", u"0x41 'A'", u"0"},
        {{u"file_static", u"SYMBOL", u"", u"", u"main.c"}, u"21", u"21", u"0"},
        {{u"nested.s", u"SYMBOL", u"DEC"}, u"-3", u"-3", u"0"},
        {{u"nested.s", u"SYMBOL", u"UDEC"}, u"65533", u"65533", u"0"},
        {{u"nested.in.a", u"SYMBOL", u"OCT"}, u"07", u"07", u"0"},
        {{u"nested.in.a", u"SYMBOL", u"BIN"}, u"111", u"111", u"0"},
        {{u"nested.in.name"}, u"Struct", u"[4]", u"4"},
        {{u"main::nosuch"}, u"???", u"???", u"0"},
        {{u"nosuch + 1"}, u"???", u"???", u"0"},
        {{nested, u"DWORD"}, u"7", u"7", u"0"},
        {{nested, u"DWORD", u"HEX", u"", u"", 2}, u"Struct", u"[2]", u"2"},
        {{s, u"WORD"}, u"65533", u"65533", u"0"},
        {{fval, u"FLOAT"}, u"1.5", u"1.5", u"0"},
        {{name, u"ASCII"}, u"97 'a'", u"97 'a'", u"0"},
        {{name, u"ASCII", u"HEX"}, u"0x61", u"0x61 'a'", u"0"},
        {{name, u"ASCII", u"", u"", u"", 4}, u"Struct", u"[4]", u"4"},
        {{u"0xF0000000", u"DWORD", u"", u"", u"", 2}, u"Struct", u"[2]", u"2"},
    };
    // Each item is added and fetched on its own: the fetch's answer and ChildCount agree, and Live
    // stays empty at a stop.
    for (const auto& test : cases) {
        SCOPED_TRACE(Utf16ToUtf8(test.item.name + u" " + test.item.kind + u" " + test.item.radix));
        const int32_t key = Add(test.item);
        EXPECT_EQ(Fetch(key), test.children);
        EXPECT_EQ(Get(key, u"Data"), test.data);
        EXPECT_EQ(Get(key, u"ViewDataValue"), test.view);
        EXPECT_EQ(Get(key, u"ChildCount"), test.children);
        EXPECT_EQ(Get(key, u"Live"), u"");
    }
    // A pointer to a struct lists the struct's three members as its children. Its own Data is the
    // address, which like ticks_ms's begins with 0x2000; it is 4 bytes and editable.
    const int32_t pointer = Add({u"cyclic"});
    EXPECT_EQ(Fetch(pointer), u"3");
    EXPECT_TRUE(Get(pointer, u"Data").starts_with(u"0x2000")) << Utf16ToUtf8(Get(pointer, u"Data"));
    EXPECT_EQ(Get(pointer, u"ValType"), u"struct outer *");
    EXPECT_EQ(Get(pointer, u"Editable"), u"true");
    EXPECT_EQ(Get(pointer, u"Size"), u"4");
    EXPECT_TRUE(Get(pointer, u"Address").starts_with(u"0x2000")) << Utf16ToUtf8(Get(pointer, u"Address"));
}

TEST_F(TargetWatchValues, ChildrenComeAPageAtATimeInTheirParentsFormat) {
    ConnectAtLoop();
    // Comments kept by name before the children exist: each child shows its own.
    ASSERT_EQ(Answer(u"KWSETWATCH /SETCOMMENT,nested.s,the short"), u"");
    // Comments are keyed by item path: "nested.s" reaches nested's member s, and "cyclic->next->s"
    // reaches a grandchild through two pointers.
    ASSERT_EQ(Answer(u"KWSETWATCH /SETCOMMENT,cyclic->next->s,again"), u"");
    const int32_t nested = Add({u"nested", u"SYMBOL", u"HEX"});
    EXPECT_EQ(Fetch(nested, u"0,100"), u"3"); // clamped to the children there are
    // next is a pointer whose text is an address, so its Data is checked by prefix below instead
    // of in the table.
    const struct {
        int position;
        const char16_t* name;
        const char16_t* data;
        const char16_t* comment;
    } members[] = {{0, u"in", u"Struct", u""}, {1, u"s", u"0xfffd", u"the short"}, {2, u"next", u"", u""}};
    for (const auto& member : members) {
        const int32_t child = Child(nested, member.position);
        ASSERT_NE(child, 0) << member.position;
        EXPECT_EQ(Get(child, u"NodeName"), member.name);
        EXPECT_EQ(Get(child, u"TopKeyID"), Utf8ToUtf16(std::to_string(nested)));
        EXPECT_EQ(Get(child, u"Comment"), member.comment) << member.position;
        if (*member.data != 0)
            EXPECT_EQ(Get(child, u"Data"), member.data);
    }
    EXPECT_TRUE(Get(Child(nested, 2), u"Data").starts_with(u"0x2000"));
    // Only the three members get keys, so C3 does not exist.
    EXPECT_EQ(Child(nested, 3), 0);
    // A grandchild through its own key; a char array's elements in hexadecimal as their item says.
    const int32_t in = Child(nested, 0);
    EXPECT_EQ(Fetch(in, u"0,2"), u"2");
    // nested's HEX radix reaches its grandchildren too: in.a is 7, shown as 0x7.
    EXPECT_EQ(Get(Child(in, 0), u"Data"), u"0x7");
    const int32_t name = Child(in, 1);
    // Page 1 to 3 of the 4-element name array makes keys C1 and C2 only; C0 is never made.
    EXPECT_EQ(Fetch(name, u"1,3"), u"4");
    EXPECT_EQ(Get(Child(name, 1), u"NodeName"), u"[1]");
    EXPECT_EQ(Get(Child(name, 1), u"Data"), u"0x62");
    EXPECT_EQ(Child(name, 0), 0);

    // The pointer to unreadable memory: its target cannot be read. The cycle lists the struct again.
    const int32_t bad = Add({u"bad"});
    // The pointer to unreadable memory still has one child, its target, named "*bad".
    EXPECT_EQ(Fetch(bad, u"0,1"), u"1");
    EXPECT_EQ(Get(Child(bad, 0), u"NodeName"), u"*bad");
    EXPECT_EQ(Get(Child(bad, 0), u"Data"), u"???");
    EXPECT_EQ(Get(Child(bad, 0), u"Editable"), u"false");
    const int32_t cyclic = Add({u"cyclic"});
    // cyclic's next points back at a struct of the same type, so next again has three members.
    // There, s shows -3 in the window's mixed radix, since cyclic has no radix of its own.
    EXPECT_EQ(Fetch(cyclic, u"0,3"), u"3");
    const int32_t next = Child(cyclic, 2);
    EXPECT_EQ(Fetch(next, u"0,3"), u"3");
    EXPECT_EQ(Get(Child(next, 1), u"Data"), u"-3");
    EXPECT_EQ(Get(Child(next, 1), u"Comment"), u"again");

    // The window's radix: every object at once, children too.
    Mi();
    // The log was drained just before, so only this change's commands are counted.
    ASSERT_EQ(Answer(u"KWSETWATCHWINMODE /RADIXHEX"), u"");
    EXPECT_EQ(Mi("-var-set-format").size(), 9u) << "cyclic, its 3 children, next's 3, bad and its child: the others have their own radix";
    EXPECT_EQ(Fetch(next, u"0,3"), u"3");
    EXPECT_EQ(Get(Child(next, 1), u"Data"), u"0xfffd");
    // The new format is set on the existing objects, so the next fetch logs a single -var-
    // command.
    EXPECT_EQ(Mi("-var-").size(), 1u) << "the update only";
}

TEST_F(TargetWatchValues, PagingABigArrayToItsEndKeepsTwoPagesOfKeys) {
    ConnectAtLoop();
    const int32_t big = Add({u"big"});
    // The answer is the child count, 10000, whatever the page.
    EXPECT_EQ(Fetch(big, u"0,100"), u"10000");
    EXPECT_EQ(Fetch(big, u"9900,10000"), u"10000");
    // Both pages' keys are kept (C0 to C99 and C9900 to C9999, 200 sub-keys), with nothing in
    // between.
    EXPECT_EQ(db.GetKeyCount(big), 200);
    EXPECT_NE(Child(big, 99), 0);
    EXPECT_EQ(Child(big, 100), 0);
    EXPECT_EQ(Get(Child(big, 9999), u"NodeName"), u"[9999]");
    EXPECT_EQ(Get(Child(big, 9999), u"Data"), u"42");
    // 10050 lies past the end and is clamped to 10000, so the page 9950 to 9999 is already listed.
    EXPECT_EQ(Fetch(big, u"9950,10050"), u"10000"); // within what is listed: nothing asked of GDB but the update
    const std::vector<std::string> log = Mi("-var-");
    // Two list-children commands in all: one for each page the first time it was listed.
    EXPECT_EQ(std::count_if(log.begin(), log.end(), [](const std::string& line) { return line.find("-var-list-children") != std::string::npos; }), 2);
    ASSERT_EQ(Answer(u"KWSETWATCHWINMODE /HEXINDEXON"), u"");
    // With hex indexes on, element 9999's next fetch writes its symbol as [0x270f].
    EXPECT_EQ(Fetch(Child(big, 9999)), u"0");
    EXPECT_EQ(Get(Child(big, 9999), u"ViewDataSymbol"), u"[0x270f]");

    // A pointer to the array is a pointer: its one child is the array it points at, named as GDB names it.
    const int32_t pointer = Add({u"&big"});
    // The answer 1 is the pointer's single child, the array it points at.
    EXPECT_EQ(Fetch(pointer, u"0,1"), u"1");
    const int32_t target = Child(pointer, 0);
    EXPECT_EQ(Get(target, u"NodeName"), u"*&big");
    EXPECT_EQ(Get(target, u"ViewDataValue"), u"[10000]");
    ASSERT_EQ(Answer(u"KWSETWATCH /SETCOMMENT,/KEYID" + Utf8ToUtf16(std::to_string(target)) + u",the array"), u"");
    // GDB names the target "*&big", but the comment is stored under "*(&big)", with the pointer
    // expression in parentheses.
    EXPECT_EQ(Answer(u"KWSETWATCH /GETCOMMENT"), u"*(&big),the array");
}

TEST_F(TargetWatchValues, ViewOptionsShapeTheSymbolAndValueColumns) {
    ConnectAtLoop();
    const int32_t ticks = Add({u"ticks_ms"}), byte = Add({u"byte"});
    // The options are set after the items are added but before their first fetch, which writes the
    // columns in the new mode.
    for (const char16_t* option : {u"/TYPEON", u"/ADRON", u"/CHAROFF"})
        ASSERT_EQ(Answer(u"KWSETWATCHWINMODE " + std::u16string(option)), u"");
    ASSERT_EQ(Fetch(ticks), u"0");
    ASSERT_EQ(Fetch(byte), u"0");
    EXPECT_TRUE(Get(ticks, u"Address").starts_with(u"0x2000")) << Utf16ToUtf8(Get(ticks, u"Address"));
    // With types and addresses on, the symbol column is the name, the type and "@" followed by the
    // Address value.
    EXPECT_EQ(Get(ticks, u"ViewDataSymbol"), u"ticks_ms volatile unsigned int @" + Get(ticks, u"Address"));
    EXPECT_EQ(Get(ticks, u"Size"), u"4");
    // CHAROFF drops the character from the value column only; Data keeps GDB's text.
    EXPECT_EQ(Get(byte, u"ViewDataValue"), u"65");
    EXPECT_EQ(Get(byte, u"Data"), u"65 'A'");
    // An unknown mode option is refused with code -10.
    EXPECT_EQ(Answer(u"KWSETWATCHWINMODE /NOSUCH").substr(0, 5), u"(-10)");
}

TEST_F(TargetWatchValues, AFunctionsLocalIsUnreadableOffTheStackAndTheInnermostFrameOnIt) {
    ASSERT_EQ(Answer(u"KWTARGETCTRL /Connect,\"" + Utf8ToUtf16(elf) + u"\""), u"");
    StopAt(19); // main's first line: depth is not on the stack
    const int32_t local = Add({u"local", u"SYMBOL", u"", u"depth"});
    EXPECT_EQ(Fetch(local), u"0");
    EXPECT_EQ(Get(local, u"Data"), u"???");
    StopAt(watchprogram::kDepthBodyLine + 1); // depth(3), local = 6
    EXPECT_EQ(Fetch(local), u"0");
    EXPECT_EQ(Get(local, u"Data"), u"6");
    StopAt(watchprogram::kDepthBodyLine + 1); // depth(2) inside depth(3)
    EXPECT_EQ(Fetch(local), u"0");
    // With depth called inside itself, the innermost call's local is read.
    EXPECT_EQ(Get(local, u"Data"), u"4");

    // The local window: the innermost frame's argument, then its local; at most two commands.
    Mi();
    // After the drain, the local window lists the innermost frame's argument n before its local,
    // and answers with its count of top items.
    EXPECT_EQ(Answer(u"KWGETLOCALWIN_DB"), u"2");
    const int32_t info = db.GetKeyId(u"\\DB_View\\Watch\\LocalWin\\LineInfo");
    ASSERT_EQ(db.GetKeyCount(info), 2);
    const int32_t n = db.GetKeyIdByIndex(info, 0), second = db.GetKeyIdByIndex(info, 1);
    EXPECT_EQ(Get(n, u"NodeName"), u"n");
    EXPECT_EQ(Get(n, u"Data"), u"2");
    EXPECT_EQ(Get(n, u"TypeName"), u"int");
    EXPECT_EQ(Get(n, u"Func"), u"depth");
    EXPECT_EQ(Get(second, u"NodeName"), u"local");
    EXPECT_EQ(Get(second, u"Data"), u"4");
    EXPECT_EQ(Fetch(second, u"", u"KWGETLOCALWIN_DB"), u"0");
    // Listing the locals and fetching one took at most two MI commands.
    EXPECT_LE(Mi().size(), 2u);
    // The local window's radix; the next stop in the same function keeps the items' keys.
    ASSERT_EQ(Answer(u"KWSETLOCALWINMODE /RADIXHEX"), u"");
    // The local window's own radix applies to n: 2 is shown as 0x2.
    EXPECT_EQ(Fetch(n, u"", u"KWGETLOCALWIN_DB"), u"0");
    EXPECT_EQ(Get(n, u"Data"), u"0x2");
    // The next stop is the call inside, where n is 1. n's key is reused and its Data rewritten in
    // hex.
    StopAt(watchprogram::kDepthBodyLine + 1);
    EXPECT_EQ(Answer(u"KWGETLOCALWIN_DB"), u"2");
    EXPECT_EQ(db.GetKeyIdByIndex(info, 0), n);
    EXPECT_EQ(Get(n, u"Data"), u"0x1");
}

TEST_F(TargetWatchValues, InspectSetsInEachScopeAndRefusesWhatCannotChange) {
    ASSERT_EQ(Answer(u"KWTARGETCTRL /Connect,\"" + Utf8ToUtf16(elf) + u"\""), u"");
    StopAt(watchprogram::kDepthBodyLine + 1);
    const int32_t s = Add({u"nested.s"});
    ASSERT_EQ(Fetch(s), u"0");
    // The notice below puts "0x" before this answer, so KWCALC answers hex digits without that
    // prefix.
    const std::u16string address = Answer(u"KWCALC &nested.s");
    recorder->records.clear();
    // The item's own object takes the value: its next fetch shows it.
    EXPECT_EQ(Answer(u"KWINSPECT (nested.s)=5,/Set"), u"5");
    // The set wrote through the item's own object, and the next fetch shows 5.
    EXPECT_EQ(Fetch(s), u"0");
    EXPECT_EQ(Get(s, u"Data"), u"5");
    const Lines notices = MemoryNotices(1);
    ASSERT_EQ(notices.size(), 1u);
    // The notice is "0x", the address padded to eight hex digits and the size: a short is 2 bytes.
    // A 5-digit address would get three leading zeros.
    EXPECT_EQ(notices[0], u"0x" + std::u16string(8 - address.size(), u'0') + address + u",2");
    // File and function scope through a temporary object.
    EXPECT_EQ(Answer(u"KWINSPECT (file_static)=77,/Fmain.c,/Set"), u"77");
    EXPECT_EQ(Answer(u"KWINSPECT (file_static),/Fmain.c"), u"77");
    // n is 3 in this frame, so n+8 gives 11, which the local item then shows.
    EXPECT_EQ(Answer(u"KWINSPECT (local)=n+8,depth,/Set"), u"11");
    const int32_t local = Add({u"local", u"SYMBOL", u"", u"depth"});
    EXPECT_EQ(Fetch(local), u"0");
    EXPECT_EQ(Get(local, u"Data"), u"11");
    // Each set scoped by file or function makes a temporary named kwset, two in all. This look
    // also takes their deletes, so the next finds none.
    EXPECT_EQ(Mi("-var-create kwset").size(), 2u);
    EXPECT_EQ(Mi("-var-delete kwset").size(), 0u) << "the log was taken";

    const int32_t nested = Add({u"nested"});
    ASSERT_EQ(Fetch(nested), u"3");
    // Aggregates get the not-changeable message, an unknown name gets GDB's evaluation failure,
    // and an unparenthesized expression gets the general write refusal.
    const std::u16string notEditable = Answer(u"KWINSPECT (nested)=0,/Set");
    EXPECT_TRUE(notEditable.starts_with(u"(-10) This value cannot be changed")) << Utf16ToUtf8(notEditable);
    EXPECT_TRUE(Answer(u"KWINSPECT (big)=0,/Set").starts_with(u"(-10) This value cannot be changed"));
    EXPECT_TRUE(Answer(u"KWINSPECT (nosuch)=0,/Set").starts_with(u"(-10) GDB cannot evaluate")) << Utf16ToUtf8(Answer(u"KWINSPECT (nosuch)=0,/Set"));
    EXPECT_TRUE(Answer(u"KWINSPECT nested.s=1,/Set").starts_with(u"(-10) Write"));

    // While running, every set is refused, and the stop's value stays 5.
    ASSERT_EQ(Answer(u"KWTARGETCTRL /Go"), u"");
    EXPECT_EQ(Answer(u"KWINSPECT (nested.s)=1,/Set"), u"(-10) The target is running; GDB reads and changes values only while it is stopped.");
    ASSERT_EQ(Answer(u"KWTARGETCTRL /Stop"), u"Break by user");
    EXPECT_EQ(Answer(u"KWINSPECT (nested.s)"), u"5");
    // Reading never writes; a set may be spaced as scripts write it.
    EXPECT_TRUE(Answer(u"KWINSPECT (nested.s)=9").starts_with(u"(-10) KWINSPECT without \",/Set\" only reads"));
    EXPECT_EQ(Answer(u"KWINSPECT (nested.s)"), u"5");
    EXPECT_EQ(Answer(u"KWINSPECT (nested.s) = 6 , /Set"), u"6");
    EXPECT_EQ(Answer(u"KWINSPECT (nested.s)"), u"6");
}

TEST_F(TargetWatchValues, WhileRunningCheckedScalarsAreReadLiveAndTheRestKeepTheStopsValues) {
    // An enumeration beside the program's globals, on a line of its own declarations (the lines stay).
    std::string source = watchprogram::Source();
    // The replaced text is 26 characters, the whole of "unsigned char byte = 0x41;". The enum goes
    // on that same line, so the program's line constants still point at the same statements.
    source.replace(source.find("unsigned char byte = 0x41;"), 26, "unsigned char byte = 0x41; enum color { RED, GREEN } col = GREEN;");
    elf = targettest::BuildTiny(folder + "/enum", source.c_str());
    ASSERT_FALSE(elf.empty());
    ConnectAtLoop();
    // The unchecked copy is in HEX so its later text can be compared with KWINSPECT's decimal
    // answer.
    const int32_t live = Add({u"ticks_ms"}), unchecked = Add({u"ticks_ms", u"SYMBOL", u"HEX", u"", u"", 1, false});
    const int32_t nested = Add({u"nested"}), color = Add({u"col"});
    for (const int32_t key : {live, unchecked, nested, color})
        ASSERT_NE(Fetch(key), u"");
    ASSERT_EQ(Get(color, u"Data"), u"GREEN");
    // The unchecked item's stop text, kept to show it is not read while running.
    const std::u16string atStop = Get(unchecked, u"Data");
    ASSERT_EQ(Answer(u"KWTARGETCTRL /Go"), u"");
    Mi();
    // One batch is the fetches between CACHEON and CACHEOFF: nested asks for its three members,
    // and the scalars have no children.
    const auto batch = [&] {
        ASSERT_EQ(Answer(u"KWRAMMON /CACHEON"), u"");
        for (const int32_t key : {live, unchecked, nested, color})
            ASSERT_EQ(Fetch(key, key == nested ? u"0,3" : u""), key == nested ? u"3" : u"0");
        ASSERT_EQ(Answer(u"KWRAMMON /CACHEOFF"), u"");
    };
    batch();
    const std::u16string first = Get(live, u"Data");
    // ticks_ms has 100 ms to grow between the two batches.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    batch();
    // Only the checked scalar is read live and its value grows. The unchecked item, the struct and
    // the enum keep the stop's text with Live "false".
    EXPECT_EQ(Get(live, u"Live"), u"true");
    EXPECT_NE(Get(live, u"Data"), first);
    EXPECT_GT(std::stoull(Utf16ToUtf8(Get(live, u"Data"))), std::stoull(Utf16ToUtf8(first)));
    EXPECT_EQ(Get(unchecked, u"Live"), u"false");
    EXPECT_EQ(Get(unchecked, u"Data"), atStop);
    EXPECT_EQ(Get(nested, u"Live"), u"false");
    EXPECT_EQ(Get(nested, u"Data"), u"Struct");
    EXPECT_EQ(Get(color, u"Live"), u"false") << "its bytes would show a number where the stop showed a name";
    EXPECT_EQ(Get(color, u"Data"), u"GREEN");
    // No MI line was logged since the drain after Go.
    EXPECT_TRUE(Mi().empty()) << "GDB is not asked while the program runs";

    ASSERT_EQ(Answer(u"KWTARGETCTRL /Stop"), u"Break by user");
    // After the stop, the next fetch clears Live and reads through GDB again.
    ASSERT_EQ(Fetch(unchecked), u"0");
    EXPECT_EQ(Get(unchecked, u"Live"), u"");
    EXPECT_NE(Get(unchecked, u"Data"), atStop);
    // The hex Data, parsed as base 16, equals KWINSPECT's decimal answer for ticks_ms.
    EXPECT_EQ(Answer(u"KWINSPECT (ticks_ms)"), Utf8ToUtf16(std::to_string(std::stoull(Utf16ToUtf8(Get(unchecked, u"Data")), nullptr, 16))));
}

TEST_F(TargetWatchValues, OnlyWhatLiesAtAFixedPlaceIsReadLiveNeverAStackSlot) {
    ASSERT_EQ(Answer(u"KWTARGETCTRL /Connect,\"" + Utf8ToUtf16(elf) + u"\""), u"");
    const std::u16string ticks = Answer(u"KWCALC &ticks_ms");
    StopAt(watchprogram::kDepthBodyLine + 1); // depth(3): local = 6, in a frame gone once the program runs on
    const struct {
        Item item;
        bool live;
    } cases[] = {
        {{u"local"}, false}, // no function named: the current frame's, whose slot other frames reuse
        {{u"big[n]"}, false}, // a global, but where depends on the frame
        {{u"ticks_ms"}, true},
        {{u"file_static", u"SYMBOL", u"", u"", u"main.c"}, true},
        {{ticks, u"DWORD"}, true},
    };
    // Each item's key and its Data at the stop, in case order.
    std::vector<std::pair<int32_t, std::u16string>> atStop;
    for (const auto& test : cases) {
        const int32_t key = Add(test.item);
        ASSERT_EQ(Fetch(key), u"0") << Utf16ToUtf8(test.item.name);
        atStop.emplace_back(key, Get(key, u"Data"));
    }
    EXPECT_EQ(atStop[0].second, u"6");
    ASSERT_EQ(Answer(u"KWTARGETCTRL /Go"), u"");
    // The program runs on for 100 ms before the running fetches.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ASSERT_EQ(Answer(u"KWRAMMON /CACHEON"), u"");
    for (const auto& [key, data] : atStop)
        ASSERT_EQ(Fetch(key), u"0");
    ASSERT_EQ(Answer(u"KWRAMMON /CACHEOFF"), u"");
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(Utf16ToUtf8(cases[i].item.name));
        const auto& [key, data] = atStop[i];
        // Live items get an Address; the others have none and keep the stop's Data.
        EXPECT_EQ(Get(key, u"Live"), cases[i].live ? u"true" : u"false");
        EXPECT_EQ(Get(key, u"Address").empty(), !cases[i].live);
        if (!cases[i].live)
            EXPECT_EQ(Get(key, u"Data"), data) << "the last stop's value";
    }
    ASSERT_EQ(Answer(u"KWTARGETCTRL /Stop"), u"Break by user");
}

TEST_F(TargetWatchValues, AFetchWhileTheBatchsUpdateIsAwaitedShowsWhatTheUpdateBrings) {
    ConnectAtLoop();
    const int32_t first = Add({u"ticks_ms"}), second = Add({u"ticks_ms", u"SYMBOL", u"HEX"});
    ASSERT_EQ(Fetch(first), u"0");
    ASSERT_EQ(Fetch(second), u"0");
    const std::u16string atFirstStop = Get(second, u"Data");
    ASSERT_EQ(Answer(u"KWTARGETCTRL /Go"), u"");
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ASSERT_EQ(Answer(u"KWTARGETCTRL /Stop"), u"Break by user");
    // The current value of ticks_ms, in decimal, after the stop.
    const std::u16string now = Answer(u"KWINSPECT (ticks_ms)");

    // A change of memory is told while the batch's first fetch waits for its update; a viewer refreshes
    // as it is told, inside that wait.
    bool outerFetching = false, nested = false;
    std::u16string nestedAnswer;
    // When a memory notice comes during the outer fetch, the handler fetches the HEX item once, in
    // a batch of its own. Notices at any other time are passed over.
    recorder->OnRequest(u"KWNotifyChangeMem", [&](const char16_t*, CKWStr&) {
        if (outerFetching && !nested) {
            nested = true;
            EXPECT_EQ(Answer(u"KWRAMMON /CACHEON"), u"");
            nestedAnswer = Fetch(second);
            EXPECT_EQ(Answer(u"KWRAMMON /CACHEOFF"), u"");
        }
        return 0;
    });
    // This set comes before the outer fetch begins, so its notice finds outerFetching false and is
    // passed over.
    ASSERT_EQ(Answer(u"KWINSPECT (nested.in.a)=8,/Set"), u"8");
    Mi();
    ASSERT_EQ(Answer(u"KWRAMMON /CACHEON"), u"");
    outerFetching = true;
    // The notice that starts the nested fetch has to arrive while this fetch waits for its update,
    // or the assertion below fails.
    ASSERT_EQ(Fetch(first), u"0");
    outerFetching = false;
    ASSERT_TRUE(nested) << "the notice came before the batch: nothing was nested";
    EXPECT_EQ(nestedAnswer, u"0");
    ASSERT_EQ(Answer(u"KWRAMMON /CACHEOFF"), u"");
    // The outer and nested fetches together logged one -var-update.
    EXPECT_EQ(Mi("-var-update").size(), 1u) << "one update for the batch, nested fetches and all";
    EXPECT_EQ(Get(first, u"Data"), now);
    EXPECT_NE(Get(second, u"Data"), atFirstStop);
    // second now shows the stop's value in hex: its Data, parsed as base 16, equals the decimal
    // answer.
    EXPECT_EQ(std::stoull(Utf16ToUtf8(Get(second, u"Data")), nullptr, 16), std::stoull(Utf16ToUtf8(now)));
}

TEST_F(TargetWatchValues, AStepCostsOneUpdateWhateverTheNumberOfItems) {
    ASSERT_EQ(Answer(u"KWTARGETCTRL /Connect,\"" + Utf8ToUtf16(elf) + u"\""), u"");
    StopAt(19); // main's first line, with lines to step over after it
    const char16_t* names[] = {u"ticks_ms", u"nested", u"fval", u"byte", u"cyclic", u"bad"};
    std::vector<int32_t> keys;
    // Two rounds: 4 items, then 20 more for 24.
    for (const std::size_t count : {std::size_t(4), std::size_t(24)}) {
        SCOPED_TRACE(count);
        // The index modulo six picks the next name, so the seventh item is ticks_ms again.
        while (keys.size() < count)
            keys.push_back(Add({names[keys.size() % std::size(names)]}));
        // The first batch makes the objects for any new items before the step.
        ASSERT_EQ(Answer(u"KWRAMMON /CACHEON"), u"");
        for (const int32_t key : keys)
            ASSERT_NE(Fetch(key), u"");
        ASSERT_EQ(Answer(u"KWRAMMON /CACHEOFF"), u"");
        ASSERT_EQ(Answer(u"KWTARGETCTRL /StepOver"), u"Step break");
        // Drained so only the fetches after the step are counted.
        Mi();
        ASSERT_EQ(Answer(u"KWRAMMON /CACHEON"), u"");
        for (const int32_t key : keys)
            ASSERT_NE(Fetch(key), u"");
        ASSERT_EQ(Answer(u"KWRAMMON /CACHEOFF"), u"");
        const std::vector<std::string> log = Mi();
        // After the step, all items (4 or 24) take a single MI command, which updates every object
        // with its values.
        ASSERT_EQ(log.size(), 1u);
        EXPECT_NE(log[0].find("-var-update --all-values *"), std::string::npos) << log[0];
    }
    // Outside a batch each fetch brings the objects up to date itself.
    ASSERT_NE(Fetch(keys[0]), u"");
    ASSERT_NE(Fetch(keys[1]), u"");
    // Outside a batch, two fetches log two updates.
    EXPECT_EQ(Mi("-var-update").size(), 2u);
}

TEST_F(TargetWatchValues, ObjectsAreMadeAnewAfterSymCacheClearALoadAndAGoneKey) {
    ConnectAtLoop();
    const int32_t nested = Add({u"nested"}), byte = Add({u"byte"});
    ASSERT_EQ(Fetch(nested, u"0,3"), u"3");
    ASSERT_EQ(Fetch(byte), u"0");
    Mi();
    // Clearing the symbol cache deletes the two node objects; GDB's -var-delete takes nested's
    // children with their parent.
    ASSERT_EQ(Answer(u"KWCACHECLEAR /SYM"), u"");
    EXPECT_EQ(NodeObjectsDeleted(), 2u);
    ASSERT_EQ(Fetch(Child(nested, 1)), u"0"); // a child: its parent made again, its page listed again
    EXPECT_EQ(Get(Child(nested, 1), u"Data"), u"-3");
    // Only the parent is made with a floating create; its children come back by listing.
    EXPECT_EQ(NodeObjectsMade(), 1u);

    // A key that is gone takes its object with it at the next update.
    db.DeleteKey(nested);
    ASSERT_EQ(Fetch(byte), u"0");
    // Fetching byte runs the update that drops the object of the deleted nested key.
    EXPECT_EQ(NodeObjectsDeleted(), 1u);

    // Another program at the same names: the objects read its values.
    std::string source = watchprogram::Source();
    // The replacement puts a 64-byte array on a line of its own before byte, and gives byte the
    // value 0x42.
    source.replace(source.find("unsigned char byte = 0x41;"), 26, "unsigned char pad[64] = {1};\nunsigned char byte = 0x42;");
    const std::string other = targettest::BuildTiny(folder + "/other", source.c_str());
    ASSERT_FALSE(other.empty());
    // The load deletes byte's object, the only node object left.
    ASSERT_EQ(Answer(u"KWTARGETCTRL /Load,/File,\"" + Utf8ToUtf16(other) + u"\""), u"");
    EXPECT_EQ(NodeObjectsDeleted(), 1u);
    ASSERT_EQ(Fetch(byte), u"0");
    // byte reads the new program's 0x42, written as 66 'B'.
    EXPECT_EQ(Get(byte, u"Data"), u"66 'B'");
    EXPECT_EQ(NodeObjectsMade(), 1u);
}

TEST_F(TargetWatchValues, FetchesRefuseWhatTheyCannotRead) {
    const int32_t ticks = Add({u"ticks_ms"});
    // Before connecting, a fetch is refused with code -10.
    EXPECT_EQ(Fetch(ticks), u"(-10) No target is connected.");
    EXPECT_TRUE(Answer(u"KWGETWATCHWIN_DB /KEYID999999").starts_with(u"(-10) There is no watch or local item"));
    // A key given without /KEYID is refused as no item.
    EXPECT_TRUE(Answer(u"KWGETWATCHWIN_DB 12").starts_with(u"(-10) There is no watch or local item"));
    // The reversed range is refused even before connecting, so the range is checked ahead of the
    // connection.
    EXPECT_TRUE(Fetch(ticks, u"5,2").starts_with(u"(-10) The children are asked for"));
    ConnectAtLoop();
    // A key id that is no node of the window's list is refused, and nothing is written into the key.
    const int32_t local = db.GetKeyId(u"\\DB_View\\Watch\\LocalWin\\LineInfo\\Item0", true);
    // A local window item and an item of the kept watch list, created by path and given a name and
    // kind.
    const int32_t kept = db.GetKeyId(u"\\DB_Dft\\Watch\\DebugSetting\\WatchList\\Item0", true);
    for (const int32_t key : {local, kept}) {
        db.SetValue(key, u"NodeName", u"ticks_ms");
        db.SetValue(key, u"Type", u"SYMBOL");
    }
    EXPECT_EQ(Fetch(ticks), u"0");
    // The local item fetches through the local window's command.
    EXPECT_EQ(Fetch(local, u"", u"KWGETLOCALWIN_DB"), u"0");
    const struct {
        int32_t key;
        const char16_t* command;
    } foreign[] = {
        {db.GetKeyId(u"\\DB_Customize\\WindowToolBar", true), u"KWGETWATCHWIN_DB"},
        {kept, u"KWGETWATCHWIN_DB"},
        {db.GetKeyId(u"\\DB_View\\Watch\\WatchWin\\LineInfo"), u"KWGETWATCHWIN_DB"},
        {local, u"KWGETWATCHWIN_DB"},
        {Add({u"nested"}), u"KWGETLOCALWIN_DB"},
    };
    // The watch command is tried on a toolbar key, the kept list's item, the LineInfo list key
    // itself and a local item; the local command is tried on a watch item.
    for (const auto& test : foreign) {
        SCOPED_TRACE(Utf16ToUtf8(db.GetFullKeyName(test.key).Text()) + " " + Utf16ToUtf8(test.command));
        // Data and the sub-key count are recorded before each refusal and compared after it, so a
        // refused fetch must write nothing.
        db.SetValue(test.key, u"Data", u"as it was");
        const int32_t subKeys = db.GetKeyCount(test.key);
        EXPECT_TRUE(Fetch(test.key, u"0,3", test.command).starts_with(u"(-10) There is no watch or local item"));
        EXPECT_EQ(Get(test.key, u"Data"), u"as it was");
        EXPECT_EQ(db.GetKeyCount(test.key), subKeys);
    }
    ASSERT_EQ(Answer(u"KWTARGETCTRL /Go"), u"");
    // While running, the local window is refused with the same message KWINSPECT gives.
    EXPECT_EQ(Answer(u"KWGETLOCALWIN_DB"), u"(-10) The target is running; GDB reads and changes values only while it is stopped.");
    ASSERT_EQ(Answer(u"KWTARGETCTRL /Stop"), u"Break by user");
}

} // namespace
