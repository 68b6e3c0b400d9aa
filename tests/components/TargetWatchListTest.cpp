// The watch list of the target component, disconnected: items added, edited, checked, moved and
// deleted through the bus, comments by name, sets and files, and the list kept with the project.
#include "project/ProjectsFixture.h"

#include "components/target/expressions/CalcMessage.h"
#include "components/target/ui/WatchSetDialog.h"
#include "support/Screenshots.h"

#include "core/KWFile.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace projecttest;
using kwcalc::CalcMessage;

// Fixture for the watch-list tests: it loads the target component into a Projects session, records
// the component's watch notices, and reads the database keys under the watch window's path and the
// kept list's path to see what each bus command changed.
class WatchList : public Projects {
protected:
    void SetUp() override {
        Projects::SetUp();
        // The component is loaded for each test and removed again in TearDown, so every test
        // starts by adding its own items.
        ASSERT_EQ(Run(u"KWAddDLLComponent KWTarget.so").code, 0);
        // Subscribing makes the recorder capture these three notices; Notices keeps only these
        // names, so other records never enter the comparisons.
        for (const char16_t* notification :
             {u"KWNotifyChangeWatchList", u"KWNotifyLoadDebugSetting", u"KWNotifySaveDebugSetting"})
            ASSERT_TRUE(recorder->Subscribe(notification));
        // Drops what loading and subscribing recorded, so a test's first Notices() shows only what
        // its own commands caused.
        recorder->records.clear();
    }
    void TearDown() override {
        Run(u"KWRemoveDLLComponent KWTarget.so");
        Projects::TearDown();
    }

    // Runs the line; its answer text when it succeeded, else "(<code>) <text>".
    std::u16string Answer(const std::u16string& line) {
        const KWRunResult answer = Run(line.c_str());
        // A refusal with code -10 and text T reads "(-10) T", which is why the tests compare
        // failures with "(-10) " followed by a CalcMessage.
        return answer.code == 0 ? answer.text : u"(" + Number(answer.code) + u") " + answer.text;
    }
    // The watch notices posted so far, as "<name> <arguments>"; forgotten after.
    Lines Notices() {
        clock->Advance(0);
        Lines lines;
        for (const auto& record : recorder->records)
            if (record.command == u"KWNotifyChangeWatchList" || record.command.ends_with(u"DebugSetting"))
                lines.push_back(record.command + u" " + record.arguments);
        // Clearing makes each call return only the notices since the previous call; Watch relies
        // on this to swallow the ADD notices of its setup items.
        recorder->records.clear();
        return lines;
    }
    std::u16string ViewPath() const {
        // With no project the items lie under \DB_View\WatchWin\LineInfo; with project "Demo" they
        // lie under \DB_View\Demo\WatchWin\LineInfo, so project must be set before these paths are
        // read.
        return project.empty() ? u"\\DB_View\\WatchWin\\LineInfo"
                               : u"\\DB_View\\" + project + u"\\WatchWin\\LineInfo";
    }
    std::u16string KeptPath() const {
        // The kept copy is under DB_View without a project and under DB_Dft with one; tests
        // compare it with Items() to check that a change reaches both lists.
        return project.empty() ? u"\\DB_View\\DebugSetting\\WatchList"
                               : u"\\DB_Dft\\" + project + u"\\DebugSetting\\WatchList";
    }
    // "<key name>=<NodeName>" of a list's items, in order.
    Lines Items(const std::u16string& path) const {
        Lines items;
        // Each entry joins the key's name with its NodeName value, in the order GetKeyIdList
        // gives, so after a move the node names show in their new positions.
        for (const int32_t key : db.GetKeyIdList(db.GetKeyId(path.c_str())))
            items.push_back(std::u16string(db.GetKeyName(key).View()) + u"=" +
                            std::u16string(db.GetStr(key, u"NodeName").View()));
        return items;
    }
    Lines Items() const { return Items(ViewPath()); }
    // KeyAt finds an item's key by its position in the window's list; Id renders that key number
    // as text, the form the /KEYID and KWSETWATCH arguments take.
    int32_t KeyAt(int index) const { return db.GetKeyIdByIndex(db.GetKeyId(ViewPath().c_str()), index); }
    std::u16string Id(int index) const { return Number(KeyAt(index)); }
    std::u16string ValueOf(int32_t key, const char16_t* name) const {
        return std::u16string(db.GetStr(key, name).View());
    }
    // Adds each expression with W?.
    void Watch(std::initializer_list<const char16_t*> expressions) {
        for (const char16_t* expression : expressions)
            ASSERT_EQ(Run((u"W? " + std::u16string(expression)).c_str()).code, 0);
        Notices();
    }
    std::string File(const std::string& name) const { return (home / name).string(); }
    static std::string Contents(const std::string& path) {
        std::ostringstream text;
        text << std::ifstream(path).rdbuf();
        return text.str();
    }

    // Set only by TheProjectKeepsItsList once "Demo" exists; ViewPath and KeptPath read it to pick
    // the project's keys.
    std::u16string project; // empty: no project open
};

TEST_F(WatchList, AddsEditsAndKeepsItemsAndTellsTheWindow) {
    // The blanks around the expression are dropped, so the item's NodeName is "ticks_ms"; the
    // three adds answer the new indices 0, 1 and 2 in turn.
    EXPECT_EQ(Answer(u"W?  ticks_ms "), u"0");
    // Kind and radix are given in lower case here and stored upper case, as WORD and HEX in the
    // loop below.
    EXPECT_EQ(Answer(u"KWShowWatchSetWindow /Expr=0x20000000,/Kind=word,/Count=4,/Radix=hex"), u"1");
    EXPECT_EQ(Answer(u"KWShowWatchSetWindow /Expr='main.c'::file_static,/Func=,/File=main.c"), u"2");
    EXPECT_EQ(Notices(), (Lines{u"KWNotifyChangeWatchList ADD,0", u"KWNotifyChangeWatchList ADD,1",
                                u"KWNotifyChangeWatchList ADD,2"}));
    EXPECT_EQ(Items(), (Lines{u"Item0=ticks_ms", u"Item1=0x20000000", u"Item2='main.c'::file_static"}));
    const int32_t memory = KeyAt(1);
    // Check true and an empty Func are what an item gets when the command does not give them.
    const std::pair<const char16_t*, const char16_t*> values[] = {
        {u"Type", u"WORD"}, {u"Memcount", u"4"}, {u"Radix", u"HEX"}, {u"Check", u"true"}, {u"Func", u""}};
    for (const auto& [name, value] : values)
        EXPECT_EQ(ValueOf(memory, name), value) << Utf16ToUtf8(name);
    // A top-level item's TopKeyID names its own key; the child keys in CommentsGoByNamePath copy
    // it from their parent.
    EXPECT_EQ(ValueOf(memory, u"TopKeyID"), Number(memory));
    EXPECT_EQ(ValueOf(KeyAt(0), u"Type"), u"SYMBOL");
    EXPECT_EQ(ValueOf(KeyAt(2), u"File"), u"main.c");

    // An edit keeps the key (the window's node) and what was not given; what a fetch wrote goes.
    db.SetValue(memory, u"Data", u"1234");
    db.AddKey(memory, u"C0");
    // /KEYID directly followed by the key number picks the item to edit; the answer is that item's
    // index, 1.
    EXPECT_EQ(Answer(u"KWShowWatchSetWindow /KEYID" + Number(memory) + u",/Expr=0x20000010,/Kind=BYTE"),
              u"1");
    EXPECT_EQ(Notices(), (Lines{u"KWNotifyChangeWatchList CHANGE,1"}));
    // The edit reuses the key, so the window's node keeps the same key number.
    EXPECT_EQ(KeyAt(1), memory);
    EXPECT_EQ(ValueOf(memory, u"NodeName"), u"0x20000010");
    EXPECT_EQ(ValueOf(memory, u"Type"), u"BYTE");
    // Memcount stays 4 because the edit gave no /Count.
    EXPECT_EQ(ValueOf(memory, u"Memcount"), u"4");
    EXPECT_EQ(ValueOf(memory, u"Data"), u"");
    // No child keys remain: the C0 added above went with the edit.
    EXPECT_EQ(db.GetKeyCount(memory), 0);

    // The kept list follows every change at once.
    EXPECT_EQ(Items(KeptPath()),
              (Lines{u"Item0=ticks_ms", u"Item1=0x20000010", u"Item2='main.c'::file_static"}));
}

TEST_F(WatchList, RefusesBadItemsAndChangesNothing) {
    Watch({u"ticks_ms"});
    // Each line must answer -10 with its message; the last one has a kind but no /Expr, which
    // would need the dialog, and the test runs without a window system.
    const std::pair<std::u16string, std::u16string> cases[] = {
        {u"W? ", CalcMessage(u"Watch_No_Expression")},
        {u"KWShowWatchSetWindow /Expr=x,/Kind=LONG", CalcMessage(u"Watch_Bad_Kind", u"LONG")},
        {u"KWShowWatchSetWindow /Expr=x,/Kind=BYTE,/Count=0", CalcMessage(u"Watch_Bad_Count", u"0")},
        {u"KWShowWatchSetWindow /Expr=x,/Kind=BYTE,/Count=10001", CalcMessage(u"Watch_Bad_Count", u"10001")},
        {u"KWShowWatchSetWindow /Expr=x,/Radix=7", CalcMessage(u"Watch_Bad_Radix", u"7")},
        {u"KWShowWatchSetWindow /KEYID999999,/Expr=x", CalcMessage(u"Watch_Unknown_Key", u"999999")},
        {u"KWShowWatchSetWindow /Expr=x,/Size=4", CalcMessage(u"Watch_Unknown_Word", u"/Size=4")},
        {u"KWShowWatchSetWindow /Kind=BYTE",
         CalcMessage(u"MemOps_No_Dialog")}, // no dialog without a window system
    };
    // After all refusals the list still holds only ticks_ms and no notice was posted, so a refused
    // line changes nothing.
    for (const auto& [line, why] : cases)
        EXPECT_EQ(Answer(line), u"(-10) " + why) << Utf16ToUtf8(line);
    EXPECT_EQ(Items(), (Lines{u"Item0=ticks_ms"}));
    EXPECT_EQ(Notices(), Lines{});
}

TEST_F(WatchList, ChecksItems) {
    Watch({u"a", u"b"});
    // /CHECK answers the state as "true" or "false"; CHECKOFF and CHECKON answer empty and each
    // posts a CHANGE with the item's index, 1.
    EXPECT_EQ(Answer(u"KWSETWATCH /CHECK," + Id(1)), u"true");
    EXPECT_EQ(Answer(u"KWSETWATCH   /CHECKOFF," + Id(1)), u"");
    EXPECT_EQ(Answer(u"KWSETWATCH /CHECK," + Id(1)), u"false");
    // The key may be given bare or after /KEYID.
    EXPECT_EQ(Answer(u"KWSETWATCH /CHECKON,/KEYID" + Id(1)), u"");
    EXPECT_EQ(Notices(), (Lines{u"KWNotifyChangeWatchList CHANGE,1", u"KWNotifyChangeWatchList CHANGE,1"}));
    EXPECT_EQ(Answer(u"KWSETWATCH /CHECK," + Id(1)), u"true");
    // The kept list's item at the same position holds the same Check value.
    EXPECT_EQ(ValueOf(db.GetKeyIdByIndex(db.GetKeyId(KeptPath().c_str()), 1), u"Check"), u"true");
    const int32_t root = db.GetKeyId(ViewPath().c_str());
    // The root of the window's items is a key but no item, so it is refused as unknown.
    EXPECT_EQ(Answer(u"KWSETWATCH /CHECKOFF," + Number(root)),
              u"(-10) " + CalcMessage(u"Watch_Unknown_Key", Number(root)));
    // An unknown switch gives code -1, unlike the -10 of a refused value.
    EXPECT_EQ(Answer(u"KWSETWATCH /NOSUCH,1").substr(0, 4), u"(-1)");
}

TEST_F(WatchList, MovesAndDeletesItems) {
    Watch({u"a", u"b", u"c", u"d"});
    const int32_t a = KeyAt(0);
    // The window swaps its own nodes first: nothing is told back.
    EXPECT_EQ(Answer(u"KWMOVEWATCHLIST " + Id(0) + u"," + Id(3)), u"");
    EXPECT_EQ(Items(), (Lines{u"Item0=d", u"Item1=b", u"Item2=c", u"Item3=a"}));
    EXPECT_EQ(KeyAt(3), a);
    EXPECT_EQ(Notices(), Lines{});

    struct Case {
        std::u16string line;
        std::u16string answer;
        Lines items;
        Lines notices;
    };
    // Each case gives the argument, the answer, the items after in both lists and the notices;
    // indices are positions, so /moveup,1 turns d,b,c,a into b,d,c,a and /movedown,2 turns that
    // into b,d,a,c. Moving the first up or the last down changes nothing and posts nothing; with
    // four items, 4 and -1 are out of range; /DEL,* empties the list with one CLEAR.
    const Case cases[] = {
        {u"/moveup,1",
         u"",
         {u"Item0=b", u"Item1=d", u"Item2=c", u"Item3=a"},
         {u"KWNotifyChangeWatchList LOAD"}},
        {u"  /movedown,2",
         u"",
         {u"Item0=b", u"Item1=d", u"Item2=a", u"Item3=c"},
         {u"KWNotifyChangeWatchList LOAD"}},
        {u"/moveup,0", u"", {u"Item0=b", u"Item1=d", u"Item2=a", u"Item3=c"}, {}},
        {u"/movedown,3", u"", {u"Item0=b", u"Item1=d", u"Item2=a", u"Item3=c"}, {}},
        {u"/moveup,4",
         u"(-10) " + CalcMessage(u"Watch_Index_Out_Of_Range", u"4"),
         {u"Item0=b", u"Item1=d", u"Item2=a", u"Item3=c"},
         {}},
        {u"/DEL,4",
         u"(-10) " + CalcMessage(u"Watch_Index_Out_Of_Range", u"4"),
         {u"Item0=b", u"Item1=d", u"Item2=a", u"Item3=c"},
         {}},
        {u"/DEL,-1",
         u"(-10) " + CalcMessage(u"Watch_Index_Out_Of_Range", u"-1"),
         {u"Item0=b", u"Item1=d", u"Item2=a", u"Item3=c"},
         {}},
        {u"/DEL,1", u"", {u"Item0=b", u"Item1=a", u"Item2=c"}, {u"KWNotifyChangeWatchList DEL,1"}},
        {u"/DEL,*", u"", {}, {u"KWNotifyChangeWatchList CLEAR"}},
    };
    // Notices clears what it returns, so each case compares only the notices its own line caused.
    for (const Case& test : cases) {
        EXPECT_EQ(Answer(u"KWMOVEWATCHLIST " + test.line), test.answer) << Utf16ToUtf8(test.line);
        EXPECT_EQ(Items(), test.items) << Utf16ToUtf8(test.line);
        EXPECT_EQ(Items(KeptPath()), test.items) << Utf16ToUtf8(test.line);
        EXPECT_EQ(Notices(), test.notices) << Utf16ToUtf8(test.line);
    }
}

TEST_F(WatchList, CommentsGoByNamePath) {
    Watch({u"nested", u"cyclic", u"big"});
    // Child keys as a fetch writes them: members, a pointer's members and target, an element.
    auto child = [&](int32_t parent, const char16_t* name, const char16_t* type = u"int") {
        const int32_t key = db.AddKey(parent, u"C0");
        db.SetValue(key, u"NodeName", name);
        db.SetValue(key, u"ValType", type);
        db.SetValue(key, u"TopKeyID", db.GetStr(parent, u"TopKeyID").c_str());
        return key;
    };
    // The paths below show how a name path is built: "." before a struct member ("nested.in.a"),
    // "->" after a pointer ("cyclic->next"), a "*" child prefixing its parent's whole path
    // ("*cyclic->next"), and an element appended with no separator ("big[9999]").
    db.SetValue(KeyAt(1), u"ValType", u"struct outer *");
    const int32_t inner = child(KeyAt(0), u"in", u"struct inner");
    const int32_t member = child(inner, u"a");
    const int32_t next = child(KeyAt(1), u"next", u"struct outer *");
    const int32_t target = child(next, u"*next", u"struct outer");
    const int32_t element = child(KeyAt(2), u"[9999]");
    const std::pair<int32_t, std::u16string> paths[] = {{member, u"nested.in.a"},
                                                        {next, u"cyclic->next"},
                                                        {target, u"*cyclic->next"},
                                                        {element, u"big[9999]"},
                                                        {KeyAt(0), u"nested"}};
    // Each comment is set through its key and answers empty.
    for (const auto& [key, path] : paths)
        EXPECT_EQ(Answer(u"KWSETWATCH  /SETCOMMENT,/KEYID" + Number(key) + u",about " + path), u"")
            << Utf16ToUtf8(path);
    // GETCOMMENT lists "<name path>,<comment>" lines in the order they were set, joined by "\n"
    // with none after the last.
    EXPECT_EQ(
        Answer(u"KWSETWATCH  /GETCOMMENT"),
        u"nested.in.a,about nested.in.a\ncyclic->next,about cyclic->next\n*cyclic->next,about *cyclic->next\n"
        u"big[9999],about big[9999]\nnested,about nested");
    EXPECT_EQ(ValueOf(member, u"Comment"), u"about nested.in.a");
    EXPECT_EQ(ValueOf(element, u"Comment"), u"about big[9999]");

    // A comma would split the comment file's line: refused, nothing changed.
    EXPECT_EQ(Answer(u"KWSETWATCH  /SETCOMMENT,/KEYID" + Number(member) + u",a, b"),
              u"(-10) " + CalcMessage(u"Comma_Notuse_In_Comment"));
    EXPECT_EQ(ValueOf(member, u"Comment"), u"about nested.in.a");

    // A new item of a commented name shows the comment; a removed comment leaves every key of its name.
    Watch({u"nested.in.a"});
    // The new item has member's name path "nested.in.a", so it shows member's comment without one
    // being set on it.
    EXPECT_EQ(ValueOf(KeyAt(3), u"Comment"), u"about nested.in.a");
    // Deleting through the new item's key clears member's comment too, since a comment belongs to
    // the name path.
    EXPECT_EQ(Answer(u"KWSETWATCH  /DELCOMMENT,/KEYID" + Id(3)), u"");
    EXPECT_EQ(ValueOf(KeyAt(3), u"Comment"), u"");
    EXPECT_EQ(ValueOf(member, u"Comment"), u"");
    // The unknown key is quoted as given, "/KEYID999999" here.
    EXPECT_EQ(Answer(u"KWSETWATCH  /SETCOMMENT,/KEYID999999,x"),
              u"(-10) " + CalcMessage(u"Watch_Unknown_Key", u"/KEYID999999"));
    // Keys that are no node of the watch window: the kept list's item, a local window's item, a setting.
    const int32_t local = db.GetKeyId((ViewPath().substr(0, ViewPath().find(u"WatchWin")) + u"LocalWin\\LineInfo\\Item0").c_str(), true);
    db.SetValue(local, u"NodeName", u"n");
    const int32_t kept = db.GetKeyIdByIndex(db.GetKeyId(KeptPath().c_str()), 0);
    ASSERT_EQ(ValueOf(kept, u"NodeName"), u"nested");
    const std::u16string before = Answer(u"KWSETWATCH  /GETCOMMENT");
    // Each of the three keys is refused on set and on delete, and none gains a Comment value.
    for (const int32_t key : {kept, local, db.GetKeyId(u"\\DB_Customize\\WindowToolBar", true)}) {
        const std::u16string id = u"/KEYID" + Number(key);
        EXPECT_EQ(Answer(u"KWSETWATCH  /SETCOMMENT," + id + u",x"), u"(-10) " + CalcMessage(u"Watch_Unknown_Key", id));
        EXPECT_EQ(Answer(u"KWSETWATCH  /DELCOMMENT," + id), u"(-10) " + CalcMessage(u"Watch_Unknown_Key", id));
        EXPECT_FALSE(db.HasValue(key, u"Comment")) << Utf16ToUtf8(id);
    }
    // The refusals left the comment list as it was.
    EXPECT_EQ(Answer(u"KWSETWATCH  /GETCOMMENT"), before);

    // The comment list names a node by its name path, up to the line's last comma.
    EXPECT_EQ(Answer(u"KWSETWATCH  /SETCOMMENT,nested.in.a,again"), u"");
    EXPECT_EQ(ValueOf(member, u"Comment"), u"again");
    EXPECT_EQ(Answer(u"KWSETWATCH  /SETCOMMENT,arr[1,2],grid"), u"");
    EXPECT_EQ(Answer(u"KWSETWATCH  /DELCOMMENT,nested.in.a"), u"");
    EXPECT_EQ(ValueOf(member, u"Comment"), u"");
    EXPECT_NE(Answer(u"KWSETWATCH  /GETCOMMENT").find(u"\narr[1,2],grid"), std::u16string::npos);
    // With no comma the line has no comment part, so the whole text is refused as an unknown key.
    EXPECT_EQ(Answer(u"KWSETWATCH  /SETCOMMENT,nocomma"), u"(-10) " + CalcMessage(u"Watch_Unknown_Key", u"nocomma"));
    // None of the comment commands posted a watch notice.
    EXPECT_EQ(Notices(), Lines{});
}

TEST_F(WatchList, CommentFileRoundTrip) {
    // Both names hold commas, to test that lines split at their last comma.
    Watch({u"arr[1,2]", u"'a,b.c'::x"});
    EXPECT_EQ(Answer(u"KWSETWATCH /SETCOMMENT,/KEYID" + Id(0) + u",温度 °C"), u"");
    EXPECT_EQ(Answer(u"KWSETWATCH /SETCOMMENT,/KEYID" + Id(1) + u",Zähler"), u"");
    const std::string file = File("comments.csv");
    // The path is given in quotes here and without them at the load below; both are accepted.
    EXPECT_EQ(Answer(u"KWSETWATCH /SAVECOMMENT,\"" + Utf8ToUtf16(file) + u"\""), u"");
    // One "name,comment\n" line per comment, the last included, with the non-ASCII text written as
    // UTF-8.
    EXPECT_EQ(Contents(file), "arr[1,2],温度 °C\n'a,b.c'::x,Zähler\n");

    // Loading splits each line at its last comma: names keep theirs.
    EXPECT_EQ(Answer(u"KWSETWATCH /DELCOMMENT,/KEYID" + Id(0)), u"");
    EXPECT_EQ(Answer(u"KWSETWATCH /DELCOMMENT,/KEYID" + Id(1)), u"");
    EXPECT_EQ(Answer(u"KWSETWATCH /GETCOMMENT"), u"");
    EXPECT_EQ(Answer(u"KWSETWATCH /LOADCOMMENT," + Utf8ToUtf16(file)), u"");
    // The load restores both comments, and the item at position 1 shows its comment again.
    EXPECT_EQ(Answer(u"KWSETWATCH /GETCOMMENT"), u"arr[1,2],温度 °C\n'a,b.c'::x,Zähler");
    EXPECT_EQ(ValueOf(KeyAt(1), u"Comment"), u"Zähler");

    const std::string missing = File("none.csv");
    // A missing file is refused with its path in the message.
    EXPECT_EQ(Answer(u"KWSETWATCH /LOADCOMMENT," + Utf8ToUtf16(missing)),
              u"(-10) " + CalcMessage(u"File_does_not_exist", Utf8ToUtf16(missing)));
}

TEST_F(WatchList, FilesInAReadOnlyFolderStayWhole) {
    // Root ignores the folder's missing write bit, so the refusals below would not happen.
    if (geteuid() == 0)
        GTEST_SKIP() << "root writes into read-only folders; the unprivileged run covers this";
    Watch({u"ticks_ms"});
    const std::string folder = File("locked");
    std::filesystem::create_directories(folder);
    const std::string comments = folder + "/comments.csv", list = folder + "/list.wat";
    ASSERT_TRUE(ReplaceFile(comments, "old,comments\n"));
    ASSERT_TRUE(ReplaceFile(list, "old list"));
    // Only the folder loses its write bit; the files keep theirs, and both saves are expected to
    // be refused with the old contents left whole.
    ASSERT_EQ(chmod(folder.c_str(), 0500), 0);
    EXPECT_EQ(Answer(u"KWSETWATCH /SETCOMMENT,/KEYID" + Id(0) + u",new"), u"");
    EXPECT_EQ(Answer(u"KWSETWATCH /SAVECOMMENT," + Utf8ToUtf16(comments)),
              u"(-10) " + CalcMessage(u"Watch_File_Not_Written", Utf8ToUtf16(comments)));
    EXPECT_EQ(Answer(u"KWSAVEDEBUGSETTING Watch,/F" + Utf8ToUtf16(list)),
              u"(-10) " + CalcMessage(u"Watch_File_Not_Written", Utf8ToUtf16(list)));
    // Gives the owner write access again so the folder can be removed after the test.
    chmod(folder.c_str(), 0700);
    EXPECT_EQ(Contents(comments), "old,comments\n");
    EXPECT_EQ(Contents(list), "old list");
}

TEST_F(WatchList, SetsRoundTrip) {
    Watch({u"a", u"b"});
    ASSERT_EQ(Answer(u"KWSETWATCH /CHECKOFF," + Id(1)), u"");
    // GETDEBUGSETTING Watch,n answers whether set n exists: False before the save, True after;
    // with /CHECK it answers True for set 1, which holds the checked item a, and False for the
    // empty set 2. The kind "watch" is accepted in lower case.
    EXPECT_EQ(Answer(u"KWGETDEBUGSETTING Watch,1"), u"False");
    EXPECT_EQ(Answer(u"KWSAVEDEBUGSETTING Watch,1"), u"");
    EXPECT_EQ(Answer(u"KWGETDEBUGSETTING Watch,1"), u"True");
    EXPECT_EQ(Answer(u"KWGETDEBUGSETTING watch,1,/CHECK"), u"True");

    ASSERT_EQ(Answer(u"KWMOVEWATCHLIST /DEL,*"), u"");
    EXPECT_EQ(Answer(u"KWSAVEDEBUGSETTING Watch,2"), u"");
    EXPECT_EQ(Answer(u"KWGETDEBUGSETTING Watch,2"), u"True");
    EXPECT_EQ(Answer(u"KWGETDEBUGSETTING Watch,2,/CHECK"), u"False");
    Notices();

    // Loading set 1 replaces the emptied list with a and b, b still unchecked, and posts one LOAD.
    EXPECT_EQ(Answer(u"KWLOADDEBUGSETTING Watch,1"), u"");
    EXPECT_EQ(Items(), (Lines{u"Item0=a", u"Item1=b"}));
    EXPECT_EQ(Answer(u"KWSETWATCH /CHECK," + Id(1)), u"false");
    EXPECT_EQ(Notices(), (Lines{u"KWNotifyChangeWatchList LOAD"}));

    // Set 3 was never saved; 4 is refused as a set number on save.
    EXPECT_EQ(Answer(u"KWLOADDEBUGSETTING Watch,3"), u"(-10) " + CalcMessage(u"Watch_No_Set", u"3"));
    EXPECT_EQ(Answer(u"KWSAVEDEBUGSETTING Watch,4"), u"(-10) " + CalcMessage(u"Watch_Bad_Set", u"4"));
    // Another setting kind than Watch answers code -1.
    EXPECT_EQ(Answer(u"KWGETDEBUGSETTING Break,1").substr(0, 4), u"(-1)");
    EXPECT_EQ(Items(), (Lines{u"Item0=a", u"Item1=b"}));
    EXPECT_EQ(Notices(), Lines{});
}

TEST_F(WatchList, WatchFilesRoundTrip) {
    Watch({u"ticks_ms"});
    // "&nested" must be escaped in the XML file, as "&amp;nested" below.
    ASSERT_EQ(Answer(u"KWShowWatchSetWindow /Expr=&nested,/Kind=DWORD,/Count=3,/Radix=OCT"), u"1");
    ASSERT_EQ(Answer(u"KWSETWATCH /CHECKOFF," + Id(1)), u"");
    const std::string file = File("list.wat");
    EXPECT_EQ(Answer(u"KWSAVEDEBUGSETTING Watch,/F" + Utf8ToUtf16(file)), u"");
    const std::string xml = Contents(file);
    // The file is XML of version 1, one item per watch item, its values as attributes in this
    // order.
    EXPECT_NE(xml.find("<watchlist version=\"1\">"), std::string::npos) << xml;
    EXPECT_NE(xml.find("NodeName=\"&amp;nested\" Type=\"DWORD\" Memcount=\"3\" Radix=\"OCT\" Func=\"\" "
                       "File=\"\" Check=\"false\""),
              std::string::npos)
        << xml;

    ASSERT_EQ(Answer(u"KWMOVEWATCHLIST /DEL,*"), u"");
    Notices();
    // /F is followed directly by the path, quoted here.
    EXPECT_EQ(Answer(u"KWLOADDEBUGSETTING Watch,/F\"" + Utf8ToUtf16(file) + u"\""), u"");
    EXPECT_EQ(Items(), (Lines{u"Item0=ticks_ms", u"Item1=&nested"}));
    EXPECT_EQ(ValueOf(KeyAt(1), u"Radix"), u"OCT");
    EXPECT_EQ(ValueOf(KeyAt(1), u"Check"), u"false");
    EXPECT_EQ(Notices(), (Lines{u"KWNotifyChangeWatchList LOAD"}));

    // Files that are missing, of another version or with a bad item change nothing.
    const std::string missing = File("none.wat"), later = File("later.wat"), bad = File("bad.wat");
    // A version 2 file is refused as no watch file, and a file with a bad kind with that kind's
    // message; neither replaces the list or posts a notice.
    ASSERT_TRUE(ReplaceFile(later, "<watchlist version=\"2\"><item NodeName=\"x\"/></watchlist>"));
    ASSERT_TRUE(
        ReplaceFile(bad, "<watchlist version=\"1\"><item NodeName=\"x\" Type=\"LONG\"/></watchlist>"));
    const std::pair<std::string, std::u16string> refused[] = {
        {missing, CalcMessage(u"File_does_not_exist", Utf8ToUtf16(missing))},
        {later, CalcMessage(u"Watch_Not_Watch_File", Utf8ToUtf16(later))},
        {bad, CalcMessage(u"Watch_Bad_Kind", u"LONG")},
    };
    for (const auto& [path, why] : refused)
        EXPECT_EQ(Answer(u"KWLOADDEBUGSETTING Watch,/F" + Utf8ToUtf16(path)), u"(-10) " + why) << path;
    EXPECT_EQ(Items(), (Lines{u"Item0=ticks_ms", u"Item1=&nested"}));
    EXPECT_EQ(Notices(), Lines{});
}

TEST_F(WatchList, TheProjectKeepsItsList) {
    // Creating "Demo" posts LoadDebugSetting with the project's name, which Notices below expects.
    ASSERT_EQ(Create(u"Demo").code, 0);
    project = u"Demo";
    EXPECT_EQ(Notices(), (Lines{u"KWNotifyLoadDebugSetting Demo"}));
    Watch({u"ticks_ms", u"nested"});
    ASSERT_EQ(Answer(u"KWSETWATCH /CHECKOFF," + Id(1)), u"");
    ASSERT_EQ(Answer(u"KWSETWATCH /SETCOMMENT,/KEYID" + Id(0) + u",the clock"), u"");
    // Saves set 2 inside the project, checked again after it is reopened.
    ASSERT_EQ(Answer(u"KWSAVEDEBUGSETTING Watch,2"), u"");
    Notices();

    // The window hears of the close while the item keys still live.
    recorder->OnRequest(u"KWNotifySaveDebugSetting", [&](const char16_t*, CKWStr&) {
        EXPECT_EQ(Items(), (Lines{u"Item0=ticks_ms", u"Item1=nested"}));
        return 0;
    });
    ASSERT_EQ(Run(u"KWProject /Close").code, 0);
    EXPECT_EQ(Notices(), (Lines{u"KWNotifySaveDebugSetting Demo"}));
    // After the close the project's view keys are gone: GetKeyId answers 0.
    EXPECT_EQ(db.GetKeyId(u"\\DB_View\\Demo"), 0);

    // Reopening from its file brings back the items, the unchecked state, the comment and set 2.
    ASSERT_EQ(Run((u"KWProject /Open," + FileOf(u"Demo")).c_str()).code, 0);
    EXPECT_EQ(Notices(), (Lines{u"KWNotifyLoadDebugSetting Demo"}));
    EXPECT_EQ(Items(), (Lines{u"Item0=ticks_ms", u"Item1=nested"}));
    EXPECT_EQ(Answer(u"KWSETWATCH /CHECK," + Id(1)), u"false");
    EXPECT_EQ(ValueOf(KeyAt(0), u"Comment"), u"the clock");
    EXPECT_EQ(Answer(u"KWGETDEBUGSETTING Watch,2,/CHECK"), u"True");
}

TEST_F(WatchList, TheItemDialogAddsAndEdits) {
    Watch({u"ticks_ms"});
    // The dialogs need an application object, made here with a name as its only argument and kept
    // for the test's length.
    int argc = 1;
    char name[] = "watch_target_tests";
    char* argv[] = {name, nullptr};
    QApplication application(argc, argv);

    // Key 0 with an empty item opens the dialog for adding; Confirm sends its fields through the
    // recorder, and Answer gives the command's answer, the new index 1.
    CWatchSetDialog adding(kwtarget::CWatchSetModel(0, {}), recorder.get(), 0);
    adding.findChild<QLineEdit*>(QStringLiteral("expression"))->setText(QStringLiteral("0x20000000"));
    adding.findChild<QComboBox*>(QStringLiteral("kind"))->setCurrentIndex(3); // DWORD
    adding.findChild<QLineEdit*>(QStringLiteral("count"))->setText(QStringLiteral("2"));
    ASSERT_TRUE(adding.Confirm());
    EXPECT_EQ(adding.Answer(), u"1");
    EXPECT_EQ(ValueOf(KeyAt(1), u"Type"), u"DWORD");
    EXPECT_EQ(ValueOf(KeyAt(1), u"Memcount"), u"2");

    // Opened on an item, the dialog shows its values; a refusal keeps it open with why.
    kwtarget::KWKeptItem item;
    item.nodeName = u"ticks_ms";
    item.radix = u"HEX";
    item.func = u"main";
    CWatchSetDialog editing(kwtarget::CWatchSetModel(KeyAt(0), item), recorder.get(), 0);
    editing.show();
    // The item's radix HEX is shown selected at index 5, and its function in the function field.
    EXPECT_EQ(editing.findChild<QComboBox*>(QStringLiteral("radix"))->currentIndex(), 5);
    EXPECT_EQ(editing.findChild<QLineEdit*>(QStringLiteral("function"))->text(), QStringLiteral("main"));
    editing.findChild<QComboBox*>(QStringLiteral("kind"))->setCurrentIndex(1); // BYTE
    editing.findChild<QLineEdit*>(QStringLiteral("count"))->setText(QStringLiteral("0"));
    // A count of 0 is refused: Confirm answers false, the message label shows the reason, and the
    // dialog stays open.
    EXPECT_FALSE(editing.Confirm());
    EXPECT_EQ(editing.findChild<QLabel*>(QStringLiteral("message"))->text().toStdU16String(),
              CalcMessage(u"Watch_Bad_Count", u"0"));
    EXPECT_TRUE(editing.isVisible());
    // Processing events lets the dialog paint before it is grabbed for the screenshot.
    QApplication::processEvents();
    EXPECT_TRUE(editing.grab().save(ScreenshotPath(QStringLiteral("watch-item-dialog.png"))));
    editing.findChild<QLineEdit*>(QStringLiteral("count"))->setText(QStringLiteral("1"));
    ASSERT_TRUE(editing.Confirm());
    // The edit answers 0, the edited item's index; Radix and Func come from the model's item, not
    // from fields changed here.
    EXPECT_EQ(editing.Answer(), u"0");
    EXPECT_EQ(ValueOf(KeyAt(0), u"Type"), u"BYTE");
    EXPECT_EQ(ValueOf(KeyAt(0), u"Radix"), u"HEX");
    EXPECT_EQ(ValueOf(KeyAt(0), u"Func"), u"main");
    // One ADD from the adding dialog and one CHANGE from the edit; the refused Confirm posted
    // nothing.
    EXPECT_EQ(Notices(), (Lines{u"KWNotifyChangeWatchList ADD,1", u"KWNotifyChangeWatchList CHANGE,0"}));
}

} // namespace
