// Macros on a recording command window and a manual clock: files run through the run loop, their
// output, variables and codes; malformed files refused before their first line; waits, keys, hooks and
// the ways a run ends. KWCALC is answered by the target's evaluator, as with no target connected.
#include "support/HostFixture.h"
#include "support/ManualEventLoop.h"
#include "support/RecordingCmdWin.h"
#include "support/TargetCalcAnswer.h"

#include "cmdwin/CommandProcessor.h"
#include "core/KWBusClient.h"
#include "core/KWUnicode.h"
#include "host/TimerCallbacks.h"
#include "services/KWMessagePump.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace {

using Lines = std::vector<std::u16string>;

class Macros : public HostFixture {
protected:
    std::vector<const char16_t*> RecordedCommands() const override { return {u"KWCALC", u"KWMEMREAD", u"KWUSERSYMBOL"}; }
    void SetUp() override {
        clock = InstallManualEventLoop();
        HostFixture::SetUp();
        RegisterTimerCallbacks();
        ConnectBusToEventLoop();
        recorder->OnRequest(u"KWCALC", [this](const char16_t* arguments, CKWStr& result) {
            if (++calcs == escAtCalc)
                CKWMessagePump::Instance().EscPressed();
            return AnswerTargetCalc(arguments, result);
        });
        // Target memory: "Hi" at 0x100, then a zero byte.
        recorder->OnRequest(u"KWMEMREAD", [](const char16_t* arguments, CKWStr& result) {
            const std::u16string_view text(arguments);
            const char byte = text.starts_with(u"0x100,") ? 'H' : text.starts_with(u"0x101,") ? 'i' : 0;
            char hex[4];
            std::snprintf(hex, sizeof hex, "%02X", unsigned(uint8_t(byte)));
            result = CKWStr::FromUtf8(hex);
            return int32_t(0);
        });
        processor = std::make_unique<CCommandProcessor>(nullptr);
        processor->SetCtrl(&window);
        folder = home / "macros";
        std::filesystem::create_directories(folder);
        processor->SetCurrentDir(CKWStr::FromUtf8(folder.string()), false);
    }
    void TearDown() override {
        processor.reset();
        HostFixture::TearDown();
        SetKWEventLoop(nullptr);
    }
    void Write(const std::string& name, const std::string& text) { std::ofstream(folder / name) << text; }
    int32_t Type(const char16_t* text) { return processor->TypeText(CKWStr(text)); }
    void RunToEnd() { clock->WaitUntil([&] { return !processor->MacroRunning(); }); }
    // The output lines (L) recorded since the last call, echoes left out, the macros' folder left out of
    // the names of their files.
    Lines Output() {
        const std::u16string prefix = CKWStr::FromUtf8(folder.string() + "/").Text();
        Lines output;
        for (const std::u16string& line : window.Take())
            if (line.starts_with(u"L "))
                output.push_back(line.substr(line.substr(2).starts_with(prefix) ? 2 + prefix.size() : 2));
        return output;
    }
    std::u16string Path(const std::string& name) const { return CKWStr::FromUtf8((folder / name).string()).Text(); }

    CManualEventLoop* clock = nullptr;
    CRecordingCmdWin window;
    std::unique_ptr<CCommandProcessor> processor;
    std::filesystem::path folder;
    int calcs = 0;
    int escAtCalc = -1;
};

TEST_F(Macros, FilesRunTheirBlocksAndPrint) {
    Write("inner.mcr", "PRINTF \"inner %X\", $(n)\n");
    const struct {
        const char* title;
        const char* text;
        Lines output;
    } cases[] = {
        {"while and printf", "SETF n,0\nWHILE{ $(n) < 3\n  PRINTF \"pass %d\", $(n)+1\n  n = $(n)+1\n}\n",
         {u"pass 1", u"pass 2", u"pass 3"}},
        {"if chain", "IF{ 0\nPF \"a\"\n}ELSEIF{ 2 > 1\nPF \"b\"\n}ELSEIF{ 1\nPF \"c\"\n}ELSE{\nPF \"d\"\n}\nPF \"end\"\n", {u"b", u"end"}},
        {"else", "IF{ 0\nPF \"a\"\n}ELSE{\nPF \"d\"\n}\n", {u"d"}},
        {"repeat keeps bracketed commas", "REPEAT{ [1,2],3\nPF \"item $(RepeatItem)\"\n}\n", {u"item 1,2", u"item 3"}},
        {"do runs once", "DO{\nPF \"once\"\n}WHILE 0\n", {u"once"}},
        {"nested repeat gives back the outer item", "REPEAT{ a,b\nREPEAT{ x\n}\nPF \"$(RepeatItem)\"\n}\n", {u"a", u"b"}},
        {"for", "FOR{ i=0, $(i) < 3, i=$(i)+1\nPF \"%d\", $(i)\n}\n", {u"0", u"1", u"2"}},
        {"break leaves the innermost loop", "FOR{ i=0, $(i) < 2, i=$(i)+1\nWHILE{ 1\nPF \"in %d\", $(i)\nBREAK\n}\n}\nPF \"out\"\n",
         {u"in 0", u"in 1", u"out"}},
        {"nested file", "SETF n,1F\n< inner.mcr\nPF \"after\"\n", {u"inner 1F", u"after"}},
        {"a file started through KWSCW by a line of the run nests", "KWSCW < inner.mcr\nPF \"after\"\n", {u"inner 1F", u"after"}},
        {"named macro", "twice{\nPF \"x\"\nPF \"y\"\n}\ntwice\nKWISMACROEXISTS TWICE\n", {u"x", u"y", u"True"}},
        {"variables", "SETS who,world\nPF \"hello $(who) $(nobody)\"\nSETS Date,x\n",
         {u"hello world $(nobody)", u"m.mcr(3): The variable Date cannot be changed."}},
        {"printf %s reads target memory up to a zero", "PF \"<%s>\", 100\n", {u"<Hi>"}},
        {"symbol", ". sym=20+1\n", {u"The symbol sym was registered."}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        Write("m.mcr", c.text);
        window.Take();
        ASSERT_EQ(Type(u"< m.mcr"), 0);
        RunToEnd();
        EXPECT_EQ(Output(), c.output);
        EXPECT_FALSE(window.IsReadOnly());
    }
    const auto symbols = std::count_if(recorder->records.begin(), recorder->records.end(),
                                       [](const auto& r) { return r.command == u"KWUSERSYMBOL" && r.arguments == u"sym,20+1"; });
    EXPECT_EQ(symbols, 1);
}

TEST_F(Macros, MalformedAndFailingFilesNameFileAndLineAndRunNothingAfter) {
    Write("self.mcr", "PF \"again\"\n< self.mcr\n");
    const struct {
        const char* title;
        const char* text;
        int32_t code; // of the line "< m.mcr" (refused before it runs) or 0 when it failed while running
        Lines output;
    } cases[] = {
        {"two-part for", "FOR{ i=0, $(i) < 2\nPF \"x\"\n}\nPF \"after\"\n", 0, {u"m.mcr(1): An argument is missing or not valid."}},
        {"stray end", "PF \"x\"\n}\n", -1980, {u"m.mcr(2): This block is not closed, or this line closes a block that is not open."}},
        {"else without if", "WHILE{ 1\n}ELSE{\n}\n", -3783, {u"m.mcr(2): An ELSE or ELSEIF branch has no matching IF block."}},
        {"open block", "PF \"x\"\nIF{ 1\nPF \"y\"\n", -1980, {u"m.mcr(2): This block is not closed, or this line closes a block that is not open."}},
        {"do closed by a plain end", "DO{\n}\n", -1980, {u"m.mcr(2): This block is not closed, or this line closes a block that is not open."}},
        {"bad expression", "PF \"x\"\nIF{ 1 +\nPF \"y\"\n}\nPF \"z\"\n", 0, {u"x"}},
        {"missing file", "< nope.mcr\nPF \"z\"\n", 0, {u"m.mcr(1): File does not exist. ( nope.mcr )"}},
        {"unknown command", "KWNoSuchThing\nPF \"z\"\n", 0, {u"m.mcr(1): No command KWNoSuchThing (KWListCmd lists the commands)."}},
        {"break outside a loop", "PF \"a\"\nBREAK\nPF \"b\"\n", 0, {u"a", u"m.mcr(2): BREAK is not inside a loop."}},
        {"for with a block in a part", "FOR{ i = 0, 1, BREAK\nPF \"body\"\n}\n", 0, {u"m.mcr(1): An argument is missing or not valid."}},
        {"a statement's name for a macro", "IF {\nPF \"x\"\n}\nPF \"z\"\n", 0, {u"m.mcr(1): IF is the name of a command: a macro may not hide it."}},
        {"macro hiding a command", "KWDB{\n}\nPF \"z\"\n", 0, {u"m.mcr(1): KWDB is the name of a command: a macro may not hide it."}},
        {"file running itself", "< self.mcr\n", 0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        Write("m.mcr", c.text);
        window.Take();
        CKWStr result;
        EXPECT_EQ(processor->RunLine(CKWStr(u"< m.mcr"), KWLineSource::Typed, &result), c.code);
        RunToEnd();
        const Lines output = Output();
        if (std::string_view(c.title) == "bad expression") {
            ASSERT_EQ(output.size(), 2u);
            EXPECT_EQ(output[0], u"x");
            EXPECT_TRUE(output[1].starts_with(u"m.mcr(2): ")) << Utf16ToUtf8(output[1]);
        } else if (std::string_view(c.title) == "file running itself") {
            // 256 contexts deep, then the run stops with the line that went too deep named.
            ASSERT_FALSE(output.empty());
            EXPECT_EQ(std::count(output.begin(), output.end(), u"again"), 255);
            EXPECT_TRUE(output.back().starts_with(u"self.mcr(2): ")) << Utf16ToUtf8(output.back());
            EXPECT_EQ(processor->LastError(), -1985); // the run's failure, told after the typed line returned
        } else {
            EXPECT_EQ(output, c.output);
        }
        EXPECT_FALSE(processor->MacroRunning());
    }
    EXPECT_EQ(Run(u"KWISMACROEXISTS nothing").code, -1986);
    EXPECT_EQ(Run(u"KWISMACROEXISTS a,b").code, -3784);
}

TEST_F(Macros, WaitsKeysAndASecondStartFromOutside) {
    Write("w.mcr", "PF \"before\"\nWAIT 0\nPF \"after\"\nKEYIN\nPF \"key\"\n");
    Write("other.mcr", "PF \"other\"\n");
    ASSERT_EQ(Type(u"< w.mcr"), 0);
    clock->Advance(0);
    EXPECT_EQ(Output(), Lines{u"before"});
    EXPECT_TRUE(window.IsReadOnly());
    // A start from outside while the run waits is refused.
    const KWRunResult second = Run(u"KWMACROEXEC < other.mcr");
    EXPECT_EQ(second.code, -1980);
    EXPECT_EQ(Output(), Lines{u"A macro is running: wait for its end or stop it (Esc)."});
    EXPECT_EQ(Run(u"KWCHECKMACROEXEC").text, u"True");
    clock->Advance(9);
    EXPECT_TRUE(Output().empty());
    clock->Advance(1); // WAIT 0 is 10 ms
    EXPECT_EQ(Output(), Lines{u"after"});
    EXPECT_TRUE(window.IsWaitKey());
    Type(u"");
    RunToEnd();
    EXPECT_EQ(Output(), Lines{u"key"});
    EXPECT_FALSE(window.IsWaitKey());
    EXPECT_EQ(Run(u"KWCHECKMACROEXEC").text, u"False");
    // Typed outside a macro, KEYIN has nothing to wait in.
    EXPECT_EQ(Type(u"KEYIN"), -3777);

    // A start from outside while a line waits for an answer is refused too.
    Write("ask.mcr", "KWINTERACTIVEINPUT name?\nPF \"answered\"\n");
    ASSERT_EQ(Type(u"< ask.mcr"), 0);
    int32_t outside = 0;
    clock->PostTask([&] {
        outside = Run(u"KWMACROEXEC < other.mcr").code;
        Type(u"Ada");
    });
    RunToEnd();
    EXPECT_EQ(outside, -1980);
    EXPECT_EQ(Output().back(), u"answered");
    // A block sent by another component has nobody to type its end.
    EXPECT_EQ(Run(u"KWSCW IF{ 1").code, -1980);
    EXPECT_EQ(window.GetPrompt().Text(), u">");
    // Nothing starts while macros may not run.
    Run(u"KWSETMACROEXECENABLE DISABLE");
    Type(u"IF{ 1");
    EXPECT_EQ(Type(u"}"), -1980);
    EXPECT_EQ(Output().back(), u"Running macros is not allowed now.");
    Run(u"KWSETMACROEXECENABLE ENABLE");
}

// Typed in the window, WAIT waits as a macro of its own line would: n tenths of a second, or a key;
// the input line takes nothing meanwhile, and Esc ends it.
TEST_F(Macros, WaitTypedWaitsAsItsOwnMacro) {
    window.Take();
    ASSERT_EQ(Type(u"WAIT 2"), 0);
    EXPECT_TRUE(window.IsReadOnly());
    clock->Advance(199);
    EXPECT_TRUE(processor->MacroRunning());
    clock->Advance(1);
    EXPECT_FALSE(processor->MacroRunning());
    EXPECT_FALSE(window.IsReadOnly());
    EXPECT_EQ(window.Take(), Lines{u"T >WAIT 2"}); // shown once, as typed
    ASSERT_EQ(Type(u"WAIT"), 0);
    clock->Advance(0);
    ASSERT_TRUE(window.IsWaitKey());
    Type(u"x");
    RunToEnd();
    EXPECT_FALSE(window.IsWaitKey());
    ASSERT_EQ(Type(u"WAIT 100"), 0);
    CKWMessagePump::Instance().EscPressed();
    clock->Advance(200);
    EXPECT_FALSE(processor->MacroRunning());
    EXPECT_EQ(Output(), Lines{u"The macro was stopped."});
    EXPECT_EQ(processor->History().Lines().back().Text(), u"WAIT 100");
}

// A block typed deeper than 256 levels is refused as a whole: its lines are taken up to its end and
// none of them runs; then the window runs lines again.
TEST_F(Macros, ABlockTypedTooDeepRunsNoneOfItsLines) {
    ASSERT_TRUE(recorder->Serve(u"KWTestRan"));
    for (int level = 0; level < 256; ++level)
        ASSERT_EQ(Type(u"IF{ 1"), 0);
    EXPECT_EQ(Type(u"IF{ 1"), -1985);
    EXPECT_EQ(Output(), Lines{u"Blocks are nested deeper than 256 levels: this block is refused, and none of its lines up to its end will run."});
    Type(u"KWTestRan inside");
    Type(u"IF{ 1");
    Type(u"KWTestRan deeper");
    Type(u"}");
    for (int level = 0; level < 256; ++level) {
        EXPECT_EQ(window.GetPrompt().Text(), u"?");
        EXPECT_EQ(Type(u"}"), 0);
    }
    EXPECT_EQ(window.GetPrompt().Text(), u"?"); // the outermost block is still open
    EXPECT_EQ(Type(u"}"), 0);
    EXPECT_EQ(window.GetPrompt().Text(), u">");
    RunToEnd();
    EXPECT_TRUE(std::none_of(recorder->records.begin(), recorder->records.end(),
                             [](const auto& record) { return record.command == u"KWTestRan"; }));
    EXPECT_EQ(Type(u"KWTestRan after"), 0);
    EXPECT_EQ(recorder->records.back().arguments, u"after");
}

// Each stage of a project's close (pre-close, pause, close) ends the running macro and drops a block
// half typed.
TEST_F(Macros, EachStageOfAProjectsCloseEndsTheMacros) {
    Write("long.mcr", "WAIT 100\nPF \"never\"\n");
    for (const char16_t* stage : {u"KWNotifyPreCloseProject", u"KWNotifyPauseCloseProject", u"KWNotifyCloseProject"}) {
        SCOPED_TRACE(Utf16ToUtf8(stage));
        ASSERT_EQ(Type(u"< long.mcr"), 0);
        clock->Advance(0);
        ASSERT_TRUE(processor->MacroRunning());
        Output();
        Send(recorder.get(), stage, u"Blinky,1,2");
        RunToEnd();
        EXPECT_EQ(Output(), Lines{u"The macro was stopped."});
        EXPECT_FALSE(window.IsReadOnly());
        Type(u"IF{ 1");
        EXPECT_EQ(window.GetPrompt().Text(), u"?");
        Send(recorder.get(), stage, u"Blinky,1,2");
        EXPECT_EQ(window.GetPrompt().Text(), u">");
        window.Take();
        EXPECT_EQ(Type(u"}"), -1980); // the block went with the project
    }
}

TEST_F(Macros, TheProjectsStartUpMacrosRunWhenItIsUpOnceTrusted) {
    Write("KWStartupProject.mcr", "PF \"general $(ProjName)\"\n");
    Write("KWStartupProject_Blinky.mcr", "PF \"blinky's own\"\n");
    Write("hook.mcr", "ACTCMD_PRE_RUN{\nPF \"hooked\"\n}\n");
    ASSERT_EQ(Type(u"< hook.mcr"), 0);
    RunToEnd();
    db.SetValue(db.Root(KWRoot::Proj), u"CurProj", u"Blinky");
    db.SetValue(db.Root(KWRoot::Proj), u"CurProjDir", CKWStr::FromUtf8(folder.string()).c_str());
    // A folder nobody trusted runs neither its start-up macros nor the hooks of its project.
    Output();
    Send(recorder.get(), u"KWNotifyPostInitProject", u"");
    Send(recorder.get(), u"KWNotifyPreTargetRun", u"/go");
    RunToEnd();
    EXPECT_EQ(Output(), Lines{});
    ASSERT_EQ(Run((u"KWProject /Trust," + Utf8ToUtf16(folder.string())).c_str()).code, 0);
    Send(recorder.get(), u"KWNotifyPreTargetRun", u"/go");
    RunToEnd();
    EXPECT_EQ(Output(), Lines{u"hooked"});
    Output();
    Send(recorder.get(), u"KWNotifyPostInitProject", u"");
    // The start-up's "/C" text waits for them.
    processor->RunWhenMacrosEnd(CKWStr(u"PF \"from /C\""));
    RunToEnd();
    EXPECT_EQ(Output(), (Lines{u"general Blinky", u"blinky's own", u"from /C"}));
}

TEST_F(Macros, EndlessLoopsStopOnEscAndOnKWMACROESC) {
    Write("loop.mcr", "WHILE{ 1\n}\nPF \"never\"\n");
    escAtCalc = 50;
    ASSERT_EQ(Type(u"< loop.mcr"), 0);
    RunToEnd();
    EXPECT_EQ(Output(), Lines{u"The macro was stopped."});
    EXPECT_GE(calcs, 50);

    // KWMACROESC from another component, while the loop goes on in slices.
    calcs = 0;
    escAtCalc = -1;
    recorder->OnRequest(u"KWMEMREAD", [this](const char16_t*, CKWStr& result) {
        Send(recorder.get(), u"KWMACROESC", u"");
        result = u"00";
        return int32_t(0);
    });
    Write("loop.mcr", "WHILE{ 1\nPF \"%s\", 0\n}\n");
    ASSERT_EQ(Type(u"< loop.mcr"), 0);
    RunToEnd();
    EXPECT_EQ(Output(), Lines{u"The macro was stopped."});
    EXPECT_FALSE(window.IsReadOnly());
}

TEST_F(Macros, HooksNestInARunAndTypedBlocksRunAsAUnit) {
    ASSERT_TRUE(recorder->Serve(u"KWTestStop"));
    recorder->OnRequest(u"KWTestStop", [this](const char16_t*, CKWStr&) {
        return Send(recorder.get(), u"KWNotifyPostTargetStop", u"");
    });
    // A typed definition, collected with the prompt "?" and defined once it closes.
    EXPECT_EQ(Type(u"ACTCMD_POST_BREAK{"), 0);
    EXPECT_EQ(window.GetPrompt().Text(), u"?");
    Type(u"PF \"hook\"");
    Type(u"}");
    RunToEnd();
    EXPECT_EQ(window.GetPrompt().Text(), u">");
    Output();
    Write("h.mcr", "PF \"one\"\nKWTestStop\nPF \"two\"\n");
    ASSERT_EQ(Type(u"< h.mcr"), 0);
    RunToEnd();
    EXPECT_EQ(Output(), (Lines{u"one", u"hook", u"two"}));
    // Outside a run, a hook has run when its notification returns, waits included.
    Write("pre.mcr", "ACTCMD_PRE_RUN{\nPF \"before\"\nWAIT 1\nPF \"ready\"\n}\n");
    ASSERT_EQ(Type(u"< pre.mcr"), 0);
    RunToEnd();
    Output();
    Send(recorder.get(), u"KWNotifyPreTargetRun", u"/go");
    EXPECT_EQ(Output(), (Lines{u"before", u"ready"}));
    EXPECT_FALSE(processor->MacroRunning());
    Send(recorder.get(), u"KWNotifyPreTargetRun", u"/step");
    EXPECT_TRUE(Output().empty());
    // A typed IF: its lines echo as continued lines, and it runs when closed.
    Type(u"IF{ 1");
    Type(u"PF \"yes\"");
    Type(u"}");
    RunToEnd();
    // Its lines were shown as they were typed: running them shows only their output.
    EXPECT_EQ(window.Take(), (Lines{u"T >IF{ 1", u"C ?PF \"yes\"", u"C ?}", u"L yes"}));
    // A file it runs is listed as any file is.
    Write("listed.mcr", "PF \"in file\"\n");
    Type(u"IF{ 1");
    Type(u"< listed.mcr");
    Type(u"}");
    RunToEnd();
    EXPECT_EQ(window.Take(), (Lines{u"T >IF{ 1", u"C ?< listed.mcr", u"C ?}", u"T >PF \"in file\"", u"L in file"}));
    EXPECT_EQ(Type(u"}ELSE{"), -3783);
}

TEST_F(Macros, DefinitionsWrittenAndReadBackAndOutputRedirected) {
    Write("defs.mcr", "greet{\nPF \"hi\"\n}\nMLIST> saved.mcr\n");
    ASSERT_EQ(Type(u"< defs.mcr"), 0);
    RunToEnd();
    std::ifstream saved(folder / "saved.mcr");
    const std::string text((std::istreambuf_iterator<char>(saved)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, "\xEF\xBB\xBF* loading " + (folder / "saved.mcr").string() +
                        "\nnlist\n*----------------------------------*\ngreet{\nPF \"hi\"\n}\n* load end\n");
    Output();
    // Running it defines again, silently after its first line (its "nlist" is not listed either).
    ASSERT_EQ(Type(u"< saved.mcr"), 0);
    RunToEnd();
    EXPECT_EQ(window.Take(), (Lines{u"T >< saved.mcr", CKWStr::FromUtf8("T >* loading " + (folder / "saved.mcr").string()).Text()}));

    Write("out.mcr", "> log.txt\nPF \"first\"\n>\n>> log.txt\nPF \"second\"\nNLIST\nKWADDCMDLOG\nKWSTARTENDCMDPROGRESS /START\n"
                     "KWAPPENDCMDPROGRESSSTR 10%\nKWAPPENDCMDPROGRESSSTR ..20%\nKWSTARTENDCMDPROGRESS /END\n>\n");
    ASSERT_EQ(Type(u"< out.mcr"), 0);
    RunToEnd();
    std::ifstream log(folder / "log.txt");
    const std::string logged((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
    EXPECT_EQ(logged, ">PF \"first\"\nfirst\n>>\n>PF \"second\"\nsecond\n\n10%..20%\n");
}

TEST_F(Macros, InteractiveInputWaitsForTheTypedLine) {
    const struct {
        const char* prefix;
        Lines output; // the pane's lines after the macro's echo of its line
    } cases[] = {
        {"/NL::", {u"T Name:Ada", u"L after"}},
        {"", {u"L Name:", u"T Ada", u"L after"}},
        {"/NK::", {u"L Name:", u"L after"}}, // the answer is never shown
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.prefix);
        Write("ask.mcr", std::string("NLIST\nKWINTERACTIVEINPUT ") + c.prefix + "Name:\nPF \"after\"\n");
        ASSERT_EQ(Type(u"< ask.mcr"), 0);
        clock->PostTask([this] { Type(u"Ada"); });
        RunToEnd();
        Lines pane = window.Take();
        pane.erase(pane.begin()); // the typed line (NLIST is not listed, nor the lines after it)
        EXPECT_EQ(pane, c.output);
    }
}

TEST_F(Macros, CompletionOffersMacrosAndVariables) {
    Write("d.mcr", "flash_all{\nPF \"x\"\n}\nSETS board,an385\n");
    ASSERT_EQ(Type(u"< d.mcr"), 0);
    RunToEnd();
    const auto words = [&](const char16_t* start) {
        Lines found;
        for (const KWCompletion& candidate : processor->Candidates(start))
            found.push_back(candidate.word.Text());
        return found;
    };
    EXPECT_EQ(words(u"flash"), Lines{u"flash_all"});
    EXPECT_EQ(words(u"$(Pro"), (Lines{u"$(ProjName)", u"$(ProjDir)"}));
    EXPECT_EQ(words(u"$(bo"), Lines{u"$(board)"});
}

// ">" and ">>" write only regular files: a FIFO (here with a reader, which would take the lines) and a
// link another user planted are refused at once, with the reason, and the macro ends there.
TEST_F(Macros, RedirectionRefusesWhatIsNoFileOrALinkOfAnotherUser) {
    namespace fs = std::filesystem;
    const fs::path victim = home / "victim.txt";
    std::ofstream(victim) << "precious\n";
    ASSERT_EQ(mkfifo((folder / "pipe").c_str(), 0600), 0);
    const int reader = open((folder / "pipe").c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    const bool root = geteuid() == 0;
    if (root) { // only root can make a link that another user owns
        fs::create_symlink(victim, folder / "planted");
        ASSERT_EQ(lchown((folder / "planted").c_str(), 65534, 65534), 0);
    }
    const struct {
        const char* line;
        const char16_t* refusal;
        bool needsRoot;
    } cases[] = {
        {"> pipe", u"m.mcr(1): The file cannot be written: pipe (not a regular file)", false},
        {">> pipe", u"m.mcr(1): The file cannot be written: pipe (not a regular file)", false},
        {"> planted", u"m.mcr(1): The file cannot be written: planted (a symbolic link made by another user)", true},
        {">> planted", u"m.mcr(1): The file cannot be written: planted (a symbolic link made by another user)", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        if (c.needsRoot && !root)
            continue;
        Write("m.mcr", std::string(c.line) + "\nPF \"after\"\n>\n");
        window.Take();
        ASSERT_EQ(Type(u"< m.mcr"), 0);
        RunToEnd();
        EXPECT_EQ(Output(), Lines{c.refusal});
    }
    char byte = 0;
    EXPECT_EQ(read(reader, &byte, 1), 0); // nothing reached the FIFO
    close(reader);
    EXPECT_TRUE(fs::is_fifo(folder / "pipe"));
    std::ifstream kept(victim);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(kept)), std::istreambuf_iterator<char>()), "precious\n");
    if (root)
        EXPECT_TRUE(fs::is_symlink(folder / "planted"));
}

// SYSTEM runs its programs, so the interpreter runs on Qt's events here as well as on the clock.
class MacroSystemLines : public Macros {
protected:
    void SetUp() override {
        Macros::SetUp();
        SetApp(u"UserDir", CKWStr::FromUtf8(home.string() + "/").c_str());
        SetApp(u"InstallPath", CKWStr::FromUtf8(home.string() + "/").c_str());
    }
    void RunWithPrograms() {
        const QDeadlineTimer deadline(20000);
        while (processor->MacroRunning() && !deadline.hasExpired()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            clock->Advance(10);
        }
        EXPECT_FALSE(processor->MacroRunning());
    }
    void SetProject(const std::string& name, const std::string& folder) {
        db.SetValue(db.Root(KWRoot::Proj), u"CurProj", CKWStr::FromUtf8(name).c_str());
        db.SetValue(db.Root(KWRoot::Proj), u"CurProjDir", CKWStr::FromUtf8(folder).c_str());
    }

    int argc = 1;
    char name[16] = "cmdwin_tests";
    char* argv[2] = {name, nullptr};
    QCoreApplication qt{argc, argv};
};

// A project unpacked from somewhere names its own folder: in a SYSTEM line its name is one shell word,
// whatever it holds, so "p;touch X;x" makes no file X. "$(name:raw)" is pasted for those who mean shell
// text; a value with a line break is refused and ends the macro like any failing line.
TEST_F(MacroSystemLines, ValuesAreOneShellWordAndRawPastes) {
    namespace fs = std::filesystem;
    const fs::path project = home / "p;touch X;x";
    fs::create_directories(project);
    SetProject("p;touch Y;y", project.string());
    const struct {
        const char* title;
        const char* text;
        Lines output; // without the program's end lines
        std::vector<std::string> made; // files of the macros' folder afterwards
    } cases[] = {
        {"project folder and name", "SYSTEM /W touch $(ProjDir)/made $(ProjName)\n", {}, {"p;touch Y;y"}},
        {"a quote inside", "SETS q,it's $(HOME)\nSYSTEM /W echo $(q)\n", {u"it's $(HOME)"}, {}},
        {"raw", "SETS cmd,touch raw-made;echo pasted\nSYSTEM /W $(cmd:raw)\n", {u"pasted"}, {"raw-made"}},
        {"other lines expand plainly", "SETS q,it's\nPF \"$(q) $(q:raw)\"\n", {u"it's it's"}, {}},
        {"the statement's word from a value", "SETS s,SYSTEM\n$(s) touch word-made\nPF \"after\"\n",
         {u"m.mcr(2): SYSTEM must be written in the line itself; a value in a SYSTEM line is one quoted word (use "
          u"$(name:raw) to paste it as it is)."}, {}},
        // Inside the line's own quotes a value stays literal text there.
        {"inside double quotes", "SETS w,a$(touch dq-made)`touch bq-made`\"b\\\nSYSTEM /W echo \"$(w)\"\n",
         {u"a$(touch dq-made)`touch bq-made`\"b\\"}, {}},
        {"inside single quotes", "SETS w,a';touch sq-made;'b\nSYSTEM /W echo '$(w)'\n", {u"a';touch sq-made;'b"}, {}},
        // A line the window is handed runs its own SYSTEM, with its values quoted there.
        {"carried by KWSCW", "SETS v,x;touch scw-made;y\nKWSCW SYSTEM echo $(v)\nWAIT 500\n", {u"x;touch scw-made;y"}, {}},
        {"a carried SYSTEM from a value", "SETS c,KWSCW SYSTEM touch carried-made\n$(c)\n",
         {u"m.mcr(2): SYSTEM must be written in the line itself; a value in a SYSTEM line is one quoted word (use "
          u"$(name:raw) to paste it as it is)."}, {}},
        {"carried twice from a value", "SETS k,KWSCW\nSETS v,x;touch twice-made;y\n$(k) KWSCW SYSTEM echo $(v)\n",
         {u"m.mcr(3): SYSTEM must be written in the line itself; a value in a SYSTEM line is one quoted word (use "
          u"$(name:raw) to paste it as it is)."}, {}},
        // Inside a command substitution the quoting starts anew: a value there is refused.
        {"after a backtick", "SETS w,a;touch bt-made;b\nSYSTEM /W echo \"`basename $(w)`\"\n",
         {u"m.mcr(2): $(w) stands after a backtick or a command substitution of the SYSTEM line, where it cannot be "
          u"quoted safely; write it with :raw if you mean to paste it."}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        Write("m.mcr", c.text);
        window.Take();
        ASSERT_EQ(Type(u"< m.mcr"), 0);
        RunWithPrograms();
        Lines output = Output();
        std::erase_if(output, [](const std::u16string& line) { return line.find(u": exit ") != std::u16string::npos; });
        EXPECT_EQ(output, c.output);
        std::vector<std::string> made;
        for (const auto& entry : fs::directory_iterator(folder))
            if (entry.path().filename() != "m.mcr")
                made.push_back(entry.path().filename().string());
        std::sort(made.begin(), made.end());
        EXPECT_EQ(made, c.made);
        for (const std::string& file : made)
            fs::remove(folder / file);
    }
    EXPECT_TRUE(fs::exists(project / "made"));

    for (const char* broken : {"/tmp/a\nb", "/tmp/a\rb"}) {
        SetProject("Blinky", broken);
        Write("m.mcr", "SYSTEM /W echo $(ProjDir:raw)\nPF \"after\"\n");
        window.Take();
        ASSERT_EQ(Type(u"< m.mcr"), 0);
        RunWithPrograms();
        EXPECT_EQ(Output(), Lines{u"m.mcr(1): The value of $(ProjDir) holds a line break and cannot go into a SYSTEM line."});
    }
}

} // namespace
