// The project tree's test set-up: the recorder serves every command the tree sends, a scripted prompt
// answers its questions. Two projects, "a, b" (current) and "Other"; the first has a folder "My Folder"
// with the files "a, b.c" and "b.c", a folder "Sub" below it, "c.h" in its source root and the make
// files "main.mak" (current, building app.abs into ./out/) and "spare.mak"; the second has a folder
// "Imported".
#pragma once

#include "support/HostFixture.h"
#include "support/ScriptedPrompt.h"

#include "frameworks/ProjectTreeActions.h"
#include "project/KWProjectManager.h"
#include "project/KWSourceFiles.h"
#include "core/KWUnicode.h"

#include <filesystem>
#include <fstream>

namespace projecttreetest {


namespace fs = std::filesystem;
using Lines = std::vector<std::u16string>;
using How = CScriptedPrompt::Answer::How;

inline std::u16string N(int32_t value) { return Utf8ToUtf16(std::to_string(value)); }

// Each test inherits these projects and keys from SetUp, which fills the fields below in order;
// reading them before SetUp has run gives zeros and null pointers.
class ProjectTree : public HostFixture {
protected:
    // Each command named here is answered by the recorder instead of being run, and what it got is
    // read back through Received.
    std::vector<const char16_t*> RecordedCommands() const override {
        return {u"KWPrjWizardDlg_Show", u"KWProject",  u"KWProjectGroup", u"build",   u"rebuild",
                u"clean",               u"compile",    u"KWSettingDlg_Show", u"KWBuildSet", u"KWMakeFile",
                u"KWPrjSrcFile",        u"KWEditor",   u"KWShowImportExport", u"KWFolder", u"KWMainMenu",
                u"KWBuildFunc",         u"KWGetBiosStatus"};
    }

    void SetUp() override {
        HostFixture::SetUp();
        CKWProjectManager& manager = CKWProjectManager::Instance();
        CKWProjectManager::RegisterCallbacks();
        first = manager.CreateSkeleton(CKWStr(u"a, b"), CKWStr(u"/work/ab"), CKWStr(u"KM16"));
        second = manager.CreateSkeleton(CKWStr(u"Other"), CKWStr(u"/work/other"), CKWStr(u"KM16"));
        // An ASSERT in SetUp returns early on failure, so every field set after this line stays at
        // its default.
        ASSERT_TRUE(first != nullptr && second != nullptr);
        manager.MakeCurrent(*first);
        CKWSourceFiles files(*first);
        // AddFolder takes a folder key, while Add takes the folder's ID, so FolderIdOf converts
        // the key first.
        const int32_t root = files.EnsureRoots();
        myFolder = files.AddFolder(root, CKWStr(u"My Folder"));
        sub = files.AddFolder(myFolder, CKWStr(u"Sub"));
        // This file name holds a comma and a blank, so the tests can check how the tree quotes
        // paths, as in "/work/ab/a, b.c".
        fileA = files.Add(CKWStr(u"./a, b.c"), files.FolderIdOf(myFolder), u"").dsid;
        fileB = files.Add(CKWStr(u"./b.c"), files.FolderIdOf(myFolder), u"").dsid;
        fileC = files.Add(CKWStr(u"./c.h"), files.FolderIdOf(root), u"").dsid;
        otherRoot = files.RootKey(true);
        CKWSourceFiles others(*second);
        imported = others.AddFolder(others.EnsureRoots(), CKWStr(u"Imported"));
        // CurMakeFileID holds this key id, and that marks main.mak as current; spare.mak gets only
        // a name, so it has no executable.
        makeFile = db.GetKeyIdByName(first->makeFileListKey, u"1", true);
        db.SetValue(makeFile, u"MakeFileName", u"main.mak");
        db.SetValue(makeFile, u"ExFileName", u"app.abs");
        db.SetValue(makeFile, u"ExFilePath", u"./out/");
        db.SetInt(first->makeFileListKey, u"CurMakeFileID", makeFile);
        spare = db.GetKeyIdByName(first->makeFileListKey, u"2", true);
        db.SetValue(spare, u"MakeFileName", u"spare.mak");

        auto prompt = std::make_unique<CScriptedPrompt>();
        // The script is kept before the prompt is moved away, so tests can still queue answers and
        // read the boxes shown.
        script = prompt->script;
        SetKWPrompt(std::move(prompt));
        // A redraw request only records its key in redrawn, and nothing is drawn.
        actions.redraw = [this](int32_t key) { redrawn.push_back(key); };
        // The project id and My Folder's ID are kept as decimal text, matched inside expected
        // lines such as "/ProjId=" + id.
        id = N(first->projectId);
        mf = N(db.GetInt(myFolder, u"ID", 0));
        // Cleared so the commands sent during set-up never show in a test's first Received.
        recorder->records.clear();
    }
    void TearDown() override {
        SetKWPrompt(nullptr);
        CKWProjectManager::Instance().Clear();
        HostFixture::TearDown();
    }

    // Each record becomes "command arguments", with no blank when there are no arguments, as in
    // kUpdate; clearing means each call returns only what came since the last one.
    Lines Received() {
        Lines lines;
        for (const auto& record : recorder->records)
            lines.push_back(record.command + (record.arguments.empty() ? u"" : u" " + record.arguments));
        recorder->records.clear();
        return lines;
    }
    KWProjectNode Node(int32_t key) const { return DescribeProjectKey(key); }
    KWProjectNode Group() const { return DescribeTreeNode(u"group", 0, 0); }
    void Type(std::u16string text) { script->answers.push_back({How::Enter, u"", {std::move(text)}}); }
    // A file in the test home.
    CKWStr MakeFile(const char* name) {
        // One byte is written so the file exists on disk; the full path is returned.
        std::ofstream(home / name) << "x";
        return CKWStr(Utf8ToUtf16((home / name).string()));
    }
    std::vector<std::u16string> BoxTexts() const {
        std::vector<std::u16string> texts;
        // A box with no fields is a plain message rather than a question, and only those are kept.
        for (const auto& box : script->boxes)
            if (box.fields.empty())
                texts.push_back(box.message.Text());
        return texts;
    }

    CKWProjectRecord* first = nullptr;
    CKWProjectRecord* second = nullptr;
    int32_t myFolder = 0, sub = 0, fileA = 0, fileB = 0, fileC = 0, otherRoot = 0, imported = 0, makeFile = 0, spare = 0;
    std::shared_ptr<CScriptedPrompt::Script> script;
    CProjectTreeActions actions;
    std::vector<int32_t> redrawn;
    std::u16string id, mf;
};

// The tree sends this line after each change it makes, so tests expect it last.
inline const std::u16string kUpdate = u"KWMainMenu /Update";

} // namespace projecttreetest
