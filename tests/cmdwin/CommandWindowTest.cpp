// The command window's interpreter through the bus, on a recording window: what typed lines print,
// answer and leave in the history; the history settings; the statements; the commands other
// components use; statements sent by another component.
#include "support/HostFixture.h"
#include "support/RecordingCmdWin.h"

#include "cmdwin/CommandProcessor.h"
#include "core/KWBusClient.h"
#include "core/KWModuleFolder.h"
#include "core/KWUnicode.h"
#include "core/KWRequest.h"
#include "core/KWText.h"
#include "services/KWHandedTexts.h"
#include "services/KWHostSock.h"

#include <QDir>

#include <filesystem>
#include <fstream>
#include <regex>

namespace {

using Lines = std::vector<std::u16string>;

class CommandWindow : public HostFixture {
protected:
    std::vector<const char16_t*> RecordedCommands() const override {
        return {u"KWHelp", u"KWExit", u"KWGETBIOSVER", u"KWEditor", u"KWGetVersion", u"D"};
    }
    void SetUp() override {
        HostFixture::SetUp();
        recorder->Answer(u"KWGetVersion", 0, u"Kilnworks Studio 5.0");
        recorder->Answer(u"KWGETBIOSVER", 0, u"Board 1.0");
        recorder->Answer(u"D", 0, u"0000: 00 01");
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
    Lines History() const {
        Lines lines;
        for (const CKWStr& line : processor->History().Lines())
            lines.push_back(line.Text());
        return lines;
    }
    void SetWindowSetting(const char16_t* name, const char16_t* value) {
        db.SetValue(db.GetKeyId(u"\\DB_Customize\\Customize\\CommandWindow", true), name, value);
        processor->ReadSettings();
    }
    std::vector<std::u16string> Received(const char16_t* command) const {
        std::vector<std::u16string> arguments;
        for (const auto& record : recorder->records)
            if (record.command == command)
                arguments.push_back(record.arguments);
        return arguments;
    }

    CRecordingCmdWin window;
    std::unique_ptr<CCommandProcessor> processor;
};

TEST_F(CommandWindow, TypedLinesPrintAnswerAndAreRecorded) {
    const struct {
        const char16_t* typed;
        Lines pane;
        int32_t code;
    } cases[] = {
        {u"VER", {u"T >VER", u"L Kilnworks Studio 5.0"}, 0},
        {u"ver /T", {u"T >ver /T", u"L Kilnworks Studio 5.0", u"L ----------Target Information----------", u"L Board 1.0"}, 0},
        {u"KWNoSuch 1,2", {u"T >KWNoSuch 1,2", u"L No command KWNoSuch (KWListCmd lists the commands)."}, -1},
        {u"KWDB /VALUE,\\DB_APP,Lang", {u"T >KWDB /VALUE,\\DB_APP,Lang", u"L Eng"}, 0},
        {u"PRMPT", {u"T >PRMPT", u"L An argument is missing or not valid."}, -3784},
        {u"x = 5", {u"T >x = 5", u"L No command KWCALC (KWListCmd lists the commands)."}, -1},
        {u"* a note, kept", {u"T >* a note, kept"}, 0},
        {u"//note", {u"T >//note"}, 0},
        {u"KWSCW VER", {u"T >KWSCW VER", u"T >VER", u"L Kilnworks Studio 5.0"}, 0}, // printed once
        {u"KWSTARTENDCMDPROGRESS /END", {u"T >KWSTARTENDCMDPROGRESS /END", u"L The command failed."}, -1},
        {u"", {u"T >"}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Utf16ToUtf8(c.typed));
        EXPECT_EQ(Type(c.typed), c.code);
        EXPECT_EQ(window.Take(), c.pane);
        EXPECT_TRUE(window.GetInputText().IsEmpty());
    }
    // PRMPT and the blocks are not recorded; misses and comments are.
    EXPECT_EQ(History(), (Lines{u"ver /T", u"KWNoSuch 1,2", u"KWDB /VALUE,\\DB_APP,Lang", u"x = 5", u"* a note, kept",
                                u"//note", u"VER", u"KWSCW VER", u"KWSTARTENDCMDPROGRESS /END"}));
    EXPECT_EQ(processor->LastError(), -1);
    EXPECT_EQ(Run(u"KWGETCMDWINLASTERROR").text, u"-1");

    ASSERT_EQ(Type(u"PRMPT K>"), 0);
    window.Take();
    EXPECT_EQ(Type(u"VER"), 0);
    EXPECT_EQ(window.Take(), (Lines{u"T K>VER", u"L Kilnworks Studio 5.0"}));
    const Lines history = History();
    EXPECT_EQ(history.back(), u"VER"); // moved to the end, once
    EXPECT_EQ(std::count(history.begin(), history.end(), u"VER"), 1);
}

// A text handed by its address to a typed line (or a macro's) is released once the line is answered:
// the window only shows the address. A component asking for it still owns what it gets.
TEST_F(CommandWindow, TextsHandedByAddressToTypedLinesAreReleased) {
    const std::string file = (home / "typed.c").string();
    std::ofstream(file) << "int x;\n";
    const std::u16string line = u"KWFileEncode /GetTextPt," + Utf8ToUtf16(file);
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(Type(line.c_str()), 0);
        const Lines pane = window.Take();
        ASSERT_EQ(pane.size(), 2u);
        EXPECT_TRUE(pane[1].starts_with(u"L 0x")) << Utf16ToUtf8(pane[1]);
        EXPECT_EQ(CKWHandedTexts::Instance().Held(), 0u); // and LeakSanitizer finds none left at the end
    }
    const KWRunResult owned = Run(line.c_str());
    ASSERT_EQ(owned.code, 0);
    auto* text = reinterpret_cast<char16_t*>(ParseAddress(owned.text.c_str()));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(std::u16string(text), Utf8ToUtf16(file) + u"\nint x;\n");
    KWDeleteTextBuffer(text);
}

TEST_F(CommandWindow, HistorySettingsDecideWhatIsKept) {
    SetWindowSetting(u"NotSaveErrorInHistory", u"True");
    SetWindowSetting(u"NotSaveCommentInHistory", u"true");
    Type(u"KWDB /VALUE,\\DB_APP,Lang");
    Type(u"KWNoSuch");
    Type(u"* note");
    EXPECT_EQ(History(), Lines{u"KWDB /VALUE,\\DB_APP,Lang"});
    // "!!" brings back the newest kept line into the input line, for the user to edit.
    window.Take();
    ASSERT_EQ(Type(u"!!"), 0);
    EXPECT_EQ(window.GetInputText().Text(), u"KWDB /VALUE,\\DB_APP,Lang");
    EXPECT_EQ(Type(u"!KWN"), -10);
    // Sent by another component, "!" runs the line.
    window.Take();
    EXPECT_EQ(Run(u"! KWDB").text, u"Eng");
    EXPECT_EQ(window.Take(), (Lines{u"T >! KWDB", u"T >KWDB /VALUE,\\DB_APP,Lang", u"L Eng"}));

    // A line that brings itself back stops at the nesting limit instead of running out of stack, and
    // what the user is typing stays.
    window.SetInputText(CKWStr(u"half typed"));
    ASSERT_EQ(Run(u"KWSCW KWSCW !!").code, 0);
    EXPECT_EQ(Run(u"KWSCW !!").code, kCmdNestedTooDeep);
    EXPECT_EQ(window.GetInputText().Text(), u"half typed");
    window.SetInputText({});
    window.Take();

    for (int i = 0; i < 8; ++i)
        Type((u"* " + Utf8ToUtf16(std::to_string(i))).c_str());
    SetWindowSetting(u"NotSaveCommentInHistory", u"False");
    for (int i = 0; i < 8; ++i)
        Type((u"* " + Utf8ToUtf16(std::to_string(i))).c_str());
    SetWindowSetting(u"MaxCmdHistoryNumber", u"10001");
    EXPECT_EQ(processor->History().Limit(), 1000);
    SetWindowSetting(u"MaxCmdHistoryNumber", u"0");
    EXPECT_EQ(processor->History().Limit(), 1000);
    SetWindowSetting(u"MaxCmdHistoryNumber", u"5");
    EXPECT_EQ(History(), (Lines{u"* 3", u"* 4", u"* 5", u"* 6", u"* 7"}));
}

TEST_F(CommandWindow, StatementsOfTheWindow) {
    const std::filesystem::path folder = home / "work";
    std::filesystem::create_directories(folder / "Sub");
    std::ofstream(folder / "main.c") << "int main;";
    std::ofstream(folder / "Notes.TXT") << "x";
    ASSERT_EQ(Type((u"CD " + Utf8ToUtf16(folder.string())).c_str()), 0);
    window.Take();
    ASSERT_EQ(Type(u"DIR *.c"), 0);
    Lines listed = window.Take();
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_TRUE(std::regex_match(Utf16ToUtf8(listed[1]), std::regex(R"(L \d{4}/\d\d/\d\d \d\d:\d\d:\d\d {10}main\.c)")))
        << Utf16ToUtf8(listed[1]);
    ASSERT_EQ(Type(u"dir *.txt"), 0); // the mask ignores case
    listed = window.Take();
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_TRUE(listed[1].ends_with(u"          Notes.TXT"));
    ASSERT_EQ(Type(u"DIR"), 0);
    listed = window.Take();
    ASSERT_EQ(listed.size(), 4u);
    EXPECT_TRUE(listed[3].ends_with(u"   <DIR>  Sub"));

    // CD is relative to the window's folder, never the process's.
    const QString before = QDir::currentPath();
    ASSERT_EQ(Type(u"CD Sub"), 0);
    EXPECT_EQ(QDir::currentPath(), before);
    window.Take();
    Type(u"CD");
    EXPECT_EQ(window.Take().back(), u"L " + Utf8ToUtf16((folder / "Sub").string()));
    EXPECT_EQ(Type(u"CD nowhere"), -10);
    EXPECT_EQ(processor->CurrentDir().Text(), Utf8ToUtf16((folder / "Sub").string()));

    ASSERT_EQ(Type(u"TIME"), 0);
    EXPECT_TRUE(std::regex_match(Utf16ToUtf8(window.Take().back()), std::regex(R"(L \d\d:\d\d:\d\d\.\d{3}  \(LapTime= 0\.000 sec\))")));
    ASSERT_EQ(Type(u"TIME"), 0);
    EXPECT_TRUE(std::regex_match(Utf16ToUtf8(window.Take().back()), std::regex(R"(L \d\d:\d\d:\d\d\.\d{3}  \(LapTime= \d+\.\d{3} sec\))")));

    recorder->Answer(u"KWGETBIOSVER", -1);
    EXPECT_EQ(Type(u"VER /T"), -1); // no target answers: said, and failed
    EXPECT_EQ(window.Take().back(), u"L No target answers.");

    Type(u"CLS");
    EXPECT_TRUE(window.lines.empty());
    Type(u"BEL");
    EXPECT_EQ(window.beeps, 1);

    ASSERT_EQ(Type(u"HELP"), 0);
    ASSERT_EQ(Type(u"HELP KWNoSuch"), 0);
    ASSERT_EQ(Type(u"Q"), 0);
    ASSERT_EQ(Type(u"exit!"), 0);
    EXPECT_EQ(Received(u"KWExit"), (Lines{u"", u"/Silent"}));
    const Lines help = Received(u"KWHelp");
    ASSERT_EQ(help.size(), 2u);
    EXPECT_EQ(help[0], help[1]); // a command without a topic opens the window's page
    EXPECT_TRUE(help[0].starts_with(u"/Topic=KWStudio.chm")) << Utf16ToUtf8(help[0]);
}

// DIR lists every name the folder holds: bytes that are not UTF-8, and control characters, are shown
// as "\\xhh" and the rest of the name as it is; the mask matches the name as shown.
TEST_F(CommandWindow, DirListsNamesThatAreNotUtf8) {
    const std::filesystem::path folder = home / "odd";
    std::filesystem::create_directories(folder / "caf\xE9s");
    for (const char* name : {"caf\xE9.c", "bad\xFF\xFE.c", "line\nbreak.c", "ok-\xC3\xA9.c", "\xED\xA0\x80.c", "back\\xff.c"})
        std::ofstream(folder / name) << "x";
    ASSERT_EQ(Type((u"CD " + Utf8ToUtf16(folder.string())).c_str()), 0);
    window.Take();
    ASSERT_EQ(Type(u"DIR"), 0);
    Lines names;
    for (const std::u16string& line : window.Take())
        if (line.starts_with(u"L "))
            names.push_back(line.substr(2 + 19)); // after the date and time
    EXPECT_EQ(names, (Lines{u"          \\xed\\xa0\\x80.c", u"          back\\\\xff.c", u"          bad\\xff\\xfe.c", u"          caf\\xe9.c",
                            u"   <DIR>  caf\\xe9s", u"          line\\x0abreak.c", u"          ok-\u00e9.c"}));
    ASSERT_EQ(Type(u"DIR CAF*"), 0);
    EXPECT_EQ(window.Take().size(), 3u); // the echo and two entries
}

// Successive dumps read as one listing: the second is neither echoed nor recorded; anything else
// between them ends the listing.
TEST_F(CommandWindow, DumpsContinueTheirListing) {
    Type(u"D 0");
    Type(u"D 10");
    EXPECT_EQ(window.Take(), (Lines{u"T >D 0", u"L 0000: 00 01", u"L 0000: 00 01"}));
    processor->KeyTyped();
    Type(u"D 20");
    EXPECT_EQ(window.Take(), (Lines{u"T >D 20", u"L 0000: 00 01"}));
    EXPECT_EQ(History(), (Lines{u"D 0", u"D 20"}));
}

// The window follows the user's options as they change, and a change of mode: its settings are read
// again, and a dump listing of the mode before ends.
TEST_F(CommandWindow, OptionAndModeChangesAreFollowed) {
    const int32_t settings = db.GetKeyId(u"\\DB_Customize\\Customize\\CommandWindow", true);
    Type(u"VER");
    Type(u"ver /T");
    Type(u"* note");
    db.SetValue(settings, u"MaxCmdHistoryNumber", u"2");
    Send(recorder.get(), u"KWNotifyChangeOption", u"");
    EXPECT_EQ(History(), (Lines{u"ver /T", u"* note"}));
    db.SetValue(settings, u"NotSaveErrorInHistory", u"True");
    Send(recorder.get(), u"KWNotifyChangeMode", u"DEBUG");
    Type(u"KWNoSuch");
    EXPECT_EQ(History(), (Lines{u"ver /T", u"* note"}));

    window.Take();
    Type(u"D 0");
    Send(recorder.get(), u"KWNotifyChangeMode", u"DESIGN");
    Type(u"D 10");
    EXPECT_EQ(window.Take(), (Lines{u"T >D 0", u"L 0000: 00 01", u"T >D 10", u"L 0000: 00 01"}));
}

TEST_F(CommandWindow, CommandsOfOtherComponents) {
    ASSERT_TRUE(recorder->Subscribe(u"KWNotifyChangeDir"));
    EXPECT_EQ(Run(u"KWADDCMDLOG one\r\ntwo\nthree").code, 0);
    EXPECT_EQ(window.Take(), (Lines{u"L one", u"L two", u"L three"}));
    EXPECT_EQ(Run(u"KWADDCMDLOG").code, 0); // a blank line of a program's output
    EXPECT_EQ(window.Take(), (Lines{u"L "}));

    EXPECT_EQ(Run(u"KWAPPENDCMDPROGRESSSTR x").code, -1);
    ASSERT_EQ(Run(u"KWSTARTENDCMDPROGRESS /START").code, 0);
    Run(u"KWAPPENDCMDPROGRESSSTR 10%");
    Run(u"KWAPPENDCMDPROGRESSSTR ..20%");
    Run(u"KWSTARTENDCMDPROGRESS /NEXTLINE");
    Run(u"KWAPPENDCMDPROGRESSSTR done");
    const int repaints = window.repaints;
    ASSERT_EQ(Run(u"KWSTARTENDCMDPROGRESS /END").code, 0);
    EXPECT_EQ(window.repaints, repaints + 1); // painted once, at the end
    EXPECT_EQ(window.Take(), (Lines{u"L 10%..20%", u"L done"}));
    EXPECT_EQ(Run(u"KWSTARTENDCMDPROGRESS /END").code, -1);

    // Updates nest; an end without its begin is ignored.
    Run(u"KWCMDWINENDUPDATE");
    Run(u"KWCMDWINBEGINUPDATE");
    Run(u"KWCMDWINBEGINUPDATE");
    Run(u"KWCMDWINENDUPDATE");
    EXPECT_EQ(window.repaints, repaints + 1);
    Run(u"KWCMDWINENDUPDATE");
    EXPECT_EQ(window.repaints, repaints + 2);

    EXPECT_EQ(Run(u"KWSETREADONLY").text, u"FALSE");
    Run(u"KWSETREADONLY TRUE");
    EXPECT_EQ(Run(u"KWSETREADONLY").text, u"TRUE");
    EXPECT_EQ(Run(u"KWSETREADONLY maybe").code, -10);
    Run(u"KWSETPROMPT $ ");
    EXPECT_EQ(Run(u"KWGETPROMPT").text, u"$ ");
    EXPECT_EQ(Run(u"KWGETDISPLINECOUNT").text, u"0");

    // A statement sent by another component runs as if typed, and the others hear of the folder.
    const std::u16string folder = Utf8ToUtf16(home.string());
    ASSERT_EQ(Run((u"CD " + folder).c_str()).code, 0);
    EXPECT_EQ(Run(u"KWGETCURRENTDIR").text, folder);
    EXPECT_EQ(Received(u"KWNotifyChangeDir"), Lines{folder});
    EXPECT_EQ(window.Take(), (Lines{u"T $ CD " + folder}));
    EXPECT_EQ(Run(u"KWSCW VER").text, u"Kilnworks Studio 5.0");
    EXPECT_EQ(Run(u"KWSETCURRENTDIR /no/such/folder").code, -10);
    EXPECT_EQ(Run(u"KWCHECKMACROEXEC").text, u"False");
}

// Completion offers the statements and the bus's commands with their help texts; the pane's menu
// actions run as lines of the window.
TEST_F(CommandWindow, CompletionAndMenuActions) {
    SetApp(u"InstallPath", Utf8ToUtf16(ProgramFolder() + "/../").c_str());
    std::vector<std::u16string> words;
    CKWStr dbTip;
    for (const KWCompletion& candidate : processor->Candidates(u"kwd")) {
        words.push_back(candidate.word.Text());
        if (candidate.word == CKWStr(u"KWDB"))
            dbTip = candidate.tip;
    }
    EXPECT_NE(std::find(words.begin(), words.end(), u"KWDB"), words.end());
    EXPECT_FALSE(dbTip.IsEmpty());
    words.clear();
    for (const KWCompletion& candidate : processor->Candidates(u"d"))
        words.push_back(candidate.word.Text());
    EXPECT_NE(std::find(words.begin(), words.end(), u"DIR"), words.end());
    EXPECT_NE(std::find(words.begin(), words.end(), u"D"), words.end()); // the recorder's dump command

    CKWStr answer;
    ASSERT_EQ(processor->MenuScript(u"MenuEnable", u"StopMacro", answer), 1);
    EXPECT_EQ(answer.Text(), u"0"); // no macro runs
    ASSERT_EQ(processor->MenuScript(u"MenuEnable", u"Symbol", answer), 1);
    EXPECT_EQ(answer.Text(), u"0"); // no debugger to ask: the design phase
    window.Take();
    ASSERT_EQ(processor->MenuScript(u"Display", u"", answer), 1);
    EXPECT_EQ(window.Take().front(), u"T >Dir");
    processor->MenuScript(u"GoToEditor", u"", answer);
    EXPECT_EQ(Received(u"KWEditor"), Lines{u"/SetFocus"});
    EXPECT_EQ(processor->MenuScript(u"Copy", u"", answer), 0); // the framework's own
}

// The history's file is read when the studio starts and written when it closes.
TEST_F(CommandWindow, HistoryFileFollowsTheStudio) {
    const std::filesystem::path conf = home / "KW" / "Conf";
    std::filesystem::create_directories(conf);
    SetApp(u"UserDir", Utf8ToUtf16((home / "KW").string()).c_str());
    std::ofstream(conf / "CommandLog.txt", std::ios::binary) << "\xEF\xBB\xBFVER\r\n\r\nCD ..\n";
    SendAsHost(u"KWNotifyInitApp", u"");
    EXPECT_EQ(History(), (Lines{u"VER", u"CD .."}));
    Type(u"KWNoSuch");
    SendAsHost(u"KWNotifyCloseApp", u"");
    const auto written = [&] {
        std::ifstream in(conf / "CommandLog.txt", std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    EXPECT_EQ(written(), "\xEF\xBB\xBFVER\nCD ..\nKWNoSuch\n");
    // A window that left the bus before the close was announced still keeps its lines.
    Type(u"CLS");
    processor.reset();
    EXPECT_EQ(written(), "\xEF\xBB\xBFVER\nCD ..\nKWNoSuch\nCLS\n");
}

} // namespace
