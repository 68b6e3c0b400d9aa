// KWProject through the bus on a manual clock: the order of notifications and build requests per form,
// the staged close, the guards and the close query, the files (round trip, backup, failures) and bad
// input that changes nothing.
#include "ProjectsFixture.h"

#include "core/KWBusClient.h"
#include "core/KWUnicode.h"
#include "host/TimerCallbacks.h"
#include "project/KWFileHistory.h"
#include "project/KWProjectFiles.h"
#include "project/KWProjectManager.h"
#include "services/KWEventLoop.h"

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

namespace {

using namespace projecttest;

TEST_F(Projects, CreateSendsItsNotificationsAndRequestsInOrder) {
    ASSERT_EQ(Create(u"Blinky", u",/Makefile=Blinky.mk").code, 0);
    const std::u16string triple = TripleOf(u"Blinky", 1);
    EXPECT_EQ(Received(), (Lines{u"KWBuildFunc /IsBuilding",
                                 u"KWNotifyCloseAllThread",
                                 u"KWNotifyOpenProject " + triple,
                                 u"KWMakefile /Lock",
                                 u"KWMakefile /Create,\"Blinky.mk\"",
                                 u"KWMakefile /Unlock",
                                 u"KWNotifyInitProject " + triple,
                                 u"KWNotifyPostInitProject " + triple,
                                 u"KWNotifySaveProject " + triple}));
    for (const auto& record : recorder->records)
        if (record.command.starts_with(u"KWNotify") && record.command != u"KWNotifyCloseAllThread") {
            EXPECT_EQ(record.projectId, 1) << Utf16ToUtf8(record.command); // the project rides as request id
        }
    EXPECT_EQ(Run(u"KWProject").text, u"Blinky," + FileOf(u"Blinky") + u",1,KM32");
    EXPECT_EQ(Run(u"KWProject /ID").text, u"1");
    EXPECT_EQ(Run(u"KWProject /GetPath,Blinky").text, Folder());
    EXPECT_TRUE(fs::exists(folder + "/Blinky.kwp5"));
    EXPECT_EQ(kwhistory::LastProject().View(), FileOf(u"Blinky"));
    EXPECT_FALSE(db.GetModFlag(db.GetKeyId(u"\\DB_Proj\\Blinky")));
}

TEST_F(Projects, CreatedProjectClosesAndOpensAsItWas) {
    ASSERT_EQ(Create(u"Blinky").code, 0);
    Run(u"KWDB /ADDVALUE, \\DB_Proj\\Blinky\\MakeEnv\\SrcFileList, Note, kept");
    ASSERT_EQ(Run(u"KWProject /Save").code, 0);
    const auto withoutStamps = [](std::u16string dump) {
        const std::string text = std::regex_replace(Utf16ToUtf8(dump), std::regex("(ProjId|TimeStamp|CurProjKey) = [^\n]*"), "$1");
        return text;
    };
    const std::u16string before = ProjDump();
    recorder->records.clear();
    ASSERT_EQ(Run(u"KWProject /Close").code, 0);
    clock->Advance(1000);
    EXPECT_EQ(Run(u"KWProject").text, u",,,");
    EXPECT_EQ(db.GetKeyId(u"\\DB_Dft\\Blinky"), 0);
    ASSERT_EQ(Run((u"KWProject /Open," + FileOf(u"Blinky")).c_str()).code, 0);
    EXPECT_EQ(withoutStamps(ProjDump()), withoutStamps(before));
    EXPECT_EQ(Run(u"KWProject /ID").text, u"2");
}

// The close waits in a nested loop while the stages run on the host's timers, 100 ms apart.
TEST_F(Projects, CloseRunsTheStagesAndWaitsForThem) {
    ASSERT_EQ(Create(u"One").code, 0);
    ASSERT_EQ(Run(u"KWProject /CreateAdd,/Template=Empty,Two").code, 0);
    const std::u16string one = TripleOf(u"One", 1);
    const std::u16string two = TripleOf(u"Two", 2);
    Received();
    const int64_t before = clock->Now();
    Answer(How::Button, u"No(&N)"); // the group gained a project: not saved
    ASSERT_EQ(Run(u"KWProject /Close,One").code, 0);
    EXPECT_EQ(clock->Now() - before, 200); // three stages, two timers between
    EXPECT_EQ(Received(), (Lines{u"KWBuildFunc /IsBuilding", u"KWNotifyCloseAllThread",
                                 u"KWNotifyCloseQueryProject " + one, u"KWNotifyPreCloseProject " + one,
                                 u"KWNotifyPauseCloseProject " + one, u"KWNotifyCloseProject " + one,
                                 u"KWNotifyCloseAllThread", u"KWNotifyPreChangeProject Two",
                                 u"KWNotifyChangeProject " + two + u"," + two, u"KWNotifyCloseAllProject"}));
    EXPECT_EQ(Run(u"KWProject /GetList").text, u"Two," + FileOf(u"Two"));
    EXPECT_EQ(db.GetKeyId(u"\\DB_Dft\\One"), 0);
    EXPECT_EQ(db.GetKeyId(u"\\DB_View\\One"), 0);

    Answer(How::Button, u"No(&N)");
    ASSERT_EQ(Run(u"KWProject /Close").code, 0);
    EXPECT_EQ(Run(u"KWProject").text, u",,,");
    EXPECT_EQ(Received().back(), u"KWNotifyCloseAllProject");
}

// While a close waits for its stages, forms that change projects are refused.
TEST_F(Projects, FormsWaitForNoCloseInProgress) {
    ASSERT_EQ(Create(u"One").code, 0);
    std::vector<int32_t> during;
    recorder->OnRequest(u"KWNotifyPauseCloseProject", [&](const char16_t*, CKWStr&) {
        for (const char16_t* line : {u"KWProject /CreateAdd,/Template=Empty,Two", u"KWProject /Close", u"KWProject /Change,One"})
            during.push_back(Run(line).code);
        return 0;
    });
    ASSERT_EQ(Run(u"KWProject /Close,One").code, 0);
    EXPECT_EQ(during, (std::vector<int32_t>{-10, -10, -10}));
    EXPECT_EQ(Run(u"KWProject /GetList").text, u"");
}

// With /Win a failure is shown in a box and the result stays empty.
TEST_F(Projects, WinShowsTheMessageInABox) {
    const KWRunResult answer = Run(u"KWProject /Win,/Change,Nobody");
    EXPECT_EQ(answer.code, -10);
    EXPECT_TRUE(answer.text.empty());
    ASSERT_EQ(script->boxes.size(), 1u);
    EXPECT_EQ(script->boxes[0].message.Text(), u"The specified project is not open.");
    EXPECT_EQ(script->boxes[0].caption.Text(), u"Kilnworks");
}

// The group loads project keys itself and hands them over in two halves; a stored id is kept while no
// open project holds it, and later ids lie above it.
TEST_F(Projects, AttachTakesLoadedProjectsIntoService) {
    ASSERT_EQ(Create(u"Loaded").code, 0);
    ASSERT_EQ(Run(u"KWProject /Close").code, 0);
    std::string text;
    {
        std::stringstream content;
        content << std::ifstream(folder + "/Loaded.kwp5").rdbuf();
        text = std::regex_replace(content.str(), std::regex("n=\"ProjId\" t=\"[^\"]*\""), "n=\"ProjId\" t=\"7\"");
    }
    std::ofstream(folder + "/Loaded.kwp5") << text;
    ASSERT_EQ(Run((u"KWDB /LOAD, \\DB_Proj\\Loaded, " + FileOf(u"Loaded")).c_str()).code, -10); // no such key yet
    db.GetKeyId(u"\\DB_Proj\\Loaded", true);
    ASSERT_EQ(Run((u"KWDB /LOAD, \\DB_Proj\\Loaded, " + FileOf(u"Loaded")).c_str()).code, 0);
    Received();
    ASSERT_EQ(Run(u"KWProject /AttachDBOpen,Loaded").code, 0);
    const std::u16string triple = TripleOf(u"Loaded", 7);
    EXPECT_EQ(Received(), (Lines{u"KWNotifyCloseAllThread", u"KWNotifyOpenProject " + triple, u"KWMakefile /Lock"}));
    ASSERT_EQ(Run(u"KWProject /AttachDBInit,Loaded").code, 0);
    EXPECT_EQ(Received(), (Lines{u"KWMakefile /Unlock", u"KWNotifyInitProject " + triple,
                                 u"KWNotifyPostInitProject " + triple, u"KWNotifySaveProject " + triple}));
    EXPECT_EQ(Run(u"KWProject /AttachDBOpen,Loaded").code, -10); // it is open already
    ASSERT_EQ(Run(u"KWProject /CreateAdd,/Template=Empty,Next").code, 0);
    EXPECT_EQ(Run(u"KWProject /ID").text, u"8");
}

TEST_F(Projects, RefusingCloseQueryChangesNothing) {
    ASSERT_EQ(Create(u"One").code, 0);
    recorder->Answer(u"KWNotifyCloseQueryProject", 1);
    const std::u16string before = ProjDump();
    Received();
    EXPECT_EQ(Run(u"KWProject /Close,One").code, -10);
    EXPECT_EQ(ProjDump(), before);
    const Lines received = Received();
    EXPECT_EQ(std::count(received.begin(), received.end(), u"KWNotifyCloseAllProject"), 0);
    EXPECT_EQ(Run(u"KWProject /CurProj").text, u"One");
}

// The modified project before /Open: YES saves it, NO does not, CANCEL keeps everything; an unmodified
// project is not asked about.
TEST_F(Projects, CloseQueryAsksOnlyAboutModifiedProjects) {
    const struct {
        bool modify;
        const char16_t* answer; // nullptr: no question
        int32_t code;
        bool saved;
    } cases[] = {
        {true, u"Yes(&Y)", 0, true},
        {true, u"No(&N)", 0, false},
        {true, u"Cancel(&C)", -10, false},
        {false, nullptr, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
        ASSERT_EQ(Create(u"One", u",/Overwrite").code, 0);
        ASSERT_EQ(Create(u"Other", u",/Overwrite").code, 0);
        if (c.modify)
            Run(u"KWDB /ADDVALUE, \\DB_Proj\\Other, Note, changed");
        script->boxes.clear();
        if (c.answer != nullptr)
            Answer(How::Button, c.answer);
        EXPECT_EQ(Run((u"KWProject /Open," + FileOf(u"One")).c_str()).code, c.code);
        EXPECT_EQ(script->boxes.size(), c.answer != nullptr ? 1u : 0u);
        std::stringstream saved;
        saved << std::ifstream(folder + "/Other.kwp5").rdbuf();
        EXPECT_EQ(saved.str().find("changed") != std::string::npos, c.saved);
        EXPECT_EQ(Run(u"KWProject /CurProj").text, c.code == 0 ? u"One" : u"Other");
        Run(u"KWDB /DELETEVALUE, \\DB_Proj\\Other, Note");
        Run(u"KWProject /Close");
    }
}

TEST_F(Projects, BuildGuardCancelsTheBuildOrStops) {
    ASSERT_EQ(Create(u"One").code, 0);
    recorder->Answer(u"KWBuildFunc", 1, u"true");
    Answer(How::Button, u"No(&N)");
    Received();
    EXPECT_EQ(Run(u"KWProject /Close").code, -10);
    EXPECT_EQ(Received(), (Lines{u"KWBuildFunc /IsBuilding"}));
    Answer(How::Button, u"Yes(&Y)");
    EXPECT_EQ(Run(u"KWProject /Close").code, 0);
    const Lines received = Received();
    ASSERT_GE(received.size(), 2u);
    EXPECT_EQ(received[1], u"Build /ESC");
    EXPECT_EQ(Run(u"KWProject").text, u",,,");
}

// While debugging the line is posted again with ",/waitTargetOff" until the phase has left "Debug".
TEST_F(Projects, DebugGuardWaitsForTheTargetToClose) {
    ASSERT_EQ(Create(u"One").code, 0);
    SetApp(u"CurPhase", u"Debug");
    Answer(How::Button, u"No(&N)");
    EXPECT_EQ(Run(u"KWProject /CreateAdd,/Template=Empty,Two").code, -10);
    EXPECT_EQ(Run(u"KWProject /GetList").text, u"One," + FileOf(u"One"));

    recorder->OnRequest(u"KWCloseTarget", [](const char16_t*, CKWStr&) { return 0; });
    Answer(How::Button, u"Yes(&Y)");
    EXPECT_EQ(Run(u"KWProject /CreateAdd,/Template=Empty,Two").code, 0);
    for (int turn = 0; turn < 5; ++turn) // each turn finds the phase unchanged and posts the line again
        clock->DispatchWaiting();
    EXPECT_EQ(Run(u"KWProject /GetList").text, u"One," + FileOf(u"One"));
    const auto waiting = std::count_if(recorder->records.begin(), recorder->records.end(),
                                       [](const auto& r) { return r.command == u"KWCloseTarget"; });
    EXPECT_EQ(waiting, 1);
    SetApp(u"CurPhase", u"Design");
    clock->Advance(10);
    EXPECT_EQ(Run(u"KWProject /GetList").text, u"One," + FileOf(u"One") + u"\nTwo," + FileOf(u"Two"));
}

TEST_F(Projects, OlderFileGetsOneBackupAndOurOwnNone) {
    ASSERT_EQ(Create(u"Old").code, 0);
    Run(u"KWProject /Close");
    std::string text;
    {
        std::stringstream content;
        content << std::ifstream(folder + "/Old.kwp5").rdbuf();
        text = std::regex_replace(content.str(), std::regex("n=\"Ver\" t=\"[^\"]*\""), "n=\"Ver\" t=\"4.9.0.0\"");
    }
    std::ofstream(folder + "/Old.kwp5") << text;
    ASSERT_EQ(Run((u"KWProject /Open," + FileOf(u"Old")).c_str()).code, 0);
    ASSERT_TRUE(fs::exists(folder + "/Old.kwp5.bak"));
    std::stringstream backup;
    backup << std::ifstream(folder + "/Old.kwp5.bak").rdbuf();
    EXPECT_EQ(backup.str(), text);
    fs::remove(folder + "/Old.kwp5.bak");
    ASSERT_EQ(Run(u"KWProject /Save").code, 0); // now our version
    Run(u"KWProject /Close");
    ASSERT_EQ(Run((u"KWProject /Open," + FileOf(u"Old")).c_str()).code, 0);
    EXPECT_FALSE(fs::exists(folder + "/Old.kwp5.bak"));
}

TEST_F(Projects, SavingWithoutChangesLeavesTheProjectUnmodified) {
    ASSERT_EQ(Create(u"One").code, 0);
    const int32_t key = db.GetKeyId(u"\\DB_Proj\\One");
    SetApp(u"Ver", u"5.0.1");
    ASSERT_EQ(Run(u"KWProject /Save").code, 0);
    EXPECT_FALSE(db.GetModFlag(key));
    EXPECT_EQ(db.GetStr(key, u"Ver").Text(), u"5.0.1");
}

TEST_F(Projects, CreateCheckAnswersTrueOverwriteOrTheMessage) {
    ASSERT_EQ(Create(u"One").code, 0);
    const struct {
        std::u16string line;
        int32_t code;
        std::u16string text;
    } cases[] = {
        {u"KWProject /CreateCheck,Two,/Path=" + Folder(), 0, u"true"},
        {u"KWProject /CreateCheck,One,/Path=" + Folder() + u",/NoConflictCheck,/Overwrite", 1, u"overwrite"},
        {u"KWProject /CreateCheck,One,/Path=" + Folder(), -10, u"A project of the same name is already open."},
        {u"KWProject /CreateCheck,a\"b,/Path=" + Folder(), -10, u""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Utf16ToUtf8(c.line));
        const KWRunResult answer = Run(c.line.c_str());
        EXPECT_EQ(answer.code, c.code);
        if (!c.text.empty()) {
            EXPECT_EQ(answer.text, c.text);
        }
    }
    EXPECT_EQ(Run(u"KWProject /GetList").text, u"One," + FileOf(u"One"));
    EXPECT_FALSE(fs::exists(folder + "/Two.kwp5"));
}

// Nothing changes and nothing is announced for a file or name the studio cannot take.
TEST_F(Projects, BadInputChangesNothing) {
    ASSERT_EQ(Create(u"One").code, 0);
    std::ofstream(folder + "/Empty.kwp5").close();
    std::ofstream(folder + "/Truncated.kwp5") << "<?xml version=\"1.0\"?>\n<kwdb version=\"1\" n=\"x\">\n <v n=";
    std::ofstream(folder + "/Foreign.kwp5") << "<?xml version=\"1.0\"?>\n<html><body/></html>\n";
    std::ofstream(folder + "/Notes.txt") << "text";
    fs::create_directories(folder + "/Folder.kwp5");
    const std::u16string before = ProjDump();
    Received();
    const std::u16string lines[] = {
        u"KWProject /Open," + FileOf(u"Empty"),  u"KWProject /Open," + FileOf(u"Truncated"),
        u"KWProject /Add," + FileOf(u"Foreign"), u"KWProject /Open," + FileOf(u"Folder"),
        u"KWProject /Open," + FileOf(u"Missing"), u"KWProject /Open," + Folder() + u"/Notes.txt",
        u"KWProject /Create,a/b,/Path=" + Folder(), u"KWProject /Create,..,/Path=" + Folder(),
        u"KWProject /Create,,/Path=" + Folder(),  u"KWProject /Change,Nobody",
        u"KWProject /Close,Nobody",                u"KWProject /Save,Nobody",
    };
    for (const std::u16string& line : lines) {
        SCOPED_TRACE(Utf16ToUtf8(line));
        const KWRunResult answer = Run(line.c_str());
        EXPECT_EQ(answer.code, -10);
        EXPECT_FALSE(answer.text.empty());
        EXPECT_EQ(ProjDump(), before);
        for (const std::u16string& received : Received())
            EXPECT_EQ(received.find(u"KWNotify"), std::u16string::npos) << Utf16ToUtf8(received);
    }
    EXPECT_EQ(Run(u"KWProject").text, u"One," + FileOf(u"One") + u",1,KM32");
}

// A project that cannot be written is not made at all: a name too long for the file system, a FIFO
// where the file would go, a save as to either; nothing is left open, renamed or announced as saved.
TEST_F(Projects, UnwritableProjectsAreRefusedBeforeAnythingChanges) {
    ASSERT_EQ(Create(u"One").code, 0);
    ASSERT_EQ(mkfifo((folder + "/Pipe.kwp5").c_str(), 0600), 0);
    const std::u16string longName(300, u'n');
    const std::u16string before = ProjDump();
    const struct {
        std::u16string line;
        const char16_t* message;
    } cases[] = {
        {u"KWProject /CreateAdd," + longName + u",/Path=" + Folder(), u"The project name is not valid."},
        {u"KWProject /CreateAdd,Pipe,/Path=" + Folder(), u"The project file could not be written."},
        {u"KWProject /CreateCheck,Pipe,/Path=" + Folder(), u"The project file could not be written."},
        {u"KWProject /SaveAs,One,/New=" + longName, u"The project name is not valid."},
        {u"KWProject /SaveAs,One,/New=Two,/Path=" + Folder() + u"/missing", u"The project folder is not valid."},
        {u"KWProject /CreateAdd,Two,/Path=relative/folder", u"The project folder is not valid."},
        {u"KWProject /Add," + Folder() + u"/Upper.KWP5", u"The project file name is not valid."},
        {u"KWProject /Add," + Folder() + u"/.kwp5", u"The project name is not valid."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Utf16ToUtf8(c.line));
        const KWRunResult answer = Run(c.line.c_str());
        EXPECT_EQ(answer.code, -10);
        EXPECT_TRUE(answer.text.starts_with(c.message)) << Utf16ToUtf8(answer.text);
        EXPECT_EQ(ProjDump(), before);
    }
}

// An open project of the same name goes properly before its replacement comes: one record, one key,
// each notification once; a modified one only after the user agreed, also on /Reopen.
TEST_F(Projects, SameNameIsReplacedOnceAndOnlyWithConsent) {
    ASSERT_EQ(Create(u"One").code, 0);
    ASSERT_EQ(Run((u"KWProject /CreateAdd,/Template=Empty,One,/NoConflictCheck,/Overwrite,/Path=" + Folder()).c_str()).code, 0);
    EXPECT_EQ(CKWProjectManager::Instance().Records().size(), 1u);
    Received();
    ASSERT_EQ(Run(u"KWProject /Save").code, 0);
    EXPECT_EQ(Received(), (Lines{u"KWNotifySaveProject " + TripleOf(u"One", 2)}));

    Run(u"KWDB /VALUE, \\DB_Proj\\One, Note, unsaved");
    Answer(How::Button, u"No(&N)");
    EXPECT_EQ(Run(u"KWProject /Reopen").code, -10);
    EXPECT_EQ(Run(u"KWDB /VALUE, \\DB_Proj\\One, Note").text, u"unsaved");
    Answer(How::Button, u"Cancel(&C)"); // the close query before a named close
    EXPECT_EQ(Run(u"KWProject /Close,One").code, -10);
    EXPECT_EQ(Run(u"KWProject /CurProj").text, u"One");
}

// Closing the current project names it as the old project when the next one becomes current.
TEST_F(Projects, ClosingTheCurrentProjectNamesItInTheChange) {
    ASSERT_EQ(Create(u"One").code, 0);
    ASSERT_EQ(Run(u"KWProject /CreateAdd,/Template=Empty,Two").code, 0);
    const std::u16string one = TripleOf(u"One", 1);
    const std::u16string two = TripleOf(u"Two", 2);
    Received();
    Answer(How::Button, u"No(&N)"); // the group gained a project: not saved
    ASSERT_EQ(Run(u"KWProject /Close,Two").code, 0);
    const Lines received = Received();
    EXPECT_NE(std::find(received.begin(), received.end(), u"KWNotifyChangeProject " + one + u"," + two), received.end())
        << testing::PrintToString(received);
}

// A save that cannot be written answers -10, leaves the old file as it was and the project modified.
TEST_F(Projects, FailedSaveKeepsTheOldFileAndTheModifiedMark) {
    ASSERT_EQ(Create(u"One").code, 0);
    std::stringstream original;
    original << std::ifstream(folder + "/One.kwp5").rdbuf();
    Run(u"KWDB /ADDVALUE, \\DB_Proj\\One, Note, changed");
    rlimit limit{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &limit), 0);
    const rlimit small{16, limit.rlim_max};
    const auto previousHandler = signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const KWRunResult answer = Run(u"KWProject /Save");
    setrlimit(RLIMIT_FSIZE, &limit);
    signal(SIGXFSZ, previousHandler);
    EXPECT_EQ(answer.code, -10);
    EXPECT_NE(answer.text.find(u"could not be written"), std::u16string::npos);
    std::stringstream now;
    now << std::ifstream(folder + "/One.kwp5").rdbuf();
    EXPECT_EQ(now.str(), original.str());
    EXPECT_TRUE(db.GetModFlag(db.GetKeyId(u"\\DB_Proj\\One")));
}

TEST_F(Projects, SaveAsRenamesTheProjectEverywhere) {
    ASSERT_EQ(Create(u"One").code, 0);
    ASSERT_EQ(Run(u"KWProject /CreateAdd,/Template=Empty,Other").code, 0);
    ASSERT_EQ(Run(u"KWProject /Change,One").code, 0);
    EXPECT_EQ(Run(u"KWProject /SaveAs,One,/New=Other").code, -10); // another open project's name
    Received();
    ASSERT_EQ(Run(u"KWProject /SaveAs,One,/New=Two").code, 0);
    const Lines received = Received();
    const std::u16string key = Number(db.GetKeyId(u"\\DB_Proj\\Two"));
    EXPECT_NE(std::find(received.begin(), received.end(), u"KWNotifySaveAsProject Two,One,1," + key + u"," + Folder()),
              received.end());
    EXPECT_TRUE(fs::exists(folder + "/Two.kwp5"));
    EXPECT_NE(db.GetKeyId(u"\\DB_View\\Two"), 0);
    EXPECT_EQ(db.GetKeyId(u"\\DB_View\\One"), 0);
    EXPECT_EQ(Run(u"KWProject /CurProj").text, u"Two");

    script->files.push_back({CKWStr((Folder() + u"/Three.kwp5").c_str())});
    ASSERT_EQ(Run(u"KWProject /SaveAs").code, 0); // the name from the save dialog
    EXPECT_EQ(Run(u"KWProject /GetList").text, u"Three," + FileOf(u"Three") + u"\nOther," + FileOf(u"Other"));
}

// /Start opens the file the user names, or creates the project when the file does not exist yet.
TEST_F(Projects, StartOpensOrCreatesTheNamedFile) {
    script->files.push_back({CKWStr((Folder() + u"/Fresh").c_str())});
    ASSERT_EQ(Run(u"KWProject /Start").code, 0);
    EXPECT_EQ(Run(u"KWProject /CurProj").text, u"Fresh");
    EXPECT_TRUE(fs::exists(folder + "/Fresh.kwp5"));
    Run(u"KWProject /Close");
    script->files.push_back({CKWStr(FileOf(u"Fresh").c_str())});
    ASSERT_EQ(Run(u"KWProject /Start").code, 0);
    EXPECT_EQ(Run(u"KWProject /GetList").text, u"Fresh," + FileOf(u"Fresh"));
    EXPECT_EQ(Run(u"KWProject /Start").code, -10); // the dialog was cancelled
}

TEST_F(Projects, HistoryKeepsTheNewestTwentyExistingFiles) {
    const auto made = [&](const std::string& name) {
        std::ofstream(folder + "/" + name) << "x";
        return CKWStr::FromUtf8(folder + "/" + name);
    };
    const CKWStr main = made("main.kwp5");
    for (int i = 0; i < 21; ++i) {
        kwhistory::Add(kwhistory::kProjectFiles, main);
        kwhistory::Add(kwhistory::kProjectFiles, made("other" + std::to_string(i) + ".kwp5"));
    }
    for (const char16_t* unusable : {u"relative.kwp5", u"", u"./dot.kwp5", u"/no/such/file.kwp5"})
        kwhistory::Add(kwhistory::kProjectFiles, CKWStr(unusable));
    std::vector<CKWStr> files = kwhistory::Files(kwhistory::kProjectFiles);
    ASSERT_EQ(files.size(), 20u);
    EXPECT_EQ(files.back().ToUtf8(), folder + "/other20.kwp5");
    EXPECT_EQ(files[files.size() - 2].ToUtf8(), folder + "/main.kwp5");
    kwhistory::Add(kwhistory::kProjectFiles, files.back()); // the newest again: nothing changes
    EXPECT_EQ(kwhistory::Files(kwhistory::kProjectFiles).size(), 20u);
    fs::remove(folder + "/other20.kwp5"); // a file that is gone is no longer offered
    files = kwhistory::Files(kwhistory::kProjectFiles);
    EXPECT_EQ(files.back().ToUtf8(), folder + "/main.kwp5");
}

// A save under another name or into another folder never replaces another project's file or per-user
// file unasked: refused with the message naming the file, unless /Overwrite is given.
TEST_F(Projects, SaveAsLeavesAnotherProjectsFilesUnlessTold) {
    ASSERT_EQ(Create(u"One").code, 0);
    const std::string elsewhere = folder + "/elsewhere";
    fs::create_directories(elsewhere);
    const std::string otherProject = folder + "/Two.kwp5";
    const std::string otherSettings = kwproject::UserFile(Folder(), u"Three").ToUtf8();
    const std::string sameNameElsewhere = elsewhere + "/One.kwp5";
    for (const std::string& file : {otherProject, otherSettings, sameNameElsewhere})
        std::ofstream(file) << "theirs";
    // A link in the name's place that leads nowhere yet: following it would write outside the folder.
    const std::string linked = folder + "/Four.kwp5", victim = elsewhere + "/victim.kwp5";
    fs::create_symlink(victim, linked);
    const auto text = [](const std::string& file) {
        std::stringstream content;
        content << std::ifstream(file).rdbuf();
        return content.str();
    };
    const struct {
        std::u16string line;
        std::string taken;
    } cases[] = {
        {u"KWProject /SaveAs,One,/New=Two", otherProject},
        {u"KWProject /SaveAs,One,/New=Three", otherSettings},
        {u"KWProject /Save,One,/Path=" + Utf8ToUtf16(elsewhere), sameNameElsewhere},
        {u"KWProject /SaveAs,One,/New=One,/Path=" + Utf8ToUtf16(elsewhere), sameNameElsewhere},
        {u"KWProject /SaveAs,One,/New=Four", linked},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Utf16ToUtf8(c.line));
        const KWRunResult answer = Run(c.line.c_str());
        EXPECT_EQ(answer.code, -10);
        EXPECT_TRUE(answer.text.starts_with(u"A project file of that name is there already")) << Utf16ToUtf8(answer.text);
        EXPECT_TRUE(answer.text.ends_with(u" " + Utf8ToUtf16(c.taken))) << Utf16ToUtf8(answer.text);
        EXPECT_EQ(fs::is_symlink(c.taken) ? std::string("theirs") : text(c.taken), "theirs");
        EXPECT_EQ(Run(u"KWProject").text, u"One," + FileOf(u"One") + u",1,KM32");
    }
    EXPECT_FALSE(fs::exists(victim));
    EXPECT_EQ(Run((u"KWProject /Save,One,/Path=" + Folder()).c_str()).code, 0); // its own file is saved again
    ASSERT_EQ(Run(u"KWProject /SaveAs,One,/New=Two,/Overwrite").code, 0);
    EXPECT_NE(text(otherProject), "theirs");
    EXPECT_EQ(Run(u"KWProject /CurProj").text, u"Two");
}

// /CreateCheck asks about a missing folder as /Create does: made on Yes, "false" on No.
TEST_F(Projects, CreateCheckAsksAboutAMissingFolder) {
    const std::string missing = folder + "/new/deeper";
    const std::u16string check = u"KWProject /CreateCheck,Two,/Path=" + Utf8ToUtf16(missing);
    Answer(How::Button, u"No(&N)");
    KWRunResult answer = Run(check.c_str());
    EXPECT_EQ(answer.code, -10);
    EXPECT_EQ(answer.text, u"false");
    EXPECT_FALSE(fs::exists(missing));
    Answer(How::Button, u"Yes(&Y)");
    answer = Run(check.c_str());
    EXPECT_EQ(answer.code, 0);
    EXPECT_EQ(answer.text, u"true");
    EXPECT_TRUE(fs::is_directory(missing));
    EXPECT_EQ(script->boxes.size(), 2u);
    EXPECT_EQ(Run(u"KWProject /GetList").text, u"");
}

// A skeleton that was never saved owns no file: removing it writes no per-user file, and /DeleteFile
// leaves another project's file of its name alone.
TEST_F(Projects, RemovedSkeletonLeavesTheFolderAsItWas) {
    ASSERT_EQ(Create(u"One").code, 0);
    std::ofstream(folder + "/Sk.kwp5") << "theirs";
    ASSERT_EQ(Run((u"KWProject /CreateSkeleton,Sk,/Path=" + Folder() + u",/Series=KM32").c_str()).code, 0);
    for (int i = 0; i < 2; ++i)
        Answer(How::Button, u"No(&N)"); // the close query: nothing is saved
    ASSERT_EQ(Run(u"KWProject /Remove,Sk,/DeleteFile").code, 0);
    EXPECT_FALSE(fs::exists(kwproject::UserFile(Folder(), u"Sk").ToUtf8()));
    std::stringstream kept;
    kept << std::ifstream(folder + "/Sk.kwp5").rdbuf();
    EXPECT_EQ(kept.str(), "theirs");
    EXPECT_EQ(Run(u"KWProject /GetList").text, u"One," + FileOf(u"One"));
}

// A skeleton is the database part of a project alone: even from the sample's template it copies no
// source into its folder.
TEST_F(Projects, SkeletonCopiesNoSampleSource) {
    const std::string empty = folder + "/skeleton";
    fs::create_directories(empty);
    ASSERT_EQ(Run((u"KWProject /CreateSkeleton,Sk,/Path=" + Utf8ToUtf16(empty) + u",/Series=KM32,/Template=New").c_str()).code, 0);
    EXPECT_NE(db.GetKeyId(u"\\DB_Proj\\Sk"), 0);
    EXPECT_TRUE(fs::is_empty(empty));
}

// The id count starts past the ids the template's logical folders hold, and is read so again.
TEST_F(Projects, FileIdCountStartsPastTheTemplatesFolders) {
    ASSERT_EQ(Create(u"One").code, 0); // the empty template: the two roots hold the ids 1 and 2
    EXPECT_EQ(db.GetInt(db.GetKeyId(u"\\DB_Proj\\One"), u"MaxFileId", 0), 2);
    ASSERT_EQ(Run(u"KWProject /Close").code, 0);
    ASSERT_EQ(Run((u"KWProject /Open," + FileOf(u"One")).c_str()).code, 0);
    EXPECT_EQ(db.GetInt(db.GetKeyId(u"\\DB_Proj\\One"), u"MaxFileId", 0), 2);
}

} // namespace
