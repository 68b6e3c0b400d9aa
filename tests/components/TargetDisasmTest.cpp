// The disassembly's rows: what the program's ELF file tells (code sections, functions, data inside
// code), how GDB's answer becomes rows (a real session's answer, literal pools as .word), the texts of
// an instruction; then on the board: the A rows of a program walked down and up page by page equal
// objdump's, the source and function rows, the places a fetch starts from, the cache and what empties
// it, the MI commands a page costs, KWDISASMSTR and the search.
#include "components/target/disasm/DisasmCache.h"
#include "components/target/disasm/DisasmRows.h"
#include "components/target/disasm/ProgramMap.h"

#include "ObjdumpRows.h"
#include "TargetFixture.h"

#include "project/KWFileEncodings.h"
#include "services/KWInstallFolder.h"
#include "services/KWMessagePump.h"
#include "services/KWStrDic.h"

#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <regex>

namespace {

using namespace kwtarget;
using projecttest::Lines;
using targettest::TargetFixture;
using namespace disasmtest;

// The answer of a real session to "-data-disassemble --opcodes bytes --source -s 0x94 -e 0xa4" on the
// tiny program: the end of main with its literal pool (two words GDB takes for four instructions),
// the lines after main without code, and Reset_Handler's start.
constexpr char kMainEndAnswer[] =
    R"mi(^done,asm_insns=[src_and_asm_line={line="18",file="main.c",fullname="/t/main.c",line_asm_insn=[)mi"
    R"mi({address="0x00000094",func-name="main",offset="28",opcodes="f9 e7",inst="b.n\t0x8a <main+18>"},)mi"
    R"mi({address="0x00000096",func-name="main",offset="30",opcodes="00 bf",inst="nop"},)mi"
    R"mi({address="0x00000098",func-name="main",offset="32",opcodes="00 00",inst="movs\tr0, r0"},)mi"
    R"mi({address="0x0000009a",func-name="main",offset="34",opcodes="00 20",inst="movs\tr0, #0"},)mi"
    R"mi({address="0x0000009c",func-name="main",offset="36",opcodes="10 00",inst="movs\tr0, r2"},)mi"
    R"mi({address="0x0000009e",func-name="main",offset="38",opcodes="00 20",inst="movs\tr0, #0"}]},)mi"
    R"mi(src_and_asm_line={line="19",file="main.c",fullname="/t/main.c",line_asm_insn=[]},)mi"
    R"mi(src_and_asm_line={line="22",file="main.c",fullname="/t/main.c",line_asm_insn=[]},)mi"
    R"mi(src_and_asm_line={line="23",file="main.c",fullname="/t/main.c",line_asm_insn=[)mi"
    R"mi({address="0x000000a0",func-name="Reset_Handler",offset="0",opcodes="80 b5",inst="push\t{r7, lr}"},)mi"
    R"mi({address="0x000000a2",func-name="Reset_Handler",offset="2",opcodes="82 b0",inst="sub\tsp, #8"}]}])mi";

// The answer to the same from 0x82, inside main's bl: GDB decodes from there, out of step.
constexpr char kInsideAnswer[] =
    R"mi(^done,asm_insns=[src_and_asm_line={line="16",file="main.c",fullname="/t/main.c",line_asm_insn=[)mi"
    R"mi({address="0x00000082",func-name="main",offset="10",opcodes="e9 ff 03 46",inst="vrsubhn.i64\td20, <illegal reg q4.5>, <illegal reg q1.5>"},)mi"
    R"mi({address="0x00000086",func-name="main",offset="14",opcodes="04 4a",inst="ldr\tr2, [pc, #16]\t@ (0x98 <main+32>)"}]}])mi";

kwmi::Value ResultsOf(const std::string& line) {
    const auto record = kwmi::ParseLine(line);
    EXPECT_TRUE(record) << line;
    return record ? record->results : kwmi::Value{};
}

class DisasmProgram : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        folder = new QTemporaryDir;
        elf = targettest::BuildTiny(folder->path().toStdString() + "/tiny");
    }
    static void TearDownTestSuite() {
        delete folder;
        folder = nullptr;
    }
    static inline QTemporaryDir* folder = nullptr;
    static inline std::string elf;
};

TEST_F(DisasmProgram, TheElfFileTellsCodeFunctionsAndDataInsideCode) {
    ASSERT_FALSE(elf.empty());
    const KWProgramMap map = KWProgramMap::FromFile(elf);
    ASSERT_EQ(map.Sections().size(), 1u); // .text; .data is not executable
    EXPECT_EQ(map.Lowest(), 0u);
    EXPECT_EQ(map.TotalRows(), map.Sections()[0].size / 2);
    const struct {
        uint32_t address;
        const char* function; // starting there
        bool data;
        uint64_t stretchStart, stretchEnd;
    } cases[] = {
        {0x00, nullptr, true, 0x00, 0x40},  // the vector table
        {0x3C, nullptr, true, 0x00, 0x40},
        {0x40, "twice", false, 0x40, 0x98},
        {0x78, "main", false, 0x40, 0x98},  // the Thumb bit of the symbol cleared
        {0x98, nullptr, true, 0x98, 0xA0},  // main's literal pool
        {0x9E, nullptr, true, 0x98, 0xA0},
        {0xA0, "Reset_Handler", false, 0xA0, 0xCC},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.address);
        const std::string* function = map.FunctionAt(test.address);
        EXPECT_EQ(function != nullptr ? *function : "(none)", test.function != nullptr ? test.function : "(none)");
        EXPECT_EQ(map.IsData(test.address), test.data);
        EXPECT_EQ(map.StretchStart(test.address), test.stretchStart);
        EXPECT_EQ(map.StretchEnd(test.address), test.stretchEnd);
    }
    EXPECT_EQ(map.BoundaryAtOrBelow(0x8A), 0x78u);
    EXPECT_EQ(map.BoundaryWithin(0x79, 0xA0), 0x98u);
    EXPECT_FALSE(map.BoundaryWithin(0x79, 0x98));
    // Data sections count as data where their mapping symbols say so, though no code lies there.
    EXPECT_TRUE(map.IsData(0x20000000) && map.SectionOf(0x20000000) == nullptr);
    EXPECT_EQ(map.StretchStart(0x20000004), 0x20000000u);
    EXPECT_FALSE(map.IsData(0x30000000));
    EXPECT_TRUE(KWProgramMap::FromImage("not an ELF file").Empty());
}

TEST_F(DisasmProgram, GdbsAnswerBecomesRowsWithLiteralPoolsAsWords) {
    ASSERT_FALSE(elf.empty());
    const KWProgramMap map = KWProgramMap::FromFile(elf);
    const std::optional<KWDisassembly> answer = UnitsOf(ResultsOf(kMainEndAnswer), 0x94, map);
    ASSERT_TRUE(answer);
    EXPECT_FALSE(answer->restart);
    std::vector<std::u16string> rows;
    for (const KWAsmUnit& unit : answer->units)
        rows.push_back(RowsOf(unit, map.FunctionAt(unit.address), nullptr).back().content);
    EXPECT_EQ(rows, (std::vector<std::u16string>{u"|00000094|F9E7|b.n     0x8a <main+18>", u"|00000096|00BF|nop",
                                                 u"|00000098|00000020|.word   0x20000000", u"|0000009C|10000020|.word   0x20000010",
                                                 u"|000000A0|80B5|push    {r7, lr}", u"|000000A2|82B0|sub     sp, #8"}));
    // The source line: the answer's first group may have begun before it; Reset_Handler's began there.
    EXPECT_EQ(answer->units[0].lineStart, KWLineStart::Unknown);
    EXPECT_EQ(answer->units[1].lineStart, KWLineStart::No);
    EXPECT_EQ(answer->units[4].lineStart, KWLineStart::Yes);
    EXPECT_EQ(answer->units[4].line, 23);
    EXPECT_EQ(answer->units[4].file, "/t/main.c");

    // A unit's rows in order: its function, its source line, then the instruction.
    const std::u16string line = u"void\tReset_Handler(void) {";
    const std::vector<KWDisasmRow> unitRows = RowsOf(answer->units[4], map.FunctionAt(0xA0), &line);
    ASSERT_EQ(unitRows.size(), 3u);
    EXPECT_EQ(unitRows[0].type, u'L');
    EXPECT_EQ(unitRows[0].content, u"|Reset_Handler:");
    EXPECT_EQ(unitRows[0].sub, 0);
    EXPECT_EQ(unitRows[1].content, u"|23: void    Reset_Handler(void) {");
    EXPECT_EQ(unitRows[1].sub, 1);
    EXPECT_EQ(unitRows[2].sub, -1);

    // Decoded from inside an instruction, GDB's rows are out of step: nothing marks them, which is why
    // the walk never starts where no unit is known to begin.
    const std::optional<KWDisassembly> inside = UnitsOf(ResultsOf(kInsideAnswer), 0x82, map);
    ASSERT_TRUE(inside);
    EXPECT_EQ(inside->units.front().length, 4u);
    EXPECT_FALSE(UnitsOf(ResultsOf(R"(^done,asm_insns=[{address="0x94",opcodes="zz",inst="nop"}])"), 0x94, map));
    EXPECT_FALSE(UnitsOf(ResultsOf("^done"), 0x94, map));
}

// GDB's answer to any range: "nop" at every half-word, without source lines; the requests counted.
struct NopDisassembler {
    int requests = 0;
    std::optional<kwmi::Value> operator()(uint64_t start, uint64_t end, std::u16string&) {
        ++requests;
        std::string line = "^done,asm_insns=[";
        char insn[96];
        for (uint64_t a = start; a < end; a += 2) {
            std::snprintf(insn, sizeof insn, R"(%s{address="0x%08llx",opcodes="00 bf",inst="nop"})", a == start ? "" : ",",
                          static_cast<unsigned long long>(a));
            line += insn;
        }
        return ResultsOf(line + "]");
    }
};

// A walk through all the code keeps no more units than the bound (and the newest decode), and the page
// fetched last stays: fetching it again asks GDB nothing.
TEST_F(DisasmProgram, TheCacheKeepsABoundedNumberOfUnitsAndTheLastPage) {
    ASSERT_FALSE(elf.empty());
    constexpr std::size_t kBound = 16;
    CDisasmCache cache(kBound);
    cache.SetProgram(elf);
    cache.ShowSource(false);
    NopDisassembler gdb;
    const KWDisassembler ask = [&gdb](uint64_t start, uint64_t end, std::u16string& why) { return gdb(start, end, why); };
    std::u16string why;
    const auto page = cache.Rows({0x78, u'A', -1}, 5, false, ask, nullptr, why);
    ASSERT_TRUE(page) << Utf16ToUtf8(why);
    std::vector<uint32_t> visited;
    const uint64_t end = cache.Map().Sections()[0].End() - 1;
    ASSERT_TRUE(cache.Walk(0, end, false, 16, ask, [&](const KWAsmUnit& unit) {
        visited.push_back(unit.address);
        return true;
    }, why)) << Utf16ToUtf8(why);
    ASSERT_FALSE(visited.empty());
    EXPECT_EQ(visited.front(), 0u);
    EXPECT_TRUE(std::is_sorted(visited.begin(), visited.end()) && std::adjacent_find(visited.begin(), visited.end()) == visited.end());
    EXPECT_GE(visited.back() + 2, end);
    EXPECT_GT(visited.size(), 3 * kBound);
    EXPECT_LE(cache.Size(), kBound + 16);
    gdb.requests = 0;
    const auto again = cache.Rows({0x78, u'A', -1}, 5, false, ask, nullptr, why);
    ASSERT_TRUE(again);
    EXPECT_EQ(gdb.requests, 0);
    EXPECT_EQ(again->back().content, page->back().content);
}

// Which row a name picks among an address's rows.
TEST(DisasmRows, ANameNamesTheRowOfItsTypeAndNumberElseTheFirstOfItsTypeElseTheFirstRow) {
    const std::vector<KWDisasmRow> full{{u'L', 0x40, 0, u"|f:"}, {u'S', 0x40, 1, u"|3: x"}, {u'A', 0x40, -1, u"|..."}};
    const std::vector<KWDisasmRow> line{{u'S', 0x40, 0, u"|3: x"}, {u'A', 0x40, -1, u"|..."}};
    const std::vector<KWDisasmRow> alone{{u'A', 0x40, -1, u"|..."}};
    const struct {
        const std::vector<KWDisasmRow>* rows;
        char16_t type;
        int sub;
        std::size_t named;
    } cases[] = {
        {&full, 0, -1, 0},    {&full, u'L', -1, 0}, {&full, u'S', -1, 1}, {&full, u'A', -1, 2},
        {&full, u'L', 0, 0},  {&full, u'S', 1, 1},  {&full, u'S', 0, 1}, // no S row #0: the S row
        {&full, u'L', 1, 0},                                             // no L row #1: the L row
        {&full, u'A', 7, 2},  {&line, u'L', -1, 0}, {&line, u'L', 0, 0}, // no L row: the first row
        {&line, u'S', 0, 0},  {&line, u'S', 1, 0},  {&alone, u'S', 0, 0}, {&alone, u'A', -1, 0},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(testing::Message() << test.rows->size() << " rows, " << char(test.type) << "#" << test.sub);
        EXPECT_EQ(NamedRow(*test.rows, test.type, test.sub), test.named);
    }
}

TEST(DisasmRows, InstructionTextsAsRowsShowThem) {
    const struct {
        const char* gdb;
        const char16_t* shown;
        const char16_t* withoutSymbols;
    } cases[] = {
        {"bl\t0x56 <add>", u"bl      0x56 <add>", u"bl      0x56"},
        {"ldr\tr2, [pc, #16]\t@ (0x98 <main+32>)", u"ldr     r2, [pc, #16] @ (0x98 <main+32>)", u"ldr     r2, [pc, #16] @ (0x98)"},
        {"nop", u"nop", u"nop"},
        {"vrsubhn.i64\td20, d1", u"vrsubhn.i64 d20, d1", u"vrsubhn.i64 d20, d1"},
        {"push\t{r7, lr}", u"push    {r7, lr}", u"push    {r7, lr}"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.gdb);
        EXPECT_EQ(InstructionText(test.gdb), test.shown);
        EXPECT_EQ(WithoutSymbols(InstructionText(test.gdb)), test.withoutSymbols);
    }
    EXPECT_EQ(DataText({0x00, 0x00, 0x01, 0x20}), u".word   0x20010000");
    EXPECT_EQ(DataText({0x34, 0x12}), u".short  0x1234");
    EXPECT_EQ(DataText({0xAB}), u".byte   0xab");
    EXPECT_EQ(CodeBytes({0x00, 0xF0, 0x08, 0xF8}), u"00F008F8");
    EXPECT_EQ(ExpandTabs(u"\tx = 1;\t// y"), u"    x = 1;  // y");
}

} // namespace

// On the board: the component's commands, GDB's MI commands counted in the log.
namespace {

struct Row {
    std::u16string type, index, sub, content;
};

class TargetDisasm : public TargetFixture {
protected:
    void SetUp() override {
        TargetFixture::SetUp();
        kwfileencode::RegisterCallbacks(); // the source lines' texts, as the studio offers them
        miLog = std::make_unique<targettest::CMiLog>(folder + "/mi.log");
    }
    void TearDown() override {
        miLog.reset();
        TargetFixture::TearDown();
    }
    // The rows a fetch delivered to key (the window's, or TempAsm's); the answer's code in code.
    std::vector<Row> Fetch(const std::u16string& line, int32_t* code = nullptr, const char16_t* key = nullptr) {
        const KWRunResult answer = Run(line.c_str());
        if (code != nullptr)
            *code = answer.code;
        else
            EXPECT_EQ(answer.code, 0) << Utf16ToUtf8(line) << ": " << Utf16ToUtf8(answer.text);
        const int32_t info = LineInfo(key);
        std::vector<Row> rows;
        std::size_t types = 0, indexes = 0, subs = 0, contents = 0;
        for (int32_t i = 0; i < db.GetValueCount(info); ++i) {
            const std::u16string name = db.GetValueNameByIndex(info, i).Text();
            const std::u16string value = db.GetStrByIndex(info, i).Text();
            std::size_t* n = name == u"Type" ? &types : name == u"Index" ? &indexes : name == u"SubIndex" ? &subs : name == u"Content" ? &contents : nullptr;
            if (n == nullptr)
                continue;
            if (*n >= rows.size())
                rows.resize(*n + 1);
            Row& row = rows[(*n)++];
            (name == u"Type" ? row.type : name == u"Index" ? row.index : name == u"SubIndex" ? row.sub : row.content) = value;
        }
        if (answer.code == 0) {
            EXPECT_EQ(db.GetStr(info, u"Count").Text(), Utf8ToUtf16(std::to_string(rows.size())));
            // The scale's start: no row of the code lies before it (a page of what lies below the code,
            // a vector table, may).
            const std::u16string first = db.GetStr(info, u"First").Text();
            EXPECT_EQ(first.size(), 8u);
            for (const Row& row : rows)
                if (row.type == u"A" && row.index < u"00400000" && !rows.empty() && rows.front().index >= first)
                    EXPECT_LE(first, row.index);
        }
        return rows;
    }
    int32_t LineInfo(const char16_t* key) {
        if (key != nullptr)
            return db.GetKeyIdByName(db.GetKeyIdByName(db.Root(KWRoot::View), key), u"LineInfo");
        const int32_t project = db.ProjectTop(u"GetCurrentDBViewTop", 0);
        const int32_t top = project != 0 ? project : db.Root(KWRoot::View);
        return db.GetKeyIdByName(db.GetKeyIdByName(top, u"DisasmWin"), u"LineInfo");
    }
    // The MI commands sent since the last call that hold text.
    Lines MiSent(const std::string& text) {
        Lines lines;
        for (const std::string& line : miLog->Take(text))
            lines.push_back(Utf8ToUtf16(line));
        return lines;
    }
    // The bytes a "-data-disassemble ... -s <a> -e <b>" command covers.
    static uint64_t Covered(const std::u16string& command) {
        const std::string text = Utf16ToUtf8(command);
        const std::size_t s = text.find("-s "), e = text.find("-e ");
        return std::stoull(text.substr(e + 3), nullptr, 16) - std::stoull(text.substr(s + 3), nullptr, 16);
    }
    std::u16string Address(const char16_t* symbol) {
        const std::u16string value = Answer(std::u16string(u"KWCALC ") + symbol);
        EXPECT_EQ(value.size(), 8u) << Utf16ToUtf8(value);
        return value;
    }
    // "%08X" as GDB writes it: lower case, no leading zeros.
    static std::u16string GdbHex(const std::u16string& hex) {
        char text[16];
        std::snprintf(text, sizeof text, "%llx", std::stoull(Utf16ToUtf8(hex), nullptr, 16));
        return Utf8ToUtf16(text);
    }
    static std::u16string Translated(const char16_t* name) { return std::u16string(CKWStrDic::Instance().Translate(name).View()); }
    static std::u16string Place(const Row& row) { return row.index + u"/" + row.type + (row.sub.empty() ? u"" : u"#" + row.sub); }
    static std::u16string Hex(uint64_t value) {
        char text[16];
        std::snprintf(text, sizeof text, "%08llX", static_cast<unsigned long long>(value));
        return Utf8ToUtf16(text);
    }

    std::unique_ptr<targettest::CMiLog> miLog;
};

// The whole code of a program paged down from its start and, with the cache emptied, up from its end:
// both give objdump's instructions and literal pools, row for row.
TEST_F(TargetDisasm, PagedDownAndUpTheRowsAreObjdumps) {
    const std::string sample = BuildSample(folder + "/sample");
    for (const std::string& program : {sample, elf}) {
        SCOPED_TRACE(program);
        ASSERT_FALSE(program.empty());
        ASSERT_EQ(Connect(program).code, 0);
        const std::vector<AsmLine> expected = Objdump(program);
        ASSERT_GT(expected.size(), 50u);
        constexpr int kPage = 17;
        std::vector<Row> down = Fetch(u"KWGetDisasm_DB " + Hex(expected.front().address) + u"," + Utf8ToUtf16(std::to_string(kPage)));
        for (std::size_t got = down.size(); got == kPage && down.size() < 4096;) {
            std::vector<Row> page = Fetch(u"KWGetDisasm_DB " + Place(down.back()) + u"," + Utf8ToUtf16(std::to_string(kPage + 1)));
            ASSERT_FALSE(page.empty());
            EXPECT_EQ(page.front().content, down.back().content); // the named row comes first
            down.insert(down.end(), page.begin() + 1, page.end());
            got = page.size() - 1;
        }
        ASSERT_EQ(Answer(u"KWCACHECLEAR /DISASM"), u"");
        std::vector<Row> up = Fetch(u"KWGetDisasm_DB " + Place(down.back()) + u"," + Utf8ToUtf16(std::to_string(kPage)) + u",/prev");
        for (std::size_t got = up.size(); got == kPage && up.size() < 4096;) {
            std::vector<Row> page = Fetch(u"KWGetDisasm_DB " + Place(up.front()) + u"," + Utf8ToUtf16(std::to_string(kPage + 1)) + u",/prev");
            ASSERT_FALSE(page.empty());
            EXPECT_EQ(page.back().content, up.front().content); // the named row comes last
            up.insert(up.begin(), page.begin(), page.end() - 1);
            got = page.size() - 1;
        }
        std::vector<AsmLine> downRows, upRows;
        for (const Row& row : down)
            if (row.type == u"A")
                downRows.push_back(FromContent(row.content));
        for (const Row& row : up)
            if (row.type == u"A")
                upRows.push_back(FromContent(row.content));
        EXPECT_EQ(downRows, expected);
        EXPECT_EQ(upRows, expected);
        ASSERT_EQ(Run(u"KWTARGETCTRL /Disconnect").code, 0);
    }
}

TEST_F(TargetDisasm, SourceAndFunctionRowsComeBeforeTheirInstruction) {
    ConnectAtMain();
    const std::u16string main = Address(u"main");
    const std::vector<Row> rows = Fetch(u"KWGetDisasm_DB " + main + u",6");
    ASSERT_EQ(rows.size(), 6u);
    const std::vector<std::u16string> types{u"L", u"S", u"A", u"A", u"S", u"A"};
    const std::vector<std::u16string> subs{u"0", u"1", u"", u"", u"0", u""};
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(rows[i].type, types[i]);
        EXPECT_EQ(rows[i].sub, subs[i]);
        EXPECT_EQ(rows[i].index.size(), 8u);
    }
    EXPECT_EQ(rows[0].index, main);
    EXPECT_EQ(rows[0].content, u"|main:");
    EXPECT_EQ(rows[1].content, u"|15: int main(void) {");
    EXPECT_EQ(FromContent(rows[2].content).text, "push {r7, lr}");
    EXPECT_EQ(rows[4].content, u"|16:     total = add(1, 2);");

    // A fetch names its first row: a type, a number, or the address alone (its first row).
    const struct {
        std::u16string place;
        std::u16string first; // type and number of the first row delivered
    } places[] = {
        {main, u"L0"},           {main + u"/S", u"S1"},         {main + u"/A", u"A"},
        {main + u"/L#0", u"L0"}, {u"0x" + main + u"/s#1", u"S1"}, {rows[4].index, u"S0"},
        {main + u"/S#0", u"S1"}, {main + u"/L#1", u"L0"}, {rows[4].index + u"/L", u"S0"}, // no such row: of the type, else the first
    };
    for (const auto& test : places) {
        SCOPED_TRACE(Utf16ToUtf8(test.place));
        const std::vector<Row> fetched = Fetch(u"KWGetDisasm_DB " + test.place + u",2");
        ASSERT_EQ(fetched.size(), 2u);
        EXPECT_EQ(fetched[0].type + fetched[0].sub, test.first);
    }
    // Backwards the named row comes last; without source only A rows.
    const std::vector<Row> back = Fetch(u"KWGetDisasm_DB " + main + u"/A,3,/prev");
    ASSERT_EQ(back.size(), 3u);
    EXPECT_EQ(back[0].type + back[1].type + back[2].type, u"LSA");
    ASSERT_EQ(Answer(u"KWSETDISASMMODE LABLESRCDISP,OFF"), u"");
    const std::vector<Row> plain = Fetch(u"KWGetDisasm_DB " + main + u",3");
    ASSERT_EQ(plain.size(), 3u);
    EXPECT_EQ(plain[0].type + plain[1].type + plain[2].type, u"AAA");
    EXPECT_EQ(plain[0].index, main);
    ASSERT_EQ(Answer(u"KWSETDISASMMODE LABLESRCDISP,ON"), u"");
    EXPECT_EQ(Fetch(u"KWGetDisasm_DB " + main + u",1")[0].type, u"L");
}

TEST_F(TargetDisasm, FetchesStartWhereAnInstructionBeginsAndCostOnlyTheirRows) {
    ConnectAtMain();
    ASSERT_EQ(Answer(u"KWSETDISASMMODE LABLESRCDISP,OFF"), u"");
    const std::u16string main = Address(u"main");
    MiSent("");
    // A page from a function's start reads 4 bytes a row.
    const std::vector<Row> rows = Fetch(u"KWGetDisasm_DB " + main + u",10");
    Lines sent = MiSent("-data-disassemble");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(Covered(sent[0]), 40u);
    // main's bl is 32-bit: from its second half-word the rows start with it, read from the cache.
    const Row bl = rows[4];
    ASSERT_EQ(Utf16ToUtf8(bl.content).find("|bl "), 18u) << Utf16ToUtf8(bl.content);
    const std::u16string inside = Hex(std::stoull(Utf16ToUtf8(bl.index), nullptr, 16) + 2);
    EXPECT_EQ(Fetch(u"KWGetDisasm_DB " + inside + u",2")[0].content, bl.content);
    EXPECT_EQ(MiSent("-data-disassemble"), Lines{});
    // With the cache emptied, the same is read from main's start, the nearest place known.
    ASSERT_EQ(Answer(u"KWCACHECLEAR /DISASM"), u"");
    EXPECT_EQ(Fetch(u"KWGetDisasm_DB " + inside + u",2")[0].content, bl.content);
    sent = MiSent("-data-disassemble");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_NE(sent[0].find(u"-s 0x" + GdbHex(main) + u" "), std::u16string::npos) << Utf16ToUtf8(sent[0]);

    // A step leaves the code as it was: the page shown costs no disassembly; /KEYID fills TempAsm only.
    Fetch(u"KWGetDisasm_DB " + main + u",10");
    MiSent("");
    ASSERT_EQ(Run(u"KWTARGETCTRL /StepOver").code, 0);
    Run(u"KWTARGETCTRL /Wait,10000");
    EXPECT_EQ(Fetch(u"KWGetDisasm_DB " + main + u",10")[0].index, main);
    const std::vector<Row> temp = Fetch(u"KWGetDisasm_DB " + rows[2].index + u",2,/prev,/KEYID", nullptr, u"TempAsm");
    ASSERT_EQ(temp.size(), 2u);
    EXPECT_EQ(temp[0].index, rows[1].index);
    EXPECT_EQ(Fetch(u"KWGetDisasm_DB " + main + u",10", nullptr).size(), 10u); // the window's key kept its own
    EXPECT_EQ(MiSent("-data-disassemble"), Lines{});
}

TEST_F(TargetDisasm, WritesEmptyTheCacheAndARunningTargetAnswersOnlyFromIt) {
    ConnectAtMain();
    ASSERT_EQ(Answer(u"KWSETDISASMMODE LABLESRCDISP,OFF"), u"");
    const std::u16string main = Address(u"main");
    const std::u16string second = Fetch(u"KWGetDisasm_DB " + main + u",3")[1].index; // add r7, sp, #0
    ASSERT_EQ(Answer(u"E 0x" + second + u",0x2A,0x20"), u"");
    const std::vector<Row> changed = Fetch(u"KWGetDisasm_DB " + main + u",3");
    EXPECT_EQ(FromContent(changed[1].content), (AsmLine{uint32_t(std::stoul(Utf16ToUtf8(second), nullptr, 16)), "2A20", "movs r0, #42"}));

    const std::u16string reset = Address(u"Reset_Handler");
    ASSERT_EQ(Answer(u"KWTARGETCTRL /Go"), u"");
    EXPECT_EQ(Fetch(u"KWGetDisasm_DB " + main + u",3").size(), 3u); // the cache answers
    int32_t code = 0;
    Fetch(u"KWGetDisasm_DB " + reset + u",3", &code);
    EXPECT_EQ(code, -10);
    EXPECT_NE(Run((u"KWGetDisasm_DB " + reset + u",3").c_str()).text.find(u"running"), std::u16string::npos);
    ASSERT_EQ(Run(u"KWTARGETCTRL /Stop").code, 0);
}

TEST_F(TargetDisasm, InstructionTextAndNextAddress) {
    ConnectAtMain();
    const std::u16string main = Address(u"main");
    const uint64_t address = std::stoull(Utf16ToUtf8(main), nullptr, 16) + 8; // main's bl to add
    const std::u16string bl = Hex(address);
    const std::u16string add = GdbHex(Address(u"add"));
    const struct {
        std::u16string line;
        std::u16string answer;
    } cases[] = {
        {u"KWDISASMSTR 0x" + bl + u",/CODE,/NOSYMSEARCH", bl + u",FFF7E9FF bl      0x" + add + u" <add>"},
        {u"KWDISASMSTR 0x" + bl + u",/CODE,/NOSYMSEARCH,/NOSYMBOL", bl + u",FFF7E9FF bl      0x" + add},
        {u"KWDISASMSTR 0x" + bl + u",/Next,/CODE,/NOSYMSEARCH,/NOSYMBOL", bl + u"," + Hex(address + 4)},
        {u"KWDISASMSTR main,/Next", main + u"," + Hex(address - 6)},
        // An address inside an instruction means that instruction.
        {u"KWDISASMSTR 0x" + Hex(address + 2) + u",/CODE,/NOSYMSEARCH,/NOSYMBOL", bl + u",FFF7E9FF bl      0x" + add},
        {u"KWDISASMSTR 0x" + Hex(address + 3) + u",/Next,/CODE", bl + u"," + Hex(address + 4)},
        {u"KWDISASMSTR main+1,/NOSYMBOL", main + u",80B5 push    {r7, lr}"},
        {u"KWDISASMSTR 0x" + bl + u",/Bogus", u"(-10) "},
        {u"KWDISASMSTR nowhere_at_all", u"(-10) "},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(Utf16ToUtf8(test.line));
        const std::u16string answer = Answer(test.line);
        if (test.answer.starts_with(u"(-10)"))
            EXPECT_TRUE(answer.starts_with(test.answer) && answer.size() > 6) << Utf16ToUtf8(answer);
        else
            EXPECT_EQ(answer, test.answer);
    }
}

TEST_F(TargetDisasm, SearchFindsTheFirstRowEitherWayAndTellsTheEnd) {
    ConnectAtMain();
    const std::u16string main = Address(u"main"), reset = Address(u"Reset_Handler");
    const std::u16string twice = Address(u"twice");
    const std::u16string end = Hex(std::stoull(Utf16ToUtf8(reset), nullptr, 16) + 0x30);
    const std::u16string finished = Translated(u"Search_Finished");
    const struct {
        std::u16string line;
        std::u16string answer;
    } cases[] = {
        {u"KWSEARCHDISASM " + twice + u"," + end + u",\"bl \"", Hex(std::stoull(Utf16ToUtf8(twice), nullptr, 16) + 0x22)}, // add's bl twice
        {u"KWSEARCHDISASM " + twice + u"," + end + u",\"bl \",/Up", Hex(std::stoull(Utf16ToUtf8(reset), nullptr, 16) + 0x20)}, // Reset_Handler's bl main
        {u"KWSEARCHDISASM " + main + u"," + end + u",\"PUSH\"", main},
        {u"KWSEARCHDISASM " + main + u"," + end + u",\"PUSH\",/MatchCase", u"(-10) " + finished},
        {u"KWSEARCHDISASM " + main + u"," + end + u",\".word   0x20000010\"", Hex(std::stoull(Utf16ToUtf8(main), nullptr, 16) + 0x24)},
        {u"KWSEARCHDISASM " + main + u"," + end + u",\"no such text\"", u"(-10) " + finished},
        // The text searched is "<bytes> <instruction>": the rows' column marks are not in it.
        {u"KWSEARCHDISASM " + main + u"," + end + u",\"|\"", u"(-10) " + finished},
        {u"KWSEARCHDISASM " + main + u"," + end + u",\"80B5|push\"", u"(-10) " + finished},
        {u"KWSEARCHDISASM " + main + u"," + end + u",\"80b5 push\"", main},
        {u"KWSEARCHDISASM " + end + u"," + main + u",\"bl\"", u"(-10) " + Translated(u"Search_region_is_incorrect")},
        {u"KWSEARCHDISASM nowhere_at_all," + main + u",\"bl\"", u"(-10) " + Translated(u"Search_region_is_incorrect")},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(Utf16ToUtf8(test.line));
        EXPECT_EQ(Answer(test.line), test.answer);
    }
    // Blanks are compared as one, as a user types them; a search that starts one byte past a row goes
    // on after it (the window's "find next").
    EXPECT_EQ(Answer(u"KWSEARCHDISASM " + main + u"," + end + u",\"push {r7, lr}\""), main);
    const std::u16string pastMain = Hex(std::stoull(Utf16ToUtf8(main), nullptr, 16) + 1);
    EXPECT_NE(Answer(u"KWSEARCHDISASM " + pastMain + u"," + end + u",\"push {r7, lr}\""), main);
    Answer(u"KWSEARCHDISASM " + main + u"," + end + u",\"PUSH\"");
    const int32_t hit = db.GetKeyIdByName(db.Root(KWRoot::View), u"SearchAsm");
    EXPECT_EQ(db.GetStr(hit, u"Address").Text(), main);
    EXPECT_EQ(db.GetStr(hit, u"Content").Text(), u"|" + main + u"|80B5|push    {r7, lr}");
    EXPECT_EQ(Answer(u"KWGETBIOSPROGRESS"), u"0,0,0"); // no search runs any more
    // A search that finds nothing leaves no earlier hit behind.
    EXPECT_EQ(Answer(u"KWSEARCHDISASM " + main + u"," + end + u",\"no such text\""), u"(-10) " + finished);
    EXPECT_EQ(db.GetStr(hit, u"Address").Text(), u"");
    EXPECT_EQ(db.GetStr(hit, u"Content").Text(), u"");

    // The search covers the program's code within the range: a range without code is done at once.
    MiSent("");
    EXPECT_EQ(Answer(u"KWSEARCHDISASM 20000000,203FFFFF,\"nosuch\""), u"(-10) " + finished);
    EXPECT_EQ(MiSent("-data-disassemble"), Lines{});
    EXPECT_EQ(Answer(u"KWSEARCHDISASM 0," + end + u",\"bl \""), Hex(std::stoull(Utf16ToUtf8(twice), nullptr, 16) + 0x22));
}

// Esc while the search waits for GDB, or the progress dialog's cancel, ends it with the search's own
// reason; the session goes on.
TEST_F(TargetDisasm, ACancelledSearchSaysSo) {
    ConnectAtMain();
    const std::u16string cancelled = u"(-10) " + Translated(u"Disasm_Search_Cancelled");
    const struct {
        const char* how;
        std::function<void()> cancel;
    } cases[] = {
        {"Esc", [] { CKWMessagePump::Instance().EscPressed(); }},
        {"KWGETBIOSPROGRESS /CANCEL", [this] { EXPECT_EQ(Run(u"KWGETBIOSPROGRESS /CANCEL").code, 0); }},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.how);
        ASSERT_EQ(Answer(u"KWCACHECLEAR /DISASM"), u""); // the search must ask GDB, and is cancelled meanwhile
        QTimer poll; // cancels once the search runs
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (Answer(u"KWGETBIOSPROGRESS") != u"0,0,0") {
                test.cancel();
                poll.stop();
            }
        });
        poll.start(0);
        EXPECT_EQ(Answer(u"KWSEARCHDISASM 0,FFFFFFFF,\"no such text\""), cancelled);
        EXPECT_FALSE(poll.isActive());
        poll.stop();
        EXPECT_EQ(Answer(u"KWGETBIOSPROGRESS"), u"0,0,0");
        EXPECT_EQ(Answer(u"KWDISASMSTR main,/NOSYMBOL"), Address(u"main") + u",80B5 push    {r7, lr}");
    }
}

// The rows of code and data do not depend on where the code was first read: data sections marked so
// are words, and a function read first from a place without source lines (the vector table's end)
// still shows its source.
TEST_F(TargetDisasm, RowsDoNotDependOnWhereTheCodeWasFirstRead) {
    const std::string sample = BuildSample(folder + "/sample");
    ASSERT_FALSE(sample.empty());
    ASSERT_EQ(Connect(sample).code, 0);
    const KWProgramMap map = KWProgramMap::FromFile(sample);
    ASSERT_FALSE(map.Empty());
    const uint64_t code = map.Lowest();
    const uint64_t constants = (map.Sections().back().End() + 3) & ~uint64_t(3); // .rodata after the code
    ASSERT_GT(code, 0u);                                                        // the vector table before it
    for (const uint64_t data : {uint64_t(0), code - 4, constants}) {
        SCOPED_TRACE(data);
        EXPECT_TRUE(map.IsData(data));
        const std::vector<Row> rows = Fetch(u"KWGetDisasm_DB " + Hex(data) + u",1");
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_TRUE(std::regex_match(Utf16ToUtf8(rows[0].content), std::regex(R"(\|[0-9A-F]{8}\|[0-9A-F]{8}\|\.word   0x[0-9a-f]{8})")))
            << Utf16ToUtf8(rows[0].content);
    }
    ASSERT_EQ(Answer(u"KWCACHECLEAR /DISASM"), u"");
    const std::vector<Row> fresh = Fetch(u"KWGetDisasm_DB " + Hex(code) + u",9");
    ASSERT_EQ(fresh.size(), 9u);
    EXPECT_EQ(fresh[0].type + fresh[1].type, u"LS");
    for (const std::u16string& first : {Hex(code - 2) + u",3", Hex(code - 4) + u",12"}) {
        SCOPED_TRACE(Utf16ToUtf8(first));
        ASSERT_EQ(Answer(u"KWCACHECLEAR /DISASM"), u"");
        Fetch(u"KWGetDisasm_DB " + first);
        const std::vector<Row> later = Fetch(u"KWGetDisasm_DB " + Hex(code) + u",9");
        ASSERT_EQ(later.size(), fresh.size());
        for (std::size_t i = 0; i < fresh.size(); ++i)
            EXPECT_EQ(Place(later[i]) + u" " + later[i].content, Place(fresh[i]) + u" " + fresh[i].content);
    }
}

} // namespace
