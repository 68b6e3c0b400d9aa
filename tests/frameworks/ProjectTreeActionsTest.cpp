// The project tree's actions through the bus: each action's exact lines, names that send nothing,
// failures, enabling, view options, drops, captions, the current make file and marks.
#include "ProjectTreeFixture.h"

namespace {

using namespace projecttreetest;


// Every action sends its exact lines: names quoted, options separated by commas, each change followed
// by KWMainMenu /Update and a redraw.
TEST_F(ProjectTree, ActionsSendTheirLines) {
    // The chosen project file's folder, as UTF-16: after AddProject the folder group ExistProject
    // is set to this folder, the chosen path without its "/p q.kwp5".
    const std::u16string homeText = Utf8ToUtf16(home.string());
    // A name holding a comma and a space, so the expected Add lines show that a chosen path is
    // sent quoted whole rather than split at its comma.
    const CKWStr added = MakeFile("x, y.c");
    const CKWStr header = MakeFile("z.h");
    // The full path of fileA in quotes, as every line that names a file by its path expects it;
    // the comma stays inside the quotes.
    const std::u16string a = u"\"/work/ab/a, b.c\"";
    // The key name of fileA's node, which delsrc sends as its /Psid.
    const std::u16string psidA = db.GetKeyName(fileA).Text();
    // One case per action: the node it runs on, the names typed into its prompts, the answers of
    // its file choosers, the recorder's answer and the exact lines it must send.
    const struct {
        const char16_t* action;
        int32_t key; // 0: the group
        std::vector<std::u16string> typed;
        std::vector<std::vector<CKWStr>> chosen;
        const char16_t* answer; // of the recorder, for every command
        // Every line the action sends, in order; kUpdate among them also means a redraw is
        // expected.
        Lines lines;
    } cases[] = {
        {u"createproject", 0, {}, {}, u"", {u"KWPrjWizardDlg_Show /Add"}},
        {u"AddProject", 0, {}, {{CKWStr(homeText + u"/p q.kwp5")}}, u"", {u"KWFolder /GetFolderGroup,ExistProject",
             u"KWProject /add,\"" + homeText + u"/p q.kwp5\",/Win", kUpdate, u"KWFolder /SetFolderGroup,ExistProject,\"" + homeText + u"\""}},
        {u"projdel", first->projectKey, {}, {}, u"", {u"KWProject /Remove,\"a, b\",/Win", kUpdate}},
        {u"ProjReName", first->projectKey, {u"c, d"}, {}, u"", {u"KWProject /Saveas,\"a, b\",/New=\"c, d\",/Win", kUpdate}},
        {u"PrjgrpReName", 0, {u"my group"}, {}, u"", {u"KWProjectGroup /SaveAs,\"my group.kwgrp5\",/Win", kUpdate}},
        {u"PrjgrpReName", 0, {u"g.KWGRP5"}, {}, u"", {u"KWProjectGroup /SaveAs,\"g.KWGRP5\",/Win", kUpdate}},
        {u"setascurproj", second->projectKey, {}, {}, u"", {u"KWProject /Change,\"Other\",/Win", kUpdate}},
        {u"build", fileA, {}, {}, u"", {u"build /ProjId=" + id}},
        {u"remake", first->projectKey, {}, {}, u"", {u"rebuild /ProjId=" + id}},
        {u"clean", myFolder, {}, {}, u"", {u"clean /ProjId=" + id}},
        {u"compile", fileA, {}, {}, u"", {u"compile \"a, b.c\",\"./\",/ProjId=" + id}},
        {u"showlocaloptdlg", fileA, {}, {}, u"", {u"KWSettingDlg_Show CompOpt,,/FileName=" + a + u",/FileType=c,/ProjName=\"a, b\""}},
        {u"ShowMakeEnvDlg", first->projectKey, {}, {}, u"", {u"KWSettingDlg_Show EnvirSet,,/ProjName=\"a, b\""}},
        {u"ShowCompOptDlg", first->projectKey, {}, {}, u"", {u"KWSettingDlg_Show CompOpt,,/ProjName=\"a, b\""}},
        {u"showtargetsetdlg", first->projectKey, {}, {}, u"", {u"KWSettingDlg_Show Target;Target_General"}},
        {u"showtargetsetdlg", second->projectKey, {}, {}, u"", {u"KWSettingDlg_Show Target;Target_General,/ProjName=\"Other\""}},
        {u"ShowSectionSetDlg", first->projectKey, {}, {}, u"", {u"KWSettingDlg_Show Section_settings,,/ProjName=\"a, b\""}},
        {u"ExeFileReName", first->projectKey, {}, {}, u"", {u"KWSettingDlg_Show ExeFileName,,/ProjName=\"a, b\""}},
        {u"localoptclr", fileA, {}, {}, u"", {u"KWBuildSet /ClearLocalOpt," + a + u",/ProjId=" + id, kUpdate}},
        {u"CreateMakeFile", first->projectKey, {}, {{CKWStr(u"/work/ab/new one")}}, u"",
         {u"KWFolder /GetFolderGroup,FilePath", u"KWMakeFile /Add,\"/work/ab/new one.mak\",/ProjId=" + id, kUpdate}},
        {u"MakeFileReName", makeFile, {u"b, c.mak"}, {}, u"", {u"KWMakeFile /rename,\"main.mak\",\"b, c.mak\",/ProjId=" + id, kUpdate}},
        {u"DuplicateMakeFile", makeFile, {}, {}, u"", {u"KWMakeFile /Duplicate,/ProjId=" + id + u",/MakefileName=\"main.mak\"", kUpdate}},
        {u"MakeFileDel", makeFile, {}, {}, u"", {u"KWMakeFile /Delete,\"main.mak\",/ProjId=" + id, kUpdate}},
        {u"addsrc", myFolder, {}, {{added, header}}, u"", {u"KWFolder /GetFolderGroup,FilePath",
             u"KWPrjSrcFile /Add,\"" + added.Text() + u"\",/Folderid=" + mf + u",/ProjId=" + id,
             u"KWPrjSrcFile /Add,\"" + header.Text() + u"\",/Folderid=" + mf + u",/ProjId=" + id, kUpdate}},
        {u"otherfile", otherRoot, {}, {{added}}, u"", {u"KWFolder /GetFolderGroup,FilePath",
             u"KWPrjSrcFile /Add,\"" + added.Text() + u"\",/Folderid=2,/ProjId=" + id + u",/Type=other", kUpdate}},
        {u"CreateCsrc", myFolder, {}, {}, u"9,/work/ab/new, 1.c",
         {u"KWPrjSrcFile /New,/Type=c,/Folderid=" + mf + u",/ProjId=" + id, kUpdate, u"KWEditor /OpenFile,\"/work/ab/new, 1.c\""}},
        {u"CreateEcpsrc", first->projectKey, {}, {}, u"", {u"KWPrjSrcFile /New,/Type=ecp,/Folderid=1,/ProjId=" + id, kUpdate}},
        {u"delsrc", fileA, {}, {}, u"", {u"KWPrjSrcFile /delete,/ProjId=" + id + u",/Psid=" + psidA, kUpdate}},
        {u"FileSaveAs", fileA, {u"  e, f.c "}, {}, u"", {u"KWPrjSrcFile /Rename,/ProjId=" + id + u"," + a + u",\"/work/ab/e, f.c\"", kUpdate}},
        {u"addsrcfolder", myFolder, {u"Sub Folder"}, {}, u"",
         {u"KWPrjSrcFile /AddLogicalFolder,/ProjId=" + id + u"," + mf + u",\"Sub Folder\"", kUpdate}},
        {u"addotherfolder", first->projectKey, {u"More"}, {}, u"", {u"KWPrjSrcFile /AddLogicalFolder,/ProjId=" + id + u",2,\"More\"", kUpdate}},
        {u"deletefolder", sub, {}, {}, u"", {u"KWPrjSrcFile /DeleteLogicalFolder,/ProjId=" + id + u"," + N(db.GetInt(sub, u"ID", 0)), kUpdate}},
        {u"renamefolder", myFolder, {u"Your Folder"}, {}, u"",
         {u"KWPrjSrcFile /RenameLogicalFolder,/ProjId=" + id + u"," + mf + u",\"Your Folder\"", kUpdate}},
        {u"ExportProj", first->projectKey, {}, {}, u"", {u"KWShowImportExport /export,\"a, b\""}},
        {u"ImportProj", fileA, {}, {}, u"", {u"KWShowImportExport /import,\"a, b\""}},
    };
    // The cases run one after another on the same tree, so each one sets every answer it relies
    // on.
    for (const auto& c : cases) {
        // The action's name appears in any failure, since all cases share the same checks.
        SCOPED_TRACE(Utf16ToUtf8(c.action));
        // Typed names are queued before the run so the action's prompt reads them; "my group" gets
        // ".kwgrp5" added, while "g.KWGRP5" keeps its ending whatever its case, and "  e, f.c " is
        // trimmed to "e, f.c".
        for (const std::u16string& text : c.typed)
            Type(text);
        // Each inner list is one file chooser's answer: addsrc takes added and header from a
        // single choice and sends one Add line for each.
        for (const auto& files : c.chosen)
            script->files.push_back(files);
        // Both commands get this case's answer so an earlier one does not carry over; for
        // CreateCsrc the text after the first comma of "9,/work/ab/new, 1.c" is the new file that
        // KWEditor /OpenFile then opens.
        for (const char16_t* command : {u"KWPrjSrcFile", u"KWFolder"})
            recorder->Answer(command, 0, c.answer);
        // Cleared so the redraw check below sees only this case's redraws.
        redrawn.clear();
        // A key of 0 runs the action on the group node instead of a tree node.
        const KWProjectNode node = c.key != 0 ? Node(c.key) : Group();
        // Each action here succeeds and returns the text "0".
        EXPECT_EQ(actions.Run(c.action, node), u"0");
        // Received() gives the lines sent since it was last called, so each case compares only its
        // own lines.
        EXPECT_EQ(Received(), c.lines);
        // A redraw happens exactly when kUpdate is sent: build sends no update and redraws
        // nothing, projdel sends one and redraws.
        EXPECT_EQ(redrawn.empty(), std::find(c.lines.begin(), c.lines.end(), kUpdate) == c.lines.end());
    }
    // None of these actions asked a question or reported a failure.
    EXPECT_TRUE(BoxTexts().empty());
}

// A folder that holds files, in it or in a folder below it, goes only after the user agreed to take
// them out of the project, from its menu item as with the Delete key; an empty one goes at once.
TEST_F(ProjectTree, DeletingAFolderWithFilesAsksFirst) {
    // a, b.c and b.c lie directly in My Folder; d.c goes into sub below it, which makes the 3
    // files the question names.
    CKWSourceFiles files(*first);
    files.Add(CKWStr(u"./d.c"), files.FolderIdOf(sub), u"");
    // A folder with no files, which must be deleted without asking.
    const int32_t empty = files.AddFolder(files.RootKey(false), CKWStr(u"Empty"));
    const std::u16string question =
        u"Delete the folder My Folder and take the 3 files in it out of the project? The files stay on the disk.";
    // The menu item and the Delete key must ask the same question.
    for (const char16_t* action : {u"deletefolder", u"delete"}) {
        SCOPED_TRACE(Utf16ToUtf8(action));
        // Cleared each round so BoxTexts holds only this round's question.
        script->boxes.clear();
        // Answering No returns an empty result and sends nothing at all.
        script->answers.push_back({How::Button, u"No(&N)"});
        EXPECT_EQ(actions.Run(action, Node(myFolder)), u"");
        EXPECT_EQ(Received(), Lines{});
        EXPECT_EQ(BoxTexts(), std::vector<std::u16string>{question});
    }
    // With Yes the folder goes by its ID, followed by the update.
    script->answers.push_back({How::Button, u"Yes(&Y)"});
    EXPECT_EQ(actions.Run(u"delete", Node(myFolder)), u"0");
    EXPECT_EQ(Received(), (Lines{u"KWPrjSrcFile /DeleteLogicalFolder,/ProjId=" + id + u"," + mf, kUpdate}));
    // No box may appear for the empty folder below.
    script->boxes.clear();
    EXPECT_EQ(actions.Run(u"delete", Node(empty)), u"0");
    EXPECT_EQ(Received(), (Lines{u"KWPrjSrcFile /DeleteLogicalFolder,/ProjId=" + id + u"," + N(db.GetInt(empty, u"ID", 0)), kUpdate}));
    EXPECT_TRUE(BoxTexts().empty());

    // Taking every file out of the project asks too, naming how many.
    const std::u16string all = u"Take all " + N(int32_t(CKWSourceFiles(*first).Files().size())) +
                               u" files out of the project? The files stay on the disk.";
    // The count in the question is taken from the current file list rather than fixed, since the
    // steps above changed it.
    script->answers.push_back({How::Button, u"No(&N)"});
    EXPECT_EQ(actions.Run(u"DelAllSrc", Node(myFolder)), u"");
    EXPECT_EQ(Received(), Lines{});
    EXPECT_EQ(BoxTexts(), std::vector<std::u16string>{all});
    script->answers.push_back({How::Button, u"Yes(&Y)"});
    // Only after Yes is DeleteAll sent, scoped by the folder's ID.
    EXPECT_EQ(actions.Run(u"DelAllSrc", Node(myFolder)), u"0");
    EXPECT_EQ(Received(), (Lines{u"KWPrjSrcFile /DeleteAll,/ProjId=" + id + u",/FolderId=" + mf, kUpdate}));
}

// A name that is cancelled, empty, unchanged or not a name sends nothing; a bad one says so.
TEST_F(ProjectTree, TypedNamesThatSendNothing) {
    // How the name prompt is closed, what was typed in it, and whether the name is refused.
    const struct {
        How how;
        std::u16string typed;
        bool refused; // the "Invalid_Name" box shows
    } cases[] = {
        {How::Escape, u"new", false}, {How::Enter, u"", false},      {How::Enter, u"   ", false},
        {How::Enter, u"My Folder", false}, {How::Enter, u"a/b", true}, {How::Enter, u"a\\b", true},
        {How::Enter, u"a\"b", true},  {How::Enter, u"..", true},     {How::Enter, u".", true},
        {How::Enter, u"a\tb", true},
    };
    // Each case runs twice on My Folder: from the menu and as an edit in place.
    for (const auto& c : cases) {
        SCOPED_TRACE(Utf16ToUtf8(c.typed));
        script->boxes.clear();
        // Escape cancels even with text typed; "My Folder" is the folder's current name, so it
        // counts as unchanged, and "   " counts as empty.
        script->answers.push_back({c.how, u"", {c.typed}});
        EXPECT_EQ(actions.Run(u"renamefolder", Node(myFolder)), u"");
        // The same through an edit in place.
        EXPECT_EQ(actions.ChangeName(Node(myFolder), CKWStr(c.how == How::Escape ? u"" : c.typed)), u"");
        // Neither path sends anything for any of these names.
        EXPECT_EQ(Received(), Lines{});
        // A refused name shows the box twice, once for the menu action and once for the edit in
        // place; the others show none.
        const std::vector<std::u16string> expected(c.refused ? 2 : 0, u"The name is not valid.");
        EXPECT_EQ(BoxTexts(), expected);
    }
    // The group, target, executable and roots are not renamed in place; the others are, by kind.
    for (const KWProjectNode& node : {DescribeTreeNode(u"target", 0, first->projectKey), Node(otherRoot)})
        EXPECT_EQ(actions.ChangeName(node, CKWStr(u"new")), u"");
    // A file renamed in place keeps its folder: b.c becomes /work/ab/d.c.
    EXPECT_EQ(actions.ChangeName(Node(fileB), CKWStr(u"d.c")), u"0");
    // A project renamed in place sends the same Saveas line as ProjReName.
    EXPECT_EQ(actions.ChangeName(Node(first->projectKey), CKWStr(u"P")), u"0");
    EXPECT_EQ(Received(), (Lines{u"KWPrjSrcFile /Rename,/ProjId=" + id + u",\"/work/ab/b.c\",\"/work/ab/d.c\"", kUpdate,
                                 u"KWProject /Saveas,\"a, b\",/New=\"P\",/Win", kUpdate}));
}

// A failed command shows its result, or the line when it has none; the project and group commands
// show their own box ("/Win").
TEST_F(ProjectTree, FailuresAreShown) {
    // A failure with no text shows "The command failed:" and the line that was sent.
    recorder->Answer(u"KWPrjSrcFile", -10, u"");
    EXPECT_EQ(actions.Run(u"delsrc", Node(fileA)), u"-10");
    // A failure with text shows that text alone.
    recorder->Answer(u"KWMakeFile", -10, u"No such make file.");
    EXPECT_EQ(actions.Run(u"MakeFileDel", Node(makeFile)), u"-10");
    // The project command fails too, but adds no box of its own here: only two texts are expected.
    recorder->Answer(u"KWProject", -10, u"");
    EXPECT_EQ(actions.Run(u"projdel", Node(first->projectKey)), u"-10");
    EXPECT_EQ(BoxTexts(), (std::vector<std::u16string>{
                              u"The command failed:\nKWPrjSrcFile /delete,/ProjId=" + id + u",/Psid=" + db.GetKeyName(fileA).Text(),
                              u"No such make file."}));
    // An action that does not fit the node, or no action at all, sends nothing.
    for (const auto& [action, key] : {std::pair{u"delsrc", myFolder}, {u"deletefolder", otherRoot}, {u"compile", first->projectKey},
                                      {u"MakeFileDel", fileA}, {u"nothing", fileA}})
        EXPECT_EQ(actions.Run(action, Node(key)), u"") << Utf16ToUtf8(action);
    // Drains the lines sent so far, so the count below sees only addsrc's lines.
    Received();
    // A chosen file that does not exist is reported and skipped; the others are added.
    const CKWStr real = MakeFile("r.c");
    // Back to success after the failures above.
    recorder->Answer(u"KWPrjSrcFile", 0, u"");
    script->boxes.clear();
    // One chosen file is missing and one exists.
    script->files.push_back({CKWStr(u"/nowhere/gone.c"), real});
    // The run still succeeds, since the existing file was added.
    EXPECT_EQ(actions.Run(u"addsrc", Node(myFolder)), u"0");
    ASSERT_EQ(script->boxes.size(), 1u);
    EXPECT_EQ(script->boxes[0].caption, u""); // the product's name, never the internal one
    EXPECT_EQ(script->boxes[0].icon, KWMessageBoxRequest::Icon::Warning);
    EXPECT_EQ(script->boxes[0].message, u"The file does not exist.\n/nowhere/gone.c");
    const Lines lines = Received();
    // Exactly one Add line: the missing file was skipped, not sent.
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const std::u16string& l) { return l.starts_with(u"KWPrjSrcFile /Add,"); }), 1);
}

// Which items are enabled: the current project, a build running, the make file type, a user make tool,
// the debugger's mode and the build target.
TEST_F(ProjectTree, ItemsAreEnabledByTheirRules) {
    // The answers that decide enabling; the defaults mean no build running, a Normal make file, no
    // user make tool and the debugger in Design.
    struct Situation {
        int32_t buildingCode = 0;
        const char16_t* building = u"false";
        const char16_t* makeType = u"Normal";
        const char16_t* userTool = u"false";
        int32_t debugCode = 0;
        const char16_t* debugMode = u"Design";
    };
    const struct {
        const char16_t* action;
        int32_t key;
        Situation situation;
        // From the cases: a build answering "TRUE" in any case, or a non-zero code even with empty
        // text, disables make and remake; "None" disables clean; "batch" in any case disables
        // compile but not showlocaloptdlg; a user make tool disables compile but not build; only
        // "Debug" disables CreateMakeFile, and a failing debugger query (-1) leaves it enabled.
        bool enabled;
    } cases[] = {
        {u"setcurproj", first->projectKey, {}, false},
        {u"setascurproj", second->projectKey, {}, true},
        {u"make", first->projectKey, {}, true},
        {u"make", first->projectKey, {0, u"TRUE"}, false},
        {u"remake", first->projectKey, {1, u""}, false},
        {u"ShowMakeEnvDlg", first->projectKey, {0, u"true"}, false},
        {u"clean", first->projectKey, {0, u"false", u"None"}, false},
        {u"compile", fileA, {0, u"false", u"batch"}, false},
        {u"localoptreset", fileA, {0, u"false", u"Batch"}, false},
        {u"showlocaloptdlg", fileA, {0, u"false", u"Batch"}, true},
        {u"compile", fileA, {}, true},
        {u"compile", fileC, {}, false}, // a header is no build target
        {u"compile", fileA, {0, u"false", u"Normal", u"true"}, false},
        {u"showlocaloptdlg", fileA, {0, u"false", u"Normal", u"TRUE"}, false},
        {u"build", fileA, {0, u"false", u"Normal", u"true"}, true},
        {u"CreateMakeFile", first->projectKey, {0, u"false", u"Normal", u"false", 0, u"design"}, true},
        {u"CreateMakeFile", first->projectKey, {0, u"false", u"Normal", u"false", 0, u"Debug"}, false},
        {u"CreateMakeFile", first->projectKey, {0, u"false", u"Normal", u"false", -1, u""}, true},
        {u"deletefolder", myFolder, {}, true},
        {u"renamefolder", otherRoot, {}, false},
        {u"DelAllSrc", otherRoot, {}, true},
        {u"MarkSet", fileA, {}, true},
        {u"MarkDel", fileA, {}, false},
        {u"delsrc", myFolder, {}, false},
        {u"bogus", fileA, {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Utf16ToUtf8(c.action) + " " + std::to_string(c.key));
        // Every answer is replaced each case, so no case inherits an earlier situation.
        recorder->Answer(u"KWBuildFunc", c.situation.buildingCode, c.situation.building);
        recorder->Answer(u"KWGetBiosStatus", c.situation.debugCode, c.situation.debugMode);
        // The handler keeps its own copy of the situation.
        const Situation s = c.situation;
        // Only the make file type query and the user make tool query are answered; every other
        // KWBuildSet request gets an empty text.
        recorder->OnRequest(u"KWBuildSet", [s](const char16_t* arguments, CKWStr& result) {
            const std::u16string_view text(arguments);
            result = text.starts_with(u"/GetMakeFileInfo,/ProjId=") && text.ends_with(u",MakeFileType") ? s.makeType
                     : text.starts_with(u"/IsUserMakeTool,/ProjId=")                                   ? s.userTool
                                                                                                        : u"";
            return 0;
        });
        EXPECT_EQ(actions.Enabled(c.action, Node(c.key)), c.enabled);
    }
    // A set ViewFlag marks fileA: MarkSet then turns grey and MarkDel turns on, with the action's
    // name matched in any case.
    db.SetValue(fileA, u"ViewFlag", u"true");
    EXPECT_FALSE(actions.Enabled(u"MarkSet", Node(fileA)));
    EXPECT_TRUE(actions.Enabled(u"markdel", Node(fileA)));
}

class ProjectTreeWithoutBuilder : public ProjectTree {
protected:
    // KWBuildFunc, KWBuildSet and the debugger query are left off this list, so nobody answers
    // them in these tests.
    std::vector<const char16_t*> RecordedCommands() const override {
        return {u"KWProject", u"KWPrjSrcFile", u"KWMainMenu", u"KWFolder", u"KWMakeFile"};
    }
};

// An item whose command nobody serves is grey; a debugger nobody serves counts as designing.
TEST_F(ProjectTreeWithoutBuilder, ItemsOfUnservedCommandsAreGrey) {
    // Each of these relies on an unserved command and is therefore disabled.
    for (const char16_t* action : {u"build", u"compile", u"ShowCompOptDlg", u"ExportProj", u"createproject", u"localoptclr", u"open"})
        EXPECT_FALSE(actions.Enabled(action, Node(fileA))) << Utf16ToUtf8(action);
    // These stay enabled; CreateMakeFile shows that a debugger nobody answers does not block it.
    for (const char16_t* action : {u"delsrc", u"FileSaveAs", u"CreateMakeFile", u"projdel"})
        EXPECT_TRUE(actions.Enabled(action, Node(fileA))) << Utf16ToUtf8(action);
}

// The view options read "check" for the stored word only; setting one stores it and redraws.
TEST_F(ProjectTree, ViewOptionsAreReadAndStored) {
    // The key whose viewtype and sort values the options read and write.
    const int32_t settings = db.GetKeyId(CProjectTreeActions::kSettingsPath, true);
    // The stored display and sort words, and the two options that must then read "check".
    const struct {
        const char16_t* viewtype;
        const char16_t* sort;
        const char16_t* checked[2];
    } cases[] = {
        {u"compress", u"ascend", {u"compress", u"ascend"}},
        {u"", u"", {u"logical", u"nosort"}},
        {u"bogus", u"DESCEND", {u"logical", u"descend"}},
        {u"Layer", u"nosort", {u"layer", u"nosort"}},
    };
    // Empty or unknown display words read as logical and an empty sort as nosort; "DESCEND" and
    // "Layer" match whatever their case.
    for (const auto& c : cases) {
        db.SetValue(settings, u"viewtype", c.viewtype);
        db.SetValue(settings, u"sort", c.sort);
        // All six options are read each case; only the two expected ones may read "check".
        for (const char16_t* option : {u"logical", u"compress", u"layer", u"nosort", u"ascend", u"descend"}) {
            const bool checked = std::u16string_view(option) == c.checked[0] || std::u16string_view(option) == c.checked[1];
            EXPECT_EQ(actions.OptionState(option, Node(fileA)), checked ? u"check" : u"uncheck")
                << Utf16ToUtf8(c.viewtype) << " " << Utf16ToUtf8(option);
        }
    }
    EXPECT_TRUE(actions.SetOption(u"compress", u"check", Node(fileA)));
    // The stored word is lower case: "Descend" is stored as "descend".
    EXPECT_TRUE(actions.SetOption(u"Descend", u"check", Node(fileA)));
    EXPECT_EQ(db.GetStr(settings, u"viewtype"), u"compress");
    EXPECT_EQ(db.GetStr(settings, u"sort"), u"descend");
    // An unknown option is refused and causes no redraw: only the two successful sets redraw.
    EXPECT_FALSE(actions.SetOption(u"bogus", u"check", Node(fileA)));
    EXPECT_EQ(redrawn, (std::vector<int32_t>{0, 0}));

    // ViewWithMark belongs to the folder, stored there as ShowBySelect "true" or "false", and
    // redraws the folder's project rather than the whole tree.
    EXPECT_EQ(actions.OptionState(u"ViewWithMark", Node(myFolder)), u"uncheck");
    EXPECT_TRUE(actions.SetOption(u"ViewWithMark", u"check", Node(myFolder)));
    EXPECT_EQ(db.GetStr(myFolder, u"ShowBySelect"), u"true");
    EXPECT_EQ(actions.OptionState(u"viewwithmark", Node(myFolder)), u"check");
    EXPECT_TRUE(actions.SetOption(u"ViewWithMark", u"uncheck", Node(myFolder)));
    EXPECT_EQ(db.GetStr(myFolder, u"ShowBySelect"), u"false");
    EXPECT_EQ(redrawn.back(), first->projectKey);
    // No option change sends a command.
    EXPECT_EQ(Received(), Lines{});
}

// Drops by kind and display: only the logical display moves anything; a folder of another project
// gives different source and destination projects.
TEST_F(ProjectTree, DropsByKindAndDisplay) {
    const int32_t settings = db.GetKeyId(CProjectTreeActions::kSettingsPath, true);
    const std::u16string psidA = db.GetKeyName(fileA).Text(), psidB = db.GetKeyName(fileB).Text(),
                         psidC = db.GetKeyName(fileC).Text();
    // Folder IDs as the lines carry them; other is the second project's ID, used where the
    // destination lies in that project.
    const std::u16string subId = N(db.GetInt(sub, u"ID", 0)), importedId = N(db.GetInt(imported, u"ID", 0)),
                         other = N(second->projectId);
    // The line prefix shared by file moves: the dragged node's project as ProjId and SrcProjId,
    // the destination project appended per case.
    const std::u16string change = u"KWPrjSrcFile /ChangeLogicalFolder,/ProjId=" + id + u",/SrcProjId=" + id + u",/DestProjId=";
    const struct {
        const char16_t* kind;
        int32_t dragged, target;
        const char16_t* view;
        const char16_t* sort;
        // An empty kind or display still moves: the kind follows from the nodes, and an empty
        // display counts as logical, unsorted.
        std::u16string line; // empty: nothing sent
    } cases[] = {
        {u"FiletoFileInSameFolder", fileA, fileB, u"logical", u"nosort", change + id + u",/Psid=" + psidA + u",/FolderId=" + mf + u",/Before=" + psidB},
        {u"", fileB, fileA, u"", u"", change + id + u",/Psid=" + psidB + u",/FolderId=" + mf + u",/Before=" + psidA},
        {u"FiletoFileInSameFolder", fileA, fileB, u"logical", u"ascend", u""},
        {u"FiletoFileInDiffFolder", fileA, fileC, u"logical", u"ascend", change + id + u",/Psid=" + psidA + u",/FolderId=1"},
        {u"FiletoFolder", fileC, myFolder, u"logical", u"", change + id + u",/Psid=" + psidC + u",/FolderId=" + mf},
        {u"FiletoFolder", fileA, imported, u"logical", u"", change + other + u",/Psid=" + psidA + u",/FolderId=" + importedId},
        {u"FoldertoFolder", sub, otherRoot, u"logical", u"",
         u"KWPrjSrcFile /MoveLogicalFolder,/ProjId=" + id + u",/SrcProjId=" + id + u",/DestProjId=" + id + u"," + subId + u",2"},
        {u"FoldertoFolder", myFolder, imported, u"logical", u"",
         u"KWPrjSrcFile /MoveLogicalFolder,/ProjId=" + id + u",/SrcProjId=" + id + u",/DestProjId=" + other + u"," + mf + u"," + importedId},
        {u"FiletoFolder", fileC, myFolder, u"compress", u"", u""},
        {u"FiletoFolder", fileC, myFolder, u"layer", u"", u""},
        {u"FoldertoFolder", fileC, myFolder, u"logical", u"", u""}, // not the kind the nodes make
        {u"FoldertoFolder", myFolder, sub, u"logical", u"", u""},   // into its own subtree
        {u"FiletoFolder", fileA, myFolder, u"logical", u"", u""},   // where it is already
        {u"FoldertoFolder", otherRoot, myFolder, u"logical", u"", u""},
        {u"FiletoFolder", fileA, makeFile, u"logical", u"", u""},
        {u"FiletoFileInSameFolder", fileA, fileA, u"logical", u"", u""},
    };
    // From the cases: a sorted display ignores a reorder within a folder but still moves a file to
    // another folder, with no /Before; the compress and layer displays move nothing; a folder
    // never moves into its own subtree.
    for (const auto& c : cases) {
        SCOPED_TRACE(Utf16ToUtf8(c.line.empty() ? std::u16string(c.kind) + u" " + c.view : c.line));
        // The display is set before each drop, since the outcome depends on it.
        db.SetValue(settings, u"viewtype", c.view);
        db.SetValue(settings, u"sort", c.sort);
        // "0" when a line is sent, an empty result when the drop is refused.
        EXPECT_EQ(actions.Drop(c.kind, Node(c.dragged), Node(c.target)), c.line.empty() ? u"" : u"0");
        EXPECT_EQ(Received(), (c.line.empty() ? Lines{} : Lines{c.line, kUpdate}));
    }
}

// Captions of the target, the executable and the make files, the current make file and the marks.
TEST_F(ProjectTree, CaptionsCurrentMakeFileAndMarks) {
    // The target node under the first project, whose TargetType gives the caption.
    const int32_t target = db.GetKeyIdByName(first->projectKey, u"target", true);
    db.SetValue(target, u"TargetType", u"ARM7");
    const KWProjectNode targetNode = DescribeTreeNode(u"target", 0, first->projectKey);
    EXPECT_EQ(targetNode.kind, KWProjectNodeKind::Target);
    EXPECT_EQ(CProjectTreeActions::TargetCaption(targetNode), u"Target(ARM7)");

    // The answer to /getpath is the project's folder; the executable caption adds the output
    // folder to the file name.
    recorder->Answer(u"KWProject", 0, u"/work/ab");
    EXPECT_EQ(CProjectTreeActions::ExeCaption(DescribeTreeNode(u"exe", 0, first->projectKey)), u"app.abs (/work/ab/out)");
    // With spare as the current make file the executable caption is empty; makeFile is current
    // again below.
    db.SetInt(first->makeFileListKey, u"CurMakeFileID", spare);
    EXPECT_EQ(CProjectTreeActions::ExeCaption(DescribeTreeNode(u"exe", 0, first->projectKey)), u"");
    db.SetInt(first->makeFileListKey, u"CurMakeFileID", makeFile);

    // The make file caption is the host's answer; when the query fails it falls back to the plain
    // name "main.mak".
    recorder->Answer(u"KWMakeFile", 0, u"main.mak (Debug)");
    EXPECT_EQ(CProjectTreeActions::MakeFileCaption(Node(makeFile)), u"main.mak (Debug)");
    recorder->Answer(u"KWMakeFile", -10, u"");
    EXPECT_EQ(CProjectTreeActions::MakeFileCaption(Node(makeFile)), u"main.mak");
    // Checked follows the stored CurMakeFileID.
    EXPECT_TRUE(CProjectTreeActions::MakeFileChecked(Node(makeFile)));
    EXPECT_FALSE(CProjectTreeActions::MakeFileChecked(Node(spare)));
    // One getpath only: the caption with spare current sent no query.
    EXPECT_EQ(Received(), (Lines{u"KWProject /getpath,\"a, b\"", u"KWMakeFile /GetMakefileName,/ProjId=" + id + u",/Name=\"main.mak\"",
                                 u"KWMakeFile /GetMakefileName,/ProjId=" + id + u",/Name=\"main.mak\""}));

    recorder->Answer(u"KWMakeFile", 0, u"");
    // Unchecking the current make file, or checking it again, sends nothing and returns an empty
    // result.
    EXPECT_EQ(actions.SetCurrentMakeFile(Node(makeFile), false), u""); // unchecking the current one
    EXPECT_EQ(actions.SetCurrentMakeFile(Node(makeFile), true), u"");  // already current
    // Another make file becomes current by its name, followed by the update.
    EXPECT_EQ(actions.SetCurrentMakeFile(Node(spare), true), u"0");
    EXPECT_EQ(Received(), (Lines{u"KWMakeFile /SetCurrent,/ProjId=" + id + u",/Name=\"spare.mak\"", kUpdate}));

    // Marks are stored in ViewFlag on the file's node and send only the update, without any
    // command.
    EXPECT_EQ(actions.Run(u"MarkSet", Node(fileA)), u"0");
    EXPECT_EQ(db.GetStr(fileA, u"ViewFlag"), u"true");
    EXPECT_EQ(actions.SetMark(Node(fileA), false), u"0");
    EXPECT_EQ(db.GetStr(fileA, u"ViewFlag"), u"");
    EXPECT_EQ(Received(), (Lines{kUpdate, kUpdate}));
    // Three redraws of the project: the make file change and the two mark changes.
    EXPECT_EQ(redrawn, (std::vector<int32_t>{first->projectKey, first->projectKey, first->projectKey}));
}

// With the host serving KWPrjSrcFile: "delete all files" of a folder leaves the other folders' files,
// and a file dropped before another of its folder takes that place.
class ProjectTreeWithSourceFiles : public ProjectTree {
protected:
    // KWPrjSrcFile is not on this list, so the host serves it and the file list really changes.
    std::vector<const char16_t*> RecordedCommands() const override {
        return {u"KWMainMenu", u"KWMakefile", u"KWBuildSet", u"KWBuildFunc"};
    }
};

TEST_F(ProjectTreeWithSourceFiles, DeleteAllOfAFolderAndReorder) {
    // The project's files as newline-separated relative paths, in their stored order.
    const auto list = [this] { return Run((u"KWPrjSrcFile /List,/ProjId=" + id).c_str()).text; };
    ASSERT_EQ(list(), u"./a, b.c\n./b.c\n./c.h");
    // b.c dropped onto a, b.c takes its place and comes first.
    EXPECT_EQ(actions.Drop(u"FiletoFileInSameFolder", Node(fileB), Node(fileA)), u"0");
    EXPECT_EQ(list(), u"./b.c\n./a, b.c\n./c.h");
    // d.c goes into sub, a folder below My Folder.
    CKWSourceFiles(*first).Add(CKWStr(u"./d.c"), db.GetInt(sub, u"ID", 0), u"");
    // Deleting all files of sub removes only d.c; the other folders' files remain.
    EXPECT_EQ(actions.Run(u"DelAllSrc", Node(sub)), u"0");
    EXPECT_EQ(list(), u"./b.c\n./a, b.c\n./c.h");
    // Deleting all files of My Folder removes a, b.c and b.c, leaving c.h, which lies in another
    // folder.
    EXPECT_EQ(actions.Run(u"DelAllSrc", Node(myFolder)), u"0");
    EXPECT_EQ(list(), u"./c.h");
}

} // namespace
