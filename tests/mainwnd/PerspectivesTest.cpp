// KWWinPerspective through the bus over a frame of the test's own (four panes, two toolbars, its
// docking state a text of what shows): phase changes record and restore the phases' layouts in order,
// named layouts, the reserved names, listing, and "/I".
#include "support/HostFixture.h"
#include "support/ScriptedPrompt.h"

#include "core/KWSettingsFile.h"
#include "core/KWUnicode.h"
#include "mainwnd/KWPerspectives.h"
#include "services/KWHostSock.h"
#include "services/KWRegistry.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

namespace {

// A frame whose docking state is "state:" and the panes and toolbars shown.
class FakeFrame : public IKWLayoutFrame {
public:
    // Sorted map, so DockingState and the name lists come out in P1 to P4 order; P4 starts hidden.
    std::map<std::u16string, bool> panes{{u"P1", true}, {u"P2", true}, {u"P3", true}, {u"P4", false}};
    std::map<std::u16string, bool> toolBars{{u"T1", true}, {u"T2", true}};
    // Counts successful RestoreDockingState calls, which tells a test whether a phase change
    // restored a layout and, through the journal, when it did.
    int restores = 0;

    // With the starting maps this gives "state:P1P2P3T1T2": each shown name follows the prefix,
    // and a hidden one adds nothing.
    CKWStr DockingState() const override {
        std::u16string text = u"state:";
        for (const auto& [name, shown] : panes)
            text += shown ? name : u"";
        for (const auto& [name, shown] : toolBars)
            text += shown ? name : u"";
        return CKWStr(text);
    }
    // Only texts beginning "state:" can be restored; anything else, such as the "@@@" data in
    // ExportAndImport, is refused.
    bool CanRestore(const CKWStr& state) const override { return state.View().starts_with(u"state:"); }
    // Only toolbars change here, and panes are untouched: a toolbar is shown exactly when its name
    // occurs anywhere in the text, so "state:P1T1--DataSeparator--P2,P3,P4" leaves T1 shown and T2
    // hidden.
    bool RestoreDockingState(const CKWStr& state) override {
        if (!CanRestore(state))
            return false;
        ++restores;
        for (auto& [name, shown] : toolBars)
            shown = state.View().find(name) != std::u16string_view::npos;
        return true;
    }
    std::vector<CKWStr> PaneNames() const override { return Names(panes); }
    // at() throws for a name the map lacks, so only names from PaneNames may be asked about.
    bool PaneShown(const CKWStr& pane) const override { return panes.at(pane.Text()); }
    bool PaneFloating(const CKWStr&) const override { return false; }
    // An unknown pane answers false, which is what makes "Nope" answer -10 in
    // PanesAreShownAndHiddenByName.
    bool ShowPane(const CKWStr& pane, bool shown) override {
        const auto found = panes.find(pane.Text());
        if (found == panes.end())
            return false;
        found->second = shown;
        return true;
    }
    std::vector<CKWStr> ToolBarNames() const override { return Names(toolBars); }
    bool ToolBarShown(const CKWStr& toolBar) const override { return toolBars.at(toolBar.Text()); }
    bool ToolBarFloating(const CKWStr&) const override { return false; }

private:
    // Names in map order, so T1 comes before T2 where DelayedToolBarShow is checked.
    static std::vector<CKWStr> Names(const std::map<std::u16string, bool>& table) {
        std::vector<CKWStr> names;
        for (const auto& [name, shown] : table)
            names.emplace_back(name);
        return names;
    }
};

class Perspectives : public HostFixture {
protected:
    void SetUp() override {
        HostFixture::SetUp();
        // Subscribing first lets Notified read every phase broadcast the tests cause.
        ASSERT_TRUE(recorder->Subscribe(u"KWNotifyChangePhase"));
        SetApp(u"PhaseList", u"Design,Debug");
        SetApp(u"CurPhase", u"Design");
        CKWPerspectives& perspectives = CKWPerspectives::Instance();
        // The perspectives object is one instance shared by all tests, so it is emptied, switched
        // on and pointed at this frame before each one.
        perspectives.Clear();
        perspectives.SetSwitchedOff(false);
        perspectives.SetFrame(&frame);
        perspectives.SetToolBarShow([this](const CKWStr& toolBar, bool shown) { toolBarsShown.emplace_back(toolBar.Text(), shown); });
        perspectives.SetPostDelayedToolBarShow([this] { ++posts; });
        perspectives.SetPostShowPane([this](const CKWStr& pane) { panesAskedFor.push_back(pane.Text()); });
        perspectives.SetPhaseChanged([this](const CKWStr& phase) {
            journal.push_back(u"phase " + phase.Text() + u" after " + Utf8ToUtf16(std::to_string(frame.restores)) + u" restores");
            SendAsHost(u"KWNotifyChangePhase", phase.c_str());
        });
    }
    // The hooks capture this fixture, so they are cleared before it goes while the shared instance
    // lives on.
    void TearDown() override {
        CKWPerspectives::Instance().SetFrame(nullptr);
        CKWPerspectives::Instance().SetPhaseChanged(nullptr);
        CKWPerspectives::Instance().SetToolBarShow(nullptr);
        CKWPerspectives::Instance().SetPostDelayedToolBarShow(nullptr);
        CKWPerspectives::Instance().SetPostShowPane(nullptr);
        CKWPerspectives::Instance().Clear();
        HostFixture::TearDown();
    }
    // Arguments of each recorded KWNotifyChangePhase broadcast, oldest first.
    std::vector<std::u16string> Notified() const {
        std::vector<std::u16string> phases;
        for (const auto& record : recorder->records)
            if (record.command == u"KWNotifyChangePhase")
                phases.push_back(record.arguments);
        return phases;
    }
    // Each record's full name with ";" after it, in record order, e.g.
    // "_Anon.Design;_Anon.Debug;".
    std::u16string Full() const {
        std::u16string names;
        for (const KWLayoutRecord& record : CKWPerspectives::Instance().Records())
            names += record.FullName().Text() + u";";
        return names;
    }

    FakeFrame frame;
    std::vector<std::pair<std::u16string, bool>> toolBarsShown;
    std::vector<std::u16string> journal;
    std::vector<std::u16string> panesAskedFor;
    int posts = 0;
};

TEST_F(Perspectives, PhaseChangesRecordRestoreAndBroadcast) {
    // With no option and no layout recorded yet, the answer is "Design,".
    EXPECT_EQ(Run(u"KWWinPerspective").text, u"Design,");
    // SaveDebugPosition is not set: entering Debug leaves the arrangement alone.
    ASSERT_EQ(Run(u"KWWinPerspective /ChangePhase,Debug").code, 0);
    // Leaving Design recorded its arrangement as _Anon.Design.
    EXPECT_EQ(Full(), u"_Anon.Design;");
    EXPECT_EQ(frame.restores, 0);
    EXPECT_EQ(db.GetAppStr(u"CurPhase").Text(), u"Debug");
    EXPECT_EQ(db.GetAppStr(u"WinInitState").Text(), u"0");

    // Hidden while in Debug; leaving Debug records this as _Anon.Debug, and Design's record brings
    // P2 back.
    frame.panes[u"P2"] = false;
    ASSERT_EQ(Run(u"KWWinPerspective /ChangePhase,design").code, 0); // names ignore case
    EXPECT_EQ(Full(), u"_Anon.Design;_Anon.Debug;");
    EXPECT_EQ(frame.restores, 1);
    EXPECT_TRUE(frame.panes[u"P2"]); // Design's arrangement is back
    // One delayed toolbar show is posted for the one restore.
    EXPECT_EQ(posts, 1);

    ASSERT_EQ(Run(u"KWWinPerspective /ChangePhase,Design").code, 0); // the same phase: records, restores nothing
    EXPECT_EQ(frame.restores, 1);
    ASSERT_EQ(Run(u"KWWinPerspective /ChangePhase,").code, 0); // no name: nothing
    EXPECT_EQ(Notified(), (std::vector<std::u16string>{u"Debug", u"Design", u"Design"})); // as PhaseList writes it
    EXPECT_EQ(journal.back(), u"phase Design after 1 restores"); // the broadcast comes after the restore
    EXPECT_EQ(Run(u"KWWinPerspective /GetPhase").text, u"Design");
    // CheckPhase ignores case as well, answering "1" or "0".
    EXPECT_EQ(Run(u"KWWinPerspective /CheckPhase,DESIGN").text, u"1");
    EXPECT_EQ(Run(u"KWWinPerspective /CheckPhase,Debug").text, u"0");
}

TEST_F(Perspectives, NamedLayoutsAndTheReservedOnes) {
    // A is saved while the frame's text is "state:P1P2T1"; P3 and T2 are then shown again so
    // loading "a" has something to undo.
    frame.panes[u"P3"] = false;
    frame.toolBars[u"T2"] = false;
    ASSERT_EQ(Run(u"KWWinPerspective /Save,A").code, 0);
    frame.panes[u"P3"] = true;
    frame.toolBars[u"T2"] = true;
    ASSERT_EQ(Run(u"KWWinPerspective /Load,a").code, 0);
    EXPECT_FALSE(frame.panes[u"P3"]);
    // The answer keeps the saved spelling "A", not the "a" it was loaded by.
    EXPECT_EQ(Run(u"KWWinPerspective /GetPerspective").text, u"A");
    ASSERT_EQ(Run(u"KWWinPerspective /DelayedToolBarShow").code, 0);
    // T2 is absent from A's text, so the fake frame hid it; the hook receives both toolbars in
    // name order.
    EXPECT_EQ(toolBarsShown, (std::vector<std::pair<std::u16string, bool>>{{u"T1", true}, {u"T2", false}}));
    toolBarsShown.clear();
    Run(u"KWWinPerspective /DelayedToolBarShow"); // once per restore
    EXPECT_TRUE(toolBarsShown.empty());

    // An unknown layout name and an empty one both answer -10.
    EXPECT_EQ(Run(u"KWWinPerspective /Load,Missing").code, -10);
    EXPECT_EQ(Run(u"KWWinPerspective /Save,").code, -10);
    // Take adds default records for both phases directly, without the bus.
    CKWPerspectives::Instance().Take(CKWStr(u"_Default.Design"), CKWStr(u"state:P1T1--DataSeparator--P2,P3,P4"));
    CKWPerspectives::Instance().Take(CKWStr(u"_Default.Debug"), CKWStr(u"state:P1P2T1T2--DataSeparator--P3,P4"));
    ASSERT_EQ(Run(u"KWWinPerspective /ChangePhase,Debug").code, 0);
    // The reserved _Default layout cannot be deleted.
    EXPECT_EQ(Run(u"KWWinPerspective /Delete,_Default").code, -10);
    ASSERT_EQ(Run(u"KWWinPerspective /Reset,Design").code, 0); // another phase: its default becomes its _Anon
    ASSERT_EQ(Run(u"KWWinPerspective /AllDelete").code, 0);
    // AllDelete removed A; the two defaults and the _Anon.Design that Reset made stay, and no
    // _Anon.Debug exists while Debug is current.
    EXPECT_EQ(Full(), u"_Default.Design;_Default.Debug;_Anon.Design;");
    ASSERT_EQ(Run(u"KWWinPerspective /ChangePhase,Design").code, 0);
    EXPECT_FALSE(frame.panes[u"P2"]); // the default arrangement
    // Leaving Debug added _Anon.Debug; each record is listed as "phase, layout", with the star on
    // _Anon.Design, the one just restored.
    EXPECT_EQ(Run(u"KWWinPerspective").text, u"  Design, _Default\n  Debug, _Default\n* Design, _Anon\n  Debug, _Anon");
}

// The frame's panes by name through KWWin and KWGui; a name the frame does not have answers -10.
TEST_F(Perspectives, PanesAreShownAndHiddenByName) {
    ASSERT_EQ(Run(u"KWWin /Show,P4").code, 0);
    EXPECT_TRUE(frame.panes[u"P4"]);
    // Showing a pane by KWWin makes it the last docked pane, which CancelLastDockWin later clears.
    EXPECT_EQ(CKWPerspectives::Instance().LastDockedPane().Text(), u"P4");
    ASSERT_EQ(Run(u"KWGui /HideView,P4").code, 0);
    EXPECT_FALSE(frame.panes[u"P4"]);
    ASSERT_EQ(Run(u"KWGui /ShowView,\"P1\"").code, 0);
    EXPECT_EQ(Run(u"KWWin /Hide,Nope").code, -10);
    EXPECT_EQ(Run(u"KWGui /ShowView,Nope").code, -10);
    EXPECT_EQ(Run(u"KWWin /Show").code, 0); // the empty name does nothing
    ASSERT_EQ(Run(u"KWGui /CancelLastDockWin").code, 0);
    EXPECT_TRUE(CKWPerspectives::Instance().LastDockedPane().IsEmpty());

    // A pane of an earlier run that the frame does not have yet is asked for when a layout shows it.
    CKWRegistry::SetString(u"Software\\Corvane\\Kilnworks\\Studio5\\WinData\\KWMainApp\\Workspace\\KWInfo", u"KWPaneNames",
                           u"P1,Later,Hidden");
    frame.panes[u"P4"] = true;
    ASSERT_EQ(Run(u"KWWinPerspective /Save,A").code, 0);
    CKWPerspectives::Instance().Take(CKWStr(u"B.Design"), CKWStr(u"state:P1--DataSeparator--Hidden,P2"));
    // Hidden is named in B's text and Later is not, and only Later is asked for.
    ASSERT_EQ(Run(u"KWWinPerspective /Load,B").code, 0);
    EXPECT_EQ(panesAskedFor, std::vector<std::u16string>{u"Later"});
}

// The settings of a group opened before the start-up arranges each phase's default: the current
// phase comes back as the user left it, not as its default.
TEST_F(Perspectives, StartupKeepsTheArrangementReadBefore) {
    // Design's default shows P2, P3 and T2; its _Anon record hides them.
    KWGroupSettings read;
    read.perspectives = {{CKWStr(u"_Default.Design"), CKWStr(u"state:P1P2P3T1T2--DataSeparator--P4")},
                         {CKWStr(u"_Anon.Design"), CKWStr(u"state:P1T1--DataSeparator--P2,P3,P4")}};
    read.dockStamp = CKWPerspectives::ConfStamp(u"KWStartup.ini");
    read.menuStamp = CKWPerspectives::ConfStamp(u"KWMenu.ini");
    CKWPerspectives& perspectives = CKWPerspectives::Instance();
    perspectives.ReadSettings(read);
    perspectives.MakeDefaults({{CKWStr(u"PhaseLayout"), CKWStr(u"Design,T1,T2,P1,P2,P3")},
                               {CKWStr(u"PhaseLayout"), CKWStr(u"Debug,T1,P1")}});
    perspectives.ChangePhase(CKWStr(u"Design"));
    // The _Anon arrangement wins over the default: P2 and T2 stay hidden.
    EXPECT_FALSE(frame.panes[u"P2"]);
    EXPECT_FALSE(frame.toolBars[u"T2"]);
    EXPECT_EQ(perspectives.Find(CKWStr(u"_Anon"), CKWStr(u"Design"))->data.Text(), u"state:P1T1--DataSeparator--P2,P3,P4");
    EXPECT_NE(perspectives.Find(CKWStr(u"_Default"), CKWStr(u"Debug")), nullptr); // made, as it was missing
}

// The layouts in a group's per-user settings text: what NotSaveDebugPosition leaves out stays in
// memory; a reset request drops the first reading only; stale stamps apply nothing; the text is stable
// across a write, a read and a write.
TEST_F(Perspectives, LayoutsInTheGroupSettingsText) {
    CKWPerspectives& perspectives = CKWPerspectives::Instance();
    perspectives.Take(CKWStr(u"_Default.Debug"), CKWStr(u"state:P1T1--DataSeparator--P2,P3,P4"));
    // Entering Debug records _Anon.Design.
    ASSERT_EQ(Run(u"KWWinPerspective /ChangePhase,Debug").code, 0);
    db.SetValue(db.GetKeyId(u"\\DB_ProjGrp\\Customize\\General", true), u"NotSaveDebugPosition", u"1");
    KWGroupSettings written;
    // _Default.Debug is left out of the written list, while the current arrangement is written as
    // _Anon.Debug.
    perspectives.WriteSettings(written);
    std::vector<std::u16string> names;
    for (const auto& [name, data] : written.perspectives)
        names.push_back(name.Text());
    EXPECT_EQ(names, (std::vector<std::u16string>{u"_Anon.Design", u"_Anon.Debug"}));
    EXPECT_NE(perspectives.Find(CKWStr(u"_Default"), CKWStr(u"Debug")), nullptr); // kept in memory
    EXPECT_TRUE(written.dockingState.View().starts_with(u"state:"));

    const std::u16string text = FormatGroupSettings(written);
    EXPECT_EQ(FormatGroupSettings(ParseGroupSettings(text)), text);

    perspectives.Clear();
    // The reset request makes the next reading take no records and restore nothing.
    perspectives.SetResetRequest(true);
    const int restores = frame.restores;
    perspectives.ReadSettings(ParseGroupSettings(text));
    EXPECT_TRUE(perspectives.Records().empty());
    EXPECT_EQ(frame.restores, restores);
    perspectives.ReadSettings(ParseGroupSettings(text)); // a second reading applies everything
    // Both written records are taken, and one layout is restored.
    EXPECT_EQ(perspectives.Records().size(), 2u);
    EXPECT_EQ(frame.restores, restores + 1);

    perspectives.Clear();
    KWGroupSettings stale = ParseGroupSettings(text);
    // A menu stamp that does not match KWMenu.ini's current one makes the whole reading stale.
    stale.menuStamp = CKWStr(u"1,1");
    perspectives.ReadSettings(stale);
    EXPECT_TRUE(perspectives.Records().empty());
}

// /Export and /Import: a round trip, "#MainWinPos=" placing the window, a folder that cannot be
// written keeping the old file, and a file without layouts changing nothing.
TEST_F(Perspectives, ExportAndImport) {
    CKWStr placed;
    // Receives the text after "#MainWinPos=".
    CKWPerspectives::Instance().SetPlaceWindow([&](const CKWStr& place) { placed = place; });
    const std::filesystem::path folder = home / "layouts";
    std::filesystem::create_directories(folder);
    const std::u16string file = Utf8ToUtf16((folder / "mine.kwlayout").string());
    frame.panes[u"P2"] = false;
    ASSERT_EQ(Run(u"KWWinPerspective /Save,mine").code, 0);
    ASSERT_EQ(Run((u"KWWinPerspective /Export," + file).c_str()).code, 0);
    // Emptied so that only the import can bring mine back.
    CKWPerspectives::Instance().Clear();
    ASSERT_EQ(Run((u"KWWinPerspective /Import," + file).c_str()).code, 0);
    EXPECT_EQ(Full(), u"mine.Design;");
    ASSERT_EQ(Run(u"KWWinPerspective /Load,mine").code, 0);
    EXPECT_FALSE(frame.panes[u"P2"]);

    ASSERT_TRUE(WriteSettingsFile((folder / "placed.txt").string(), u"#MainWinPos=10,20,800,600\n"));
    ASSERT_EQ(Run((u"KWWinPerspective /Import," + Utf8ToUtf16((folder / "placed.txt").string())).c_str()).code, 0);
    EXPECT_EQ(placed.Text(), u"10,20,800,600");

    // This layout's data does not begin "state:", so the import answers -10 and keeps nothing from
    // the file.
    ASSERT_TRUE(WriteSettingsFile((folder / "broken.txt").string(),
                                  u"#Setting\nstate:P1\n#Perspective=broken.Design\n@@@--DataSeparator--P2\n"));
    EXPECT_EQ(Run((u"KWWinPerspective /Import," + Utf8ToUtf16((folder / "broken.txt").string())).c_str()).code, -10);
    EXPECT_EQ(Full(), u"mine.Design;");
    ASSERT_TRUE(WriteSettingsFile((folder / "nothing.txt").string(), u"no sections here\n"));
    EXPECT_EQ(Run((u"KWWinPerspective /Import," + Utf8ToUtf16((folder / "nothing.txt").string())).c_str()).code, -10);
    EXPECT_EQ(Full(), u"mine.Design;");

    // The bytes of the first export, compared after the export that cannot write.
    const std::string before = [&] {
        std::ifstream in(folder / "mine.kwlayout", std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }();
    // Read and search only, so the next export cannot replace the file.
    std::filesystem::permissions(folder, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    const bool writable = ::access(folder.c_str(), W_OK) == 0; // root writes anyway
    ASSERT_EQ(Run(u"KWWinPerspective /Save,other").code, 0);
    EXPECT_EQ(Run((u"KWWinPerspective /Export," + file).c_str()).code, writable ? 0 : -10);
    std::filesystem::permissions(folder, std::filesystem::perms::owner_all);
    if (!writable) {
        std::ifstream in(folder / "mine.kwlayout", std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), before);
    }
    // The hook captures a local, so it is cleared before the test returns.
    CKWPerspectives::Instance().SetPlaceWindow(nullptr);
}

// Without a name /Save asks for one in a box and /Export for a file; a cancelled question changes
// nothing and answers -10.
TEST_F(Perspectives, NamesAreAskedForWhenNotGiven) {
    auto prompt = std::make_unique<CScriptedPrompt>();
    // The script is shared, so answers can still be queued after the prompt is handed over.
    const auto script = prompt->script;
    SetKWPrompt(std::move(prompt));
    // Enter with "boxed" in the box's field names the layout.
    script->answers.push_back({CScriptedPrompt::Answer::How::Enter, u"", {u"boxed"}});
    ASSERT_EQ(Run(u"KWWinPerspective /Save").code, 0);
    EXPECT_EQ(Full(), u"boxed.Design;");
    ASSERT_EQ(script->boxes.size(), 1u);
    EXPECT_EQ(script->boxes[0].message.Text(), u"Name of the layout to save:");
    // Escape cancels, so "ignored" is never used.
    script->answers.push_back({CScriptedPrompt::Answer::How::Escape, u"", {u"ignored"}});
    EXPECT_EQ(Run(u"KWWinPerspective /Save").code, -10);
    EXPECT_EQ(Full(), u"boxed.Design;");

    const std::u16string file = Utf8ToUtf16((home / "asked.kwlayout").string());
    // One file queued for the export; the import below finds none left.
    script->files.push_back({CKWStr(file)});
    ASSERT_EQ(Run(u"KWWinPerspective /Export").code, 0);
    EXPECT_TRUE(std::filesystem::exists(home / "asked.kwlayout"));
    EXPECT_EQ(Run(u"KWWinPerspective /Import").code, -10); // the dialog cancelled
    SetKWPrompt(nullptr);
}

TEST_F(Perspectives, SwitchedOffLayoutsStillChangePhases) {
    CKWPerspectives::Instance().SetSwitchedOff(true);
    // With layouts switched off, saving and exporting both refuse.
    EXPECT_EQ(Run(u"KWWinPerspective /Save,mine").code, -10); // nothing is recorded, and it says so
    EXPECT_EQ(Run((u"KWWinPerspective /Export," + Utf8ToUtf16((home / "off.kwlayout").string())).c_str()).code, -10);
    EXPECT_FALSE(std::filesystem::exists(home / "off.kwlayout"));
    // Phase changes still work: CurPhase changes and one broadcast goes out, but nothing is
    // recorded.
    ASSERT_EQ(Run(u"KWWinPerspective /ChangePhase,Debug").code, 0);
    EXPECT_EQ(db.GetAppStr(u"CurPhase").Text(), u"Debug");
    EXPECT_TRUE(CKWPerspectives::Instance().Records().empty());
    EXPECT_EQ(Notified(), std::vector<std::u16string>{u"Debug"});
}

} // namespace
