// The host's small commands through the bus: command line in, return code and result out.
#include "support/HostFixture.h"

#include "core/KWText.h"
#include "core/KWUnicode.h"
#include "host/KWActivatedWindow.h"
#include "services/KWCallbacks.h"
#include "services/KWInstallFolder.h"

#include <cstdio>
#include <fstream>
#include <regex>
#include <string>

namespace {

// Each command line goes through HostFixture's Run, and its effects are read back from the bus
// requests recorded below and from the shell calls kept in shellCalls.
class SmallCommands : public HostFixture {
protected:
    // Requests to these five commands land in recorder->records, so a test can see what a command
    // passed on, such as the box text or the perspective switch.
    std::vector<const char16_t*> RecordedCommands() const override {
        return {u"KWWinPerspective", u"KWPlugin", u"KWMsgBox", u"KWAddCmdLog", u"KWGetEnvTxtItem"};
    }
    // The search runs from the newest record back, so a later send of the same command wins; "<not
    // sent>" stands out because no expected argument text here equals it.
    std::u16string LastArguments(const char16_t* command) const {
        for (auto it = recorder->records.rbegin(); it != recorder->records.rend(); ++it)
            if (it->command == command)
                return it->arguments;
        return u"<not sent>";
    }
    std::u16string LastShell() const {
        return shellCalls->empty() ? u"<none>" : shellCalls->back().kind + u" " + shellCalls->back().target;
    }
};

// Each UTF-16 unit is cut to one char, so only ASCII text comes through intact; the GUIDs, command
// lines and memory figures given to it are ASCII.
std::string Narrow(const std::u16string& text) { return std::string(text.begin(), text.end()); }

TEST_F(SmallCommands, GuidIsGeneratedOnlyWhenAskedAndIsAValidUuid) {
    EXPECT_EQ(Run(u"KWGuid").text, u"");
    EXPECT_EQ(Run(u"KWGuid /other").text, u"");
    // Only the "/gen" switch yields a GUID; no switch or another one gives empty text.
    const KWRunResult guid = Run(u"KWGuid /gen");
    ASSERT_EQ(guid.code, 0);
    // The GUID has 36 characters with four hyphens, the 8-4-4-4-12 form.
    ASSERT_EQ(guid.text.size(), 36u);
    EXPECT_EQ(std::count(guid.text.begin(), guid.text.end(), u'-'), 4);
    // "/Gen" also generates, so the switch ignores case, and a second call gives a different
    // value.
    EXPECT_NE(Run(u"KWGuid /Gen").text, guid.text);
    // Python parses the text and compares its upper-cased form with it, so the GUID must be
    // upper-case hex as well as well-formed.
    const std::string check = "python3 -c \"import uuid,sys; u=uuid.UUID('" + Narrow(guid.text) +
                              "'); sys.exit(0 if str(u).upper()=='" + Narrow(guid.text) + "' else 1)\"";
    // The check runs only where python3 can import uuid; elsewhere it is passed over without a
    // failure.
    if (std::system("python3 -c 'import uuid' 2>/dev/null") == 0) {
        EXPECT_EQ(std::system(check.c_str()), 0) << Narrow(guid.text);
    }
}

// Version text is "ProductName Version Ver (BuildTime)\nCopyright", and a part is dropped when its
// value is empty: with Ver unset the first line is "Kilnworks Studio (X)".
TEST_F(SmallCommands, VersionTextJoinsTheApplicationValues) {
    SetApp(u"ProductName", u"Kilnworks Studio");
    SetApp(u"Copyright", u"(c) Corvane");
    SetApp(u"BuildTime", u"X");
    EXPECT_EQ(Run(u"KWGetVersion").text, u"Kilnworks Studio (X)\n(c) Corvane");
    SetApp(u"Ver", u"5.0.1");
    EXPECT_EQ(Run(u"KWGetVersion").text, u"Kilnworks Studio Version 5.0.1 (X)\n(c) Corvane");
    SetApp(u"BuildTime", u"");
    EXPECT_EQ(Run(u"KWGetVersion").text, u"Kilnworks Studio Version 5.0.1\n(c) Corvane");
    // Without /Win no message box is sent.
    EXPECT_EQ(LastArguments(u"KWMsgBox"), u"<not sent>");
}

// Help > About: the same text in a box under the product's name.
TEST_F(SmallCommands, AboutShowsTheVersionInABox) {
    SetApp(u"ProductName", u"Kilnworks Studio");
    SetApp(u"Ver", u"5.0.1");
    SetApp(u"Copyright", u"(c) \"Corvane\"");
    const KWRunResult about = Run(u"KWGetVersion /Win");
    EXPECT_EQ(about.code, 0);
    EXPECT_EQ(about.text, u"Kilnworks Studio Version 5.0.1\n(c) \"Corvane\"");
    EXPECT_EQ(LastArguments(u"KWMsgBox"), u"/INFO,\"Kilnworks Studio Version 5.0.1\n(c) 'Corvane'\",\"Kilnworks Studio\",\"OK\"");
}

TEST_F(SmallCommands, ExitStoresWhetherToCloseQuietlyAndAsksTheMainWindowToClose) {
    const struct {
        const char16_t* line;
        const char16_t* quietly;
    } cases[] = {
        {u"KWExit /SILENT", u"1"}, {u"KWExit", u"0"}, {u"KWExit /Quiet", u"0"}, {u"KWExit /silent", u"1"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(Narrow(c.line));
        EXPECT_EQ(Run(c.line).code, 0);
        EXPECT_EQ(App(u"KWCloseQuietly").Text(), c.quietly);
    }
    // Each of the four runs asks the main window to close, quiet or not.
    EXPECT_EQ(closeRequests, 4);
}

TEST_F(SmallCommands, DebugLayoutSendsTheFirstKnownWordToThePerspectives) {
    EXPECT_EQ(Run(u"KWDebugLayout x,Load2").code, 0);
    // The unknown word "x" is skipped and "Load2" is the first known word.
    EXPECT_EQ(LastArguments(u"KWWinPerspective"), u"/Load,BBBB");
    Run(u"KWDebugLayout Reset,DebugMode");
    // Both words are known and each is sent in turn, so DebugMode's request comes last.
    EXPECT_EQ(LastArguments(u"KWWinPerspective"), u"/ChangePhase,Debug"); // in the order of the words
    recorder->records.clear();
    // A line with no known word sends nothing and still answers 0.
    EXPECT_EQ(Run(u"KWDebugLayout nothing,known").code, 0);
    EXPECT_TRUE(recorder->records.empty());
}

TEST_F(SmallCommands, WinAnswersHandlesMemoryAndShellFolders) {
    // With no main window the handle reads as "0x0".
    EXPECT_EQ(Run(u"KWWin /GetMainHandle").text, u"0x0"); // no main window yet
    const std::u16string used = Run(u"KWWin /memoryused").text;
    EXPECT_TRUE(std::regex_match(Narrow(used), std::regex("[1-9][0-9]*MB"))) << Narrow(used);
    const std::string memory = Narrow(Run(u"KWWin /Memory").text);
    EXPECT_TRUE(std::regex_match(memory, std::regex("[0-9]+%\nTotalPhys=[0-9]+MB\nAvailPhys=[0-9]+MB\n"
                                                    "TotalPageFile=[0-9]+MB\nAvailPageFile=[0-9]+MB\n"
                                                    "TotalVirtual=[0-9]+MB\nAvailVirtual=[0-9]+MB\n"
                                                    "UsedVirtual=[0-9]+MB")))
        << memory;
    // The two answers read the figure at different moments: the process may have mapped more between.
    const auto at = memory.find("UsedVirtual=");
    ASSERT_NE(at, std::string::npos);
    // Both figures are in MB; a gap of up to 64 MB is allowed.
    EXPECT_NEAR(std::stod(memory.substr(at + 12)), std::stod(Narrow(used)), 64) << Narrow(used) << memory;
    Run(u"KWWin /OpenExplorer,/tmp");
    EXPECT_EQ(LastShell(), u"open /tmp");
    Run(u"KWWin /OpenExplorerSelect,/tmp/file.c");
    EXPECT_EQ(LastShell(), u"show /tmp/file.c");
    Run(u"KWWin /ActivatedWin,0x1F");
    // The handle text "0x1F" is read as hexadecimal, giving 31.
    EXPECT_EQ(CKWActivatedWindow::Instance().Handle(), 31u);
    EXPECT_EQ(Run(u"KWWin /Show").code, 0);
    EXPECT_EQ(Run(u"KWWin /Unknown").code, 0);
}

TEST_F(SmallCommands, GuiChecksThePhase) {
    SetApp(u"CurPhase", u"Debug");
    // "OK" comes when the current phase equals any listed name, ignoring case ("Debug" and
    // "debug"); no match, or no names at all, gives "NG".
    EXPECT_EQ(Run(u"KWGui /CheckPhase,Design,debug").text, u"OK");
    EXPECT_EQ(Run(u"KWGui /CheckPhase,Design").text, u"NG");
    EXPECT_EQ(Run(u"KWGui /CheckPhase").text, u"NG");
    EXPECT_EQ(Run(u"KWGui /Whatever").code, 0);
    EXPECT_EQ(Run(u"KWDebug anything").code, 0);
    EXPECT_EQ(Run(u"KWCWin anything").code, 0);
}

TEST_F(SmallCommands, EditorKeywordsAreSetReplacedAndRead) {
    // The blank after the comma is not kept in the stored list.
    EXPECT_EQ(Run(u"KWEditorKeyword /SetAll, c:if,else;asm:mov").code, 0);
    EXPECT_EQ(Run(u"KWEditorKeyword /GetAll").text, u"c:if,else;asm:mov");
    // Language names match ignoring case, so "C" finds the list stored under "c".
    EXPECT_EQ(Run(u"KWEditorKeyword /Get,C").text, u"if,else");
    Run(u"KWEditorKeyword /Set,ASM:mov,add");
    Run(u"KWEditorKeyword /Set,cpp:class");
    // /Set replaces an existing language's list in place ("asm") and appends a new language
    // ("cpp") at the end.
    EXPECT_EQ(Run(u"KWEditorKeyword /GetAll").text, u"c:if,else;asm:mov,add;cpp:class");
    EXPECT_EQ(Run(u"KWEditorKeyword /Get,none").text, u"");
    // An unknown switch, or none at all, answers -1, and the store stays as it was, as the next
    // /GetAll shows.
    EXPECT_EQ(Run(u"KWEditorKeyword /Bogus,c:x").code, -1); // an unknown word changes nothing
    EXPECT_EQ(Run(u"KWEditorKeyword").code, -1);
    EXPECT_EQ(Run(u"KWEditorKeyword /GetAll").text, u"c:if,else;asm:mov,add;cpp:class");
}

TEST_F(SmallCommands, HelpOpensTheLanguagesHtmlFolder) {
    SetApp(u"InstallPath", u"/opt/kw/");
    EXPECT_EQ(Run(u"KWHelp /Topic=Main.chm::/a.htm").code, 0);
    // The topic's help file name without ".chm", plus "_" and the language (Eng while Lang is
    // unset), names the folder under InstallPath's Doc/Help.
    EXPECT_EQ(LastShell(), u"open file:///opt/kw/Doc/Help/Main_Eng/a.htm");
    SetApp(u"Lang", u"Jpn");
    Run(u"KWHelp /Topic=Main.CHM");
    // A topic with no page opens that folder's index.html.
    EXPECT_EQ(LastShell(), u"open file:///opt/kw/Doc/Help/Main_Jpn/index.html");
    Run(u"KWHelp /WinType=Floating");
    EXPECT_EQ(Run(u"KWHelp /WinType").text, u"Floating");
    // One line may carry several switches, and the anchor after the page is kept.
    Run(u"KWHelp /Sync=Main.chm::/b.htm#part,/WinType=Docked");
    EXPECT_EQ(LastShell(), u"open file:///opt/kw/Doc/Help/Main_Jpn/b.htm#part");
    EXPECT_EQ(Run(u"KWHelp /WinType").text, u"Docked");
}

int32_t g_projectTop = 0;
// The argument is ignored; the test sets g_projectTop to the key of the project that KWOpenPDF
// should see as current.
int32_t ProjectTop(int32_t) { return g_projectTop; }

TEST_F(SmallCommands, OpenPdfFindsTheManualOfTheProjectsFamilyOrSaysItIsMissing) {
    EXPECT_EQ(Run(u"KWOpenPDF /docs/manual.pdf").code, 0);
    EXPECT_EQ(LastShell(), u"open /docs/manual.pdf");

    // When the manual is not found, a message box asks for the manuals to be installed, and the
    // command still answers 0.
    EXPECT_EQ(Run(u"KWOpenPDF @@@@INST").code, 0);
    EXPECT_NE(LastArguments(u"KWMsgBox").find(u"File not found. \nPlease install the manuals"),
              std::u16string::npos);

    g_projectTop = db.AddKey(db.Root(KWRoot::Proj), u"Demo");
    db.SetValue(g_projectTop, u"ProjSeries", u"KM16");
    db.SetCallbackFunc(u"GetCurrentDBProjTop",
                       reinterpret_cast<void*>(static_cast<KWGetCurrentDBTopProc>(&ProjectTop)));
    SetApp(u"InstallPath", (Utf8ToUtf16(home.string()) + u"/").c_str());
    std::filesystem::create_directories(home / "Doc/PDF");
    // The file name joins the project's ProjSeries "KM16" with the manual's name, in InstallPath's
    // Doc/PDF folder.
    std::ofstream(home / "Doc/PDF/KM16_Assembler_Reference.pdf") << "%PDF";
    EXPECT_EQ(Run(u"KWOpenPDF @@@@ASM").code, 0);
    EXPECT_EQ(LastShell(), u"open " + Utf8ToUtf16((home / "Doc/PDF/KM16_Assembler_Reference.pdf").string()));
}

TEST_F(SmallCommands, HomepageFollowsTheLanguage) {
    SetApp(u"Lang", u"jpn");
    // The language is matched ignoring case: "jpn" selects the Japanese site.
    Run(u"LinkHomepage /LinkHomepage");
    EXPECT_EQ(LastShell(), u"open https://jp.kilnworks.example/studio/");
    SetApp(u"Lang", u"Chn");
    Run(u"LinkHomepage /SupportHomepage");
    EXPECT_EQ(LastShell(), u"open https://support.kilnworks.example/zh/");
    // The download page is the same whatever the language.
    Run(u"LinkHomepage /LinkDownload");
    EXPECT_EQ(LastShell(), u"open https://www.kilnworks.example/studio/download/");
}

TEST_F(SmallCommands, MainDlgRunsThePanelPlugins) {
    Run(u"KWMainDlg /Plugin");
    EXPECT_EQ(LastArguments(u"KWPlugin"), u"/Run, AddinPanel.so, KWAddinPanel, /ShowWin");
    // The switch ignores case, so "/exttool" selects the tools panel.
    Run(u"KWMainDlg /exttool");
    EXPECT_EQ(LastArguments(u"KWPlugin"), u"/Run, ToolsPanel.so, KWToolsPanel, /ShowWin");
    EXPECT_EQ(Run(u"KWMainDlg /Other").code, 0);
}

} // namespace
