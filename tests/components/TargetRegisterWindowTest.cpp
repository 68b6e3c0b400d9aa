// The register window's lines from the target component: each register's content with the columns
// asked for, the flags' line, the columns switched by keyword; a register write told to the window;
// bad input refused with nothing changed; and "name = value" typed in the command window on the board.
#include "components/target/memory/RegisterRows.h"

#include "TargetFixture.h"

#include "cmdwin/CommandProcessor.h"
#include "services/KWStrDic.h"
#include "support/RecordingCmdWin.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

using kwtarget::KWRegisterCells;
using kwtarget::KWRegisterColumns;

TEST(RegisterRows, ContentHoldsTheColumnsAskedForAndMarksWhatCouldNotBeRead) {
    const KWRegisterColumns none, all{true, true, true}, memoryOnly{false, true, false};
    const struct {
        kwtarget::KWRegisterValue value;
        KWRegisterColumns columns;
        KWRegisterCells cells;
        const char16_t* content;
    } cases[] = {
        {{"r0", 0x1F}, none, {0x12345678, "main+4"}, u"r0|0000001F|||"},
        {{"pc", 0x7C}, all, {0x4B02B580, "main+4"}, u"pc|0000007C|124|4B02B580|main+4"},
        {{"r1", 0xFFFFFFFF}, all, {std::nullopt, ""}, u"r1|FFFFFFFF|4294967295|????????|"},
        {{"sp", 0x2000FFE8}, memoryOnly, {0x0000FFF0, "total+8"}, u"sp|2000FFE8||0000FFF0|"},
        {{"lr", std::nullopt}, all, {}, u"lr|????????|||"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(Utf16ToUtf8(test.content));
        EXPECT_EQ(kwtarget::RegisterContent(test.value, test.columns, test.cells), test.content);
    }
    EXPECT_EQ(kwtarget::FlagsContent(0xA1000000), u"FLAGS|N-C--|||");
    EXPECT_EQ(kwtarget::FlagsContent(std::nullopt), u"FLAGS|?????|||");
}

TEST(RegisterRows, TheSymbolIsWhatGdbNamesBetweenAngleBrackets) {
    const struct {
        const char* value; // "-data-evaluate-expression (void*)<address>"'s value
        const char* symbol;
    } cases[] = {
        {"0x7c <main+4>", "main+4"},
        {"0x20000000 <total>", "total"},
        {"0x2000ffe8", ""},
        {"0x0", ""},
        {"0x8 <std::vector<int>::size() const+2>", "std::vector<int>::size() const+2"},
        {"", ""},
    };
    for (const auto& test : cases)
        EXPECT_EQ(kwtarget::SymbolIn(test.value), test.symbol) << test.value;
}

} // namespace

// On the board, stopped at main's first line.
namespace {

using projecttest::Lines;
using targettest::TargetFixture;

class TargetRegisterWindow : public TargetFixture {
protected:
    void SetUp() override {
        TargetFixture::SetUp();
        ASSERT_TRUE(recorder->Subscribe(u"KWNotifyChangeReg"));
        ASSERT_EQ(Create(u"Regs").code, 0); // the window's lines go under the current project
        ASSERT_EQ(Run((u"KWProject /Trust," + Folder()).c_str()).code, 0);
    }
    // The window's lines as "<Type> <Index> <Content>", Count first.
    Lines WindowLines() const {
        const int32_t info = db.GetKeyId(u"\\DB_View\\Regs\\RegWin\\LineInfo");
        if (info == 0)
            return {};
        Lines lines{u"Count " + db.GetStr(info, u"Count").Text()};
        std::vector<std::u16string> types, indexes;
        for (int32_t i = 0; i < db.GetValueCount(info); ++i) {
            const std::u16string name = db.GetValueNameByIndex(info, i).Text(), value = db.GetStrByIndex(info, i).Text();
            if (name == u"Type")
                types.push_back(value);
            else if (name == u"Index")
                indexes.push_back(value);
            else if (name == u"Content")
                lines.push_back(types.back() + u" " + indexes.back() + u" " + value);
        }
        return lines;
    }
    // The column of a line's content ("|" between them).
    static std::u16string Column(const std::u16string& line, int column) {
        std::size_t start = line.find(u' ', line.find(u' ') + 1) + 1;
        for (int i = 0; i < column; ++i)
            start = line.find(u'|', start) + 1;
        return line.substr(start, line.find(u'|', start) - start);
    }
    Lines ChangeNotices() {
        QCoreApplication::processEvents();
        return Sent(u"KWNotifyChangeReg");
    }
};

TEST_F(TargetRegisterWindow, LinesAfterAStopHoldTheRegistersAndTheColumnsAskedFor) {
    ConnectAtMain();
    ASSERT_EQ(Answer(u"KWGETREGWIN_DB"), u"");
    Lines lines = WindowLines();
    ASSERT_EQ(lines.size(), 19u); // Count, r0-r12, sp, lr, pc, xpsr, FLAGS
    EXPECT_EQ(lines[0], u"Count 18");
    const char* names[] = {"r0", "r1", "r2", "r3", "r4", "r5", "r6", "r7", "r8", "r9", "r10", "r11", "r12", "sp", "lr", "pc", "xpsr"};
    for (std::size_t i = 0; i < std::size(names); ++i) {
        const std::u16string name = Utf8ToUtf16(names[i]);
        EXPECT_EQ(lines[i + 1], u"Reg " + name + u" " + name + u"|" + Answer(u"KWCPUREG " + name) + u"|||");
    }
    EXPECT_EQ(lines[18], u"Flags FLAGS FLAGS|" + Answer(u"KWCPUREG PSWFLAGS") + u"|||");

    for (const char16_t* column : {u"DECDISP", u"memdisp", u"SymDisp"})
        ASSERT_EQ(Answer(u"KWSETREGWINMODE " + std::u16string(column) + u",On"), u"");
    ASSERT_EQ(Answer(u"KWCPUREG r1,0xF0000000"), u""); // points where nothing can be read
    ASSERT_EQ(Answer(u"KWGETREGWIN_DB"), u"");
    lines = WindowLines();
    ASSERT_EQ(lines.size(), 19u);
    for (std::size_t i = 1; i < 18; ++i) {
        SCOPED_TRACE(Utf16ToUtf8(lines[i]));
        const std::u16string value = Column(lines[i], 1);
        EXPECT_EQ(Column(lines[i], 2), Utf8ToUtf16(std::to_string(std::stoul(Utf16ToUtf8(value), nullptr, 16))));
    }
    EXPECT_EQ(Column(lines[2], 3), u"????????"); // r1
    const std::u16string& sp = lines[14];
    EXPECT_EQ(Column(sp, 3), Answer(u"KWMemRead " + Column(sp, 1) + u",4"));
    const std::u16string& pc = lines[16];
    EXPECT_TRUE(Column(pc, 4).starts_with(u"main")) << Utf16ToUtf8(pc);
    EXPECT_EQ(lines[18], u"Flags FLAGS FLAGS|" + Answer(u"KWCPUREG PSWFLAGS") + u"|||");

    ASSERT_EQ(Answer(u"KWSETREGWINMODE MEMDISP,OFF"), u"");
    ASSERT_EQ(Answer(u"KWGETREGWIN_DB"), u"");
    EXPECT_EQ(Column(WindowLines()[2], 3), u"");
    EXPECT_EQ(Column(WindowLines()[2], 2), u"4026531840");
}

// Counted in the MI log that KW_TARGET_MI_LOG names: one request for the values, and with columns one
// read and one symbol a register.
TEST_F(TargetRegisterWindow, ARefreshAsksGdbForTheValuesOnceAndForTheColumnsInOneBatch) {
    QTemporaryDir logFolder;
    const std::string log = logFolder.path().toStdString() + "/mi.log";
    struct LogGuard {
        explicit LogGuard(const std::string& file) { qputenv("KW_TARGET_MI_LOG", QByteArray::fromStdString(file)); }
        ~LogGuard() { qunsetenv("KW_TARGET_MI_LOG"); }
    } guard(log);
    ConnectAtMain();
    ASSERT_EQ(Answer(u"KWGETREGWIN_DB"), u""); // the names, once for the session
    if (!std::ifstream(log).good())
        GTEST_SKIP() << "the session keeps no MI log";
    // The MI commands a fetch sends, by name.
    const auto commandsOfAFetch = [&] {
        const std::uintmax_t before = std::filesystem::file_size(log);
        EXPECT_EQ(Answer(u"KWGETREGWIN_DB"), u"");
        std::ifstream file(log);
        file.seekg(std::streamoff(before));
        Lines commands;
        for (std::string line; std::getline(file, line);) {
            const std::size_t start = line.find_first_not_of("0123456789"); // a token, if the log keeps it
            commands.push_back(Utf8ToUtf16(line.substr(start, line.find(' ') - start)));
        }
        return commands;
    };
    EXPECT_EQ(commandsOfAFetch(), Lines{u"-data-list-register-values"});
    ASSERT_EQ(Answer(u"KWSETREGWINMODE MEMDISP,ON"), u"");
    ASSERT_EQ(Answer(u"KWSETREGWINMODE SYMDISP,ON"), u"");
    const Lines columns = commandsOfAFetch();
    ASSERT_EQ(columns.size(), 1u + 2u * 17u);
    EXPECT_EQ(columns.front(), u"-data-list-register-values");
    EXPECT_EQ(std::count(columns.begin(), columns.end(), u"-data-read-memory-bytes"), 17);
    EXPECT_EQ(std::count(columns.begin(), columns.end(), u"-data-evaluate-expression"), 17);
}

TEST_F(TargetRegisterWindow, EveryRegisterWriteIsToldAndBadInputChangesNothing) {
    ConnectAtMain();
    ASSERT_EQ(Answer(u"KWCPUREG R1,7"), u"");
    ASSERT_EQ(Answer(u"KWCPUREG PSWFLAGS,Z"), u"");
    Within(2000, [&] { return Sent(u"KWNotifyChangeReg").size() >= 2; });
    EXPECT_EQ(ChangeNotices(), (Lines{u"r1", u"xpsr"}));
    recorder->records.clear();

    ASSERT_EQ(Answer(u"KWGETREGWIN_DB"), u"");
    const Lines before = WindowLines();
    const struct {
        const char16_t* line;
        const char16_t* answer; // the start of the English message
    } cases[] = {
        {u"KWSETREGWINMODE HEXDISP,ON", u"(-10) Unknown register window column (DECDISP, MEMDISP or SYMDISP): HEXDISP"},
        {u"KWSETREGWINMODE DECDISP,YES", u"(-10) A column is shown with ON and hidden with OFF, not: YES"},
        {u"KWSETREGWINMODE DECDISP", u"(-10) An argument is missing"},
        {u"KWSETREGWINMODE", u"(-10) An argument is missing"},
        {u"KWCPUREG r99,1", u"(-10) Unknown register: r99"},
        {u"KWCPUREG r1,1+", u"(-10) "},
        {u"KWCPUREG PSWFLAGS,NT", u"(-10) Unknown flag letters"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(Utf16ToUtf8(test.line));
        const std::u16string answer = Answer(test.line);
        EXPECT_TRUE(answer.starts_with(test.answer)) << Utf16ToUtf8(answer);
        EXPECT_GT(answer.size(), 6u); // a reason, never an empty text
    }
    ASSERT_EQ(Answer(u"KWGETREGWIN_DB"), u"");
    EXPECT_EQ(WindowLines(), before); // the same values, the same columns
    EXPECT_TRUE(ChangeNotices().empty());

    ASSERT_EQ(Run(u"KWTARGETCTRL /Go").code, 0);
    for (const char16_t* line : {u"KWGETREGWIN_DB", u"KWCPUREG r1,5", u"KWCPUREG PSWFLAGS,N"}) {
        SCOPED_TRACE(Utf16ToUtf8(line));
        EXPECT_EQ(Answer(line), u"(-10) The target is running.");
    }
    EXPECT_EQ(Answer(u"KWSETREGWINMODE DECDISP,ON"), u""); // kept for the next stop
    ASSERT_EQ(Run(u"KWTARGETCTRL /Stop").code, 0);
    EXPECT_TRUE(ChangeNotices().empty()); // nothing was written
    ASSERT_EQ(Answer(u"KWGETREGWIN_DB"), u"");
    EXPECT_EQ(Column(WindowLines()[2], 2), Utf8ToUtf16(std::to_string(std::stoul(Utf16ToUtf8(Answer(u"KWCPUREG r1")), nullptr, 16))));
    ASSERT_EQ(Run(u"KWTARGETCTRL /Disconnect").code, 0);
    EXPECT_EQ(Answer(u"KWGETREGWIN_DB"), u"(-10) No target is connected.");
}

// "name = value" typed in the command window writes the register or the flag; other names stay variables.
TEST_F(TargetRegisterWindow, RegistersAndFlagsAreAssignedInTheCommandWindow) {
    CRecordingCmdWin window;
    CCommandProcessor processor(nullptr);
    processor.SetCtrl(&window);
    const auto variable = [&](const char16_t* name) { return processor.Variables().Value(name).value_or(CKWStr()).Text(); };
    window.SetInputText(CKWStr(u"r0 = 7"));
    ASSERT_EQ(processor.TypeLine(), 0); // not connected: a variable
    window.Take();
    EXPECT_EQ(variable(u"r0"), u"00000007");

    ConnectAtMain();
    ASSERT_EQ(Answer(u"KWCPUREG PSWFLAGS,"), u"");
    ASSERT_EQ(Answer(u"KWCPUREG r0,0"), u"");
    const CKWStr valueError = CKWStrDic::Instance().Translate(u"Input_Value_Error");
    const struct {
        const char16_t* typed;
        int32_t code;
        const char16_t* r0;    // KWCPUREG r0 after
        const char16_t* flags; // KWCPUREG PSWFLAGS after
    } cases[] = {
        {u"r0 = 1234", 0, u"00001234", u"-----"},
        {u"Z = 1", 0, u"00001234", u"-Z---"},
        {u"Z = 0", 0, u"00001234", u"-----"},
        {u"R0=1F", 0, u"0000001F", u"-----"},
        {u"N = 1", 0, u"0000001F", u"N----"},
        {u"C = 1", 0, u"0000001F", u"N-C--"},
        {u"N = 0", 0, u"0000001F", u"--C--"},
        {u"Q = 1", 0, u"0000001F", u"--C-Q"}, // the flag: the studio does not quit
        {u"n = 5", 0, u"0000001F", u"--C-Q"}, // lower case: a variable
        {u"c = 0", 0, u"0000001F", u"--C-Q"},
        {u"r0 = nosuch", -10, u"0000001F", u"--C-Q"},
        {u"r0 = 1+", -10, u"0000001F", u"--C-Q"},
        {u"C = 2", -10, u"0000001F", u"--C-Q"}, // refused before the component is asked
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(Utf16ToUtf8(test.typed));
        window.SetInputText(CKWStr(test.typed));
        EXPECT_EQ(processor.TypeLine(), test.code);
        const Lines pane = window.Take();
        if (test.code < 0) { // the reason under the line
            ASSERT_GE(pane.size(), 2u);
            EXPECT_GT(pane[1].size(), 4u);
            EXPECT_EQ(pane[1] == u"L " + valueError.Text(), test.typed[0] == u'C');
        }
        EXPECT_EQ(Answer(u"KWCPUREG r0"), test.r0);
        EXPECT_EQ(Answer(u"KWCPUREG PSWFLAGS"), test.flags);
    }
    EXPECT_EQ(variable(u"n"), u"00000005");
    EXPECT_EQ(variable(u"c"), u"00000000");

    // While the program runs the names are known all the same (learned again here), and a write is
    // refused with the component's reason.
    ASSERT_EQ(Answer(u"KWTARGETCTRL /Go"), u"");
    processor.ModeChanged();
    for (const char16_t* typed : {u"r0 = 1", u"Z = 1"}) {
        SCOPED_TRACE(Utf16ToUtf8(typed));
        window.SetInputText(CKWStr(typed));
        EXPECT_EQ(processor.TypeLine(), -10);
        EXPECT_EQ(window.Take(), (Lines{u"T >" + std::u16string(typed), u"L The target is running."}));
    }
    EXPECT_EQ(variable(u"Z"), u"");
}

} // namespace
