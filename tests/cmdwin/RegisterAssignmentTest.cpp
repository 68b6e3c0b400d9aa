// "name = value" in the command window with a recorder standing in for the debugger: a register or a
// flag letter of the connected target is written through KWCPUREG, any other name stays a variable; the
// names are asked only while connected and once a phase; a refusal prints the debugger's reason.
#include "support/HostFixture.h"
#include "support/RecordingCmdWin.h"

#include "cmdwin/CommandProcessor.h"
#include "core/KWUnicode.h"
#include "services/KWHostSock.h"
#include "services/KWStrDic.h"

namespace {

using Lines = std::vector<std::u16string>;

class RegisterAssignment : public HostFixture {
protected:
    std::vector<const char16_t*> RecordedCommands() const override { return {u"KWGETBIOSSTATUS", u"KWCPUREG", u"KWCALC"}; }
    void SetUp() override {
        HostFixture::SetUp();
        recorder->Answer(u"KWCALC", 0, u"00000007");
        recorder->OnRequest(u"KWGETBIOSSTATUS", [this](const char16_t*, CKWStr& result) {
            result = mode;
            return 0;
        });
        // The debugger of a board with r0, r1, sp, pc and xpsr, the flags N and C set.
        recorder->OnRequest(u"KWCPUREG", [this](const char16_t* arguments, CKWStr& result) {
            const std::u16string_view asked(arguments);
            if (asked == u"/REGLIST")
                result = u"r0,r1,sp,pc,xpsr";
            else if (asked == u"/SUPPORTFLAGS")
                result = u"NZCVQ";
            else if (asked == u"PSWFLAGS")
                result = u"N-C--";
            else if (refusal) {
                result = u"The target is running.";
                return -10;
            }
            return 0;
        });
        processor = std::make_unique<CCommandProcessor>(nullptr);
        processor->SetCtrl(&window);
    }
    void TearDown() override {
        processor.reset();
        HostFixture::TearDown();
    }
    int32_t Type(const char16_t* text) {
        window.SetInputText(CKWStr(text));
        return processor->TypeLine();
    }
    // The requests of command since the last call, all forgotten.
    Lines Sent(const char16_t* command) {
        Lines lines;
        for (const auto& record : recorder->records)
            if (record.command == command)
                lines.push_back(record.arguments);
        return lines;
    }
    std::u16string Variable(const char16_t* name) const { return processor->Variables().Value(name).value_or(CKWStr()).Text(); }

    CKWStr mode = u"DESIGN";
    bool refusal = false;
    CRecordingCmdWin window;
    std::unique_ptr<CCommandProcessor> processor;
};

TEST_F(RegisterAssignment, RegistersAndFlagsOfTheConnectedTargetAreWrittenOtherNamesStayVariables) {
    mode = u"DEBUG";
    const struct {
        const char16_t* typed;
        int32_t code;
        Lines written; // what KWCPUREG was sent
    } cases[] = {
        {u"R1 = 7", 0, {u"R1,7"}},
        {u"sp=20000100", 0, {u"sp,20000100"}},
        {u"pc = main + 4", 0, {u"pc,main + 4"}},
        {u"Z = 1", 0, {u"PSWFLAGS", u"PSWFLAGS,NZC"}},
        {u"N = 0", 0, {u"PSWFLAGS", u"PSWFLAGS,C"}},
        {u"C = 1", 0, {u"PSWFLAGS", u"PSWFLAGS,NC"}},
        {u"Q = 1", 0, {u"PSWFLAGS", u"PSWFLAGS,NCQ"}}, // the flag, not the statement Q
        {u"c = 0", 0, {}},     // flags are upper case: macros' short names stay variables
        {u"n = 5", 0, {}},
        {u"x = 7", 0, {}},     // a variable
        {u"T = 1", 0, {}},     // no flag of this target
        {u"r12 = 1", 0, {}},   // no register of this target
        {u"V = 2", -10, {}},   // a flag is 0 or 1
        {u"V = 01", -10, {}},
        {u"r1 =", -3784, {}},  // nothing to write
        {u"r0 = 1,2", -10, {}}, // the debugger would write 1 and drop the rest
        {u"r0 = 1 , 2", -10, {}},
        {u"r0 = max(1,2)", 0, {u"r0,max(1,2)"}},
        {u"r0 = \"1,2\"", 0, {u"r0,\"1,2\""}},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(Utf16ToUtf8(test.typed));
        recorder->records.clear();
        EXPECT_EQ(Type(test.typed), test.code);
        Lines written = Sent(u"KWCPUREG");
        std::erase_if(written, [](const std::u16string& line) { return line.starts_with(u"/"); });
        EXPECT_EQ(written, test.written);
        window.Take();
    }
    for (const char16_t* variable : {u"c", u"n", u"x", u"T"})
        EXPECT_EQ(Variable(variable), u"00000007") << Utf16ToUtf8(variable);
    EXPECT_EQ(Variable(u"R1"), u"");
    EXPECT_EQ(Variable(u"Z"), u"");
}

TEST_F(RegisterAssignment, TheNamesAreAskedWhileConnectedOnceAPhase) {
    ASSERT_EQ(Type(u"r1 = 7"), 0);
    ASSERT_EQ(Type(u"r1 = 7"), 0);
    EXPECT_EQ(Sent(u"KWGETBIOSSTATUS"), Lines{u"/DebugMode"}); // asked once, and the lists never
    EXPECT_EQ(Sent(u"KWCPUREG"), Lines{});
    EXPECT_EQ(Variable(u"r1"), u"00000007");

    mode = u"DEBUG";
    SendAsHost(u"KWNotifyChangeMode", u"debug");
    recorder->records.clear();
    ASSERT_EQ(Type(u"r1 = 7"), 0);
    ASSERT_EQ(Type(u"N = 1"), 0);
    EXPECT_EQ(Sent(u"KWGETBIOSSTATUS"), Lines{u"/DebugMode"});
    EXPECT_EQ(Sent(u"KWCPUREG"), (Lines{u"/REGLIST", u"/SUPPORTFLAGS", u"r1,7", u"PSWFLAGS", u"PSWFLAGS,NC"}));

    mode = u"DESIGN";
    SendAsHost(u"KWNotifyChangeMode", u"design");
    recorder->records.clear();
    ASSERT_EQ(Type(u"N = 1"), 0); // a variable again
    EXPECT_EQ(Sent(u"KWCPUREG"), Lines{});
    EXPECT_EQ(Variable(u"N"), u"00000007");
}

TEST_F(RegisterAssignment, ARefusedWriteShowsTheDebuggersReason) {
    mode = u"DEBUG";
    refusal = true;
    for (const char16_t* typed : {u"r0 = 1", u"Q = 1"}) {
        SCOPED_TRACE(Utf16ToUtf8(typed));
        EXPECT_EQ(Type(typed), -10);
        EXPECT_EQ(window.Take(), (Lines{u"T >" + std::u16string(typed), u"L The target is running."}));
    }
    EXPECT_EQ(processor->LastError(), -10);

    // A flag's value other than 0 or 1 is refused before the debugger is asked.
    recorder->records.clear();
    EXPECT_EQ(Type(u"Z = 2"), -10);
    EXPECT_EQ(Sent(u"KWCPUREG"), Lines{});
    const Lines pane = window.Take();
    ASSERT_EQ(pane.size(), 3u);
    EXPECT_EQ(pane[1], u"L " + CKWStrDic::Instance().Translate(u"Input_Value_Error").Text());
    EXPECT_TRUE(pane[2].ends_with(u" 2")) << Utf16ToUtf8(pane[2]);
}

// With the flags in upper case only, "q = 1" is the statement Q, as any line starting with its name:
// it closes the studio as KWExit does, asking first, and writes no flag.
TEST_F(RegisterAssignment, LowerCaseQIsTheStatementThatClosesTheStudio) {
    mode = u"DEBUG";
    recorder->records.clear();
    EXPECT_EQ(Type(u"q = 1"), 0);
    Lines written = Sent(u"KWCPUREG");
    std::erase_if(written, [](const std::u16string& line) { return line.starts_with(u"/"); });
    EXPECT_EQ(written, Lines{});
    EXPECT_EQ(closeRequests, 1);
    EXPECT_EQ(db.GetInt(db.Root(KWRoot::App), u"KWCloseQuietly", -1), 0); // not /Silent: the close asks
    EXPECT_EQ(Variable(u"q"), u"");
}

} // namespace
