// The editor while debugging, in the studio's window, with a recorder in the debugger's place: the
// margin shows each file's breakpoints as the debugger's table answers them and follows their changes,
// the stop's arrow over them (screenshot editor-debug-marks.png); F9 and a click in the margin toggle a
// line's breakpoints of the project's default kind; the disassembly window goes into the document area
// as a tab beside the documents and back to its dock (disasm-in-editor.png).
#include "StudioWindowFixture.h"

#include "TestWindowDefinition.h"
#include "support/RecorderSock.h"
#include "support/Screenshots.h"
#include "support/ScriptedPrompt.h"

#include "core/KWBusClient.h"
#include "frameworks/ListSocket.h"
#include "frameworks/ListViewControl.h"
#include "frameworks/ui/ViewList.h"
#include "mainwnd/KWStatusBar.h"
#include "mainwnd/ui/MultiMainFrame.h"
#include "services/KWCallbacks.h"
#include "services/KWDBAccess.h"
#include "services/KWHostSock.h"
#include "services/KWInstallFolder.h"
#include "services/KWQtText.h"

#include <Qsci/qsciscintilla.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QHeaderView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTableView>
#include <QTest>

#include <map>

namespace {

int32_t g_projectTop = 0;
int32_t ProjectTop(int32_t) { return g_projectTop; }

class EditorDebug : public MainFrame {
protected:
    void SetUp() override {
        MainFrame::SetUp();
        SetKWPrompt(std::make_unique<CScriptedPrompt>()); // nothing may be asked
        // The recorder answers in the debugger's place.
        SendLineAsHost(u"KWRemoveDLLComponent KWTarget.so");
        for (const char16_t* command : {u"KWBPCHECK", u"BP", u"BH", u"BC", u"BHC", u"KWGETBREAKSETMODE", u"KWGetPC", u"KWGetLin"})
            ASSERT_TRUE(debugger.Serve(command)) << CKWStr(command).ToUtf8();
        debugger.Answer(u"KWGETBREAKSETMODE", 0, u"Soft");
        debugger.OnRequest(u"KWBPCHECK", [this](const char16_t* arguments, CKWStr& result) {
            const auto found = breaks.find(arguments);
            result = CKWStr(found != breaks.end() ? std::u16string_view(found->second) : std::u16string_view());
            return 0;
        });
        folder = QDir::homePath() + QStringLiteral("/marks");
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
    }
    void TearDown() override {
        g_projectTop = 0;
        SetKWPrompt(nullptr);
    }

    QString Source(const QString& name, int lines = 24) {
        QFile file(folder + u'/' + name);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        for (int i = 1; i <= lines; ++i)
            file.write("    counter += " + QByteArray::number(i) + ";\n");
        return file.fileName();
    }
    // What KWBPCHECK answers for the file.
    void BreaksIn(const QString& path, const char16_t* lines) { breaks[u"/File,\"" + path.toStdU16String() + u"\""] = lines; }
    static QString Answer(const QString& line, int32_t* code = nullptr) {
        CKWStr result;
        const int32_t answered = SendLineAsHost(line.toStdU16String().c_str(), &result);
        if (code != nullptr)
            *code = answered;
        return ToQString(result);
    }
    QString Marks(const QString& path) const { return Answer(QStringLiteral("KWEditor /GetMarks,\"%1\"").arg(path)); }
    QsciScintilla* CurrentDocument() const {
        QMdiSubWindow* tab = frontEnd.Frame()->DocumentArea()->currentSubWindow();
        return tab != nullptr ? qobject_cast<QsciScintilla*>(tab->widget()) : nullptr;
    }
    // The debugger's requests of these commands since the last call, as "<command> <arguments>".
    std::vector<std::u16string> Sent(std::initializer_list<std::u16string_view> commands) {
        std::vector<std::u16string> sent;
        for (std::size_t i = seen; i < debugger.records.size(); ++i)
            for (std::u16string_view command : commands)
                if (debugger.records[i].command == command)
                    sent.push_back(debugger.records[i].command + u" " + debugger.records[i].arguments);
        seen = debugger.records.size();
        return sent;
    }

    CRecorderSock debugger{u"Debugger"};
    std::map<std::u16string, std::u16string> breaks;
    std::size_t seen = 0;
    QString folder;
};

// The marks are pictures drawn at build time: 16 x 16, the key colour around the figure, the figure's
// colour at its middle.
TEST_F(EditorDebug, TheMarkPicturesAreInstalled) {
    const struct {
        const char* name;
        QRgb middle; // 0: the key colour (a hollow figure)
    } pictures[] = {
        {"BreakPoint", qRgb(0xd0, 0x24, 0x24)}, {"BreakPoint_d", 0},          {"PCLineMark", qRgb(0xff, 0xd0, 0x20)},
        {"PCAndBreakMark", qRgb(0xff, 0xd0, 0x20)}, {"Event", qRgb(0x24, 0x68, 0xd0)}, {"Event_d", 0},
        {"EventPC", qRgb(0xff, 0xd0, 0x20)},   {"Event_dPC", qRgb(0xff, 0xd0, 0x20)},
    };
    constexpr QRgb key = qRgb(0xff, 0x00, 0xff);
    for (const auto& picture : pictures) {
        SCOPED_TRACE(picture.name);
        const QImage image(ToQString(InstallFolder()) + QStringLiteral("Image/") + QLatin1String(picture.name) + QStringLiteral(".bmp"));
        ASSERT_EQ(image.size(), QSize(16, 16));
        EXPECT_EQ(image.pixel(0, 0) & 0xffffff, key & 0xffffff);
        EXPECT_EQ(image.pixel(15, 15) & 0xffffff, key & 0xffffff);
        EXPECT_EQ(image.pixel(8, 8) & 0xffffff, (picture.middle != 0 ? picture.middle : key) & 0xffffff);
    }
    // Under the arrow of the mark of a stop at a breakpoint, the breakpoint's red still shows.
    const QRgb below = QImage(ToQString(InstallFolder()) + QStringLiteral("Image/PCAndBreakMark.bmp")).pixel(8, 13);
    EXPECT_TRUE(qRed(below) > 0xb0 && qGreen(below) < 0x50 && qBlue(below) < 0x50) << std::hex << below;
}

// Every open document of a file shows its breakpoints as the debugger answers, asked when it opens and
// again at every change, stop and session's end; the stop's arrow shows over the breakpoint of its line.
TEST_F(EditorDebug, TheMarginFollowsTheFilesBreakpointsAndTheStop) {
    const QString main = Source(QStringLiteral("main.c"));
    const QString leds = Source(QStringLiteral("leds.c"));
    BreaksIn(main, u"3,1,SOFT,ENABLED\n5,2,SOFT,DISABLED\n7,3,HARD,ENABLED\n9,4,HARD,DISABLED\n11,5,SOFT,DISABLED\n11,6,HARD,ENABLED");
    BreaksIn(leds, u"2,7,SOFT,ENABLED\nnot a breakpoint\n99,8,SOFT,ENABLED");
    ASSERT_EQ(Answer(QStringLiteral("KWEditor /OpenFile,\"%1\"").arg(leds)), QString());
    ASSERT_EQ(Answer(QStringLiteral("KWEditor /OpenFile,\"%1\",1").arg(main)), QString());
    EXPECT_EQ(Marks(main), QStringLiteral("3,BP\n5,BPD\n7,BH\n9,BHD\n11,BPD\n11,BH"));
    EXPECT_EQ(Marks(leds), QStringLiteral("2,BP")) << "a line past the end, and one that is no breakpoint, show nothing";

    // The program stops on line 3, at a breakpoint: both marks on the line.
    debugger.Answer(u"KWGetPC", 0, u"0x000001A4");
    debugger.Answer(u"KWGetLin", 0, (main + QStringLiteral(",3")).toStdU16String().c_str());
    SendLineAsHost(u"KWNotifyPostTargetStop Software_break");
    EXPECT_EQ(Marks(main), QStringLiteral("3,PC\n3,BP\n5,BPD\n7,BH\n9,BHD\n11,BPD\n11,BH"));
    frontEnd.Frame()->resize(900, 560);
    frontEnd.Frame()->show();
    QApplication::processEvents();
    EXPECT_TRUE(frontEnd.Frame()->grab().save(ScreenshotPath(QStringLiteral("editor-debug-marks.png"))));

    // A breakpoint set or cleared anywhere (the disassembly, the command line): each change is told.
    struct Change {
        const char* notice;
        const char16_t* table; // what the debugger answers after it
        const char* marks;
    };
    const Change changes[] = {
        {"KWNotifyChangeSoftBp Delete,1", u"5,2,SOFT,DISABLED\n7,3,HARD,ENABLED", "3,PC\n5,BPD\n7,BH"},
        {"KWNotifyChangeHardBp Disable,3", u"5,2,SOFT,DISABLED\n7,3,HARD,DISABLED", "3,PC\n5,BPD\n7,BHD"},
        {"KWNotifyChangeEvent Set,1", u"5,2,SOFT,ENABLED", "3,PC\n5,BP"},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.notice);
        BreaksIn(main, change.table);
        SendLineAsHost(QString::fromLatin1(change.notice).toStdU16String().c_str());
        EXPECT_EQ(Marks(main), QString::fromLatin1(change.marks));
    }
    // The program counter written (the disassembly's Set PC, the register window) moves the arrow;
    // another register leaves it where it is.
    for (const char16_t* pc : {u"KWNotifyChangeReg pc", u"KWNotifyChangeReg PC", u"KWNotifyChangeReg r15"}) {
        SCOPED_TRACE(CKWStr(pc).ToUtf8());
        debugger.Answer(u"KWGetLin", 0, (main + QStringLiteral(",3")).toStdU16String().c_str());
        SendLineAsHost(u"KWNotifyPostTargetStop Software_break");
        debugger.Answer(u"KWGetLin", 0, (main + QStringLiteral(",7")).toStdU16String().c_str());
        SendLineAsHost(u"KWNotifyChangeReg r0");
        EXPECT_EQ(Marks(main), QStringLiteral("3,PC\n5,BP"));
        SendLineAsHost(pc);
        EXPECT_EQ(Marks(main), QStringLiteral("5,BP\n7,PC"));
    }
    // Running, the arrow goes and the breakpoints stay; the session's end takes them too.
    SendLineAsHost(u"KWNotifyTargetRun");
    EXPECT_EQ(Marks(main), QStringLiteral("5,BP"));
    breaks.clear();
    SendLineAsHost(u"KWNotifyChangeMode design");
    EXPECT_EQ(Marks(main), QString());
    EXPECT_EQ(Marks(leds), QString());
    EXPECT_EQ(Marks(folder + QStringLiteral("/not-open.c")), QString());
}

// The toggle clears every breakpoint of the line when it has some, else sets one of the default kind:
// software on a simulator, else as the project's BreakFirstSet says, "Default" asking the debugger.
TEST_F(EditorDebug, TheToggleClearsTheLineOrSetsTheDefaultKind) {
    const QString main = Source(QStringLiteral("main.c"));
    ASSERT_EQ(Answer(QStringLiteral("KWEditor /OpenFile,\"%1\"").arg(main)), QString());
    const CKWDBAccess& db = KWDatabase();
    g_projectTop = db.AddKey(db.Root(KWRoot::Proj), u"Blinky");
    ASSERT_TRUE(db.SetCallbackFunc(u"GetCurrentDBProjTop", reinterpret_cast<void*>(static_cast<KWGetCurrentDBTopProc>(&ProjectTop))));
    const int32_t target = db.AddKey(g_projectTop, u"Target");
    const int32_t general = db.AddKey(db.AddKey(g_projectTop, u"DebugOption"), u"General");

    const std::u16string place = u"\"" + main.toStdU16String() + u"\":4";
    struct Case {
        const char16_t* targetType;
        const char16_t* breakFirstSet;
        const char16_t* breakSetMode;
        std::u16string sent;
    };
    const Case cases[] = {
        {u"", u"", u"Soft", u"BP " + place},
        {u"", u"Default", u"Soft", u"BP " + place},
        {u"", u"Default", u"Hard", u"BH " + place},
        {u"", u"Hard", u"Soft", u"BH " + place},
        {u"", u"Soft", u"Hard", u"BP " + place},
        {u"SIM", u"Hard", u"Hard", u"BP " + place},
        {u"Sim", u"Default", u"Hard", u"BP " + place},
    };
    for (const Case& kind : cases) {
        SCOPED_TRACE(CKWStr(kind.sent).ToUtf8() + " " + CKWStr(kind.targetType).ToUtf8() + "/" + CKWStr(kind.breakFirstSet).ToUtf8());
        db.SetValue(target, u"TargetType", kind.targetType);
        db.SetValue(general, u"BreakFirstSet", kind.breakFirstSet);
        debugger.Answer(u"KWGETBREAKSETMODE", 0, kind.breakSetMode);
        Sent({});
        EXPECT_EQ(SendLineAsHost((u"KWEditor /ToggleBreak,\"" + main.toStdU16String() + u"\",4").c_str()), 0);
        EXPECT_EQ(Sent({u"BP", u"BH", u"BC", u"BHC"}), std::vector<std::u16string>{kind.sent});
    }

    // With breakpoints on the line, each of them is cleared by its own series, and nothing is set.
    BreaksIn(main, u"4,2,SOFT,ENABLED\n6,3,SOFT,ENABLED\n4,1,HARD,DISABLED");
    Sent({});
    EXPECT_EQ(SendLineAsHost((u"KWEditor /ToggleBreak,\"" + main.toStdU16String() + u"\",4").c_str()), 0);
    EXPECT_EQ(Sent({u"BP", u"BH", u"BC", u"BHC"}), (std::vector<std::u16string>{u"BC 2", u"BHC 1"}));
    // Set on a line without code, it sits on the next line with code; the toggle on the line it was set
    // on clears it.
    BreaksIn(main, u"6,3,SOFT,ENABLED,5");
    Sent({});
    EXPECT_EQ(SendLineAsHost((u"KWEditor /ToggleBreak,\"" + main.toStdU16String() + u"\",5").c_str()), 0);
    EXPECT_EQ(Sent({u"BP", u"BH", u"BC", u"BHC"}), std::vector<std::u16string>{u"BC 3"});

    // A refusal goes to the status bar and is the toggle's answer.
    db.SetValue(general, u"BreakFirstSet", u"Soft");
    debugger.Answer(u"BP", -2263, u"The address cannot be read: 0x00000000");
    int32_t code = 0;
    EXPECT_EQ(Answer(QStringLiteral("KWEditor /ToggleBreak,\"%1\",8").arg(main), &code), QStringLiteral("The address cannot be read: 0x00000000"));
    EXPECT_EQ(code, -2263);
    ASSERT_FALSE(CKWStatusBar::Instance().Panes().empty());
    EXPECT_EQ(CKWStatusBar::Instance().Panes().front().Shown().Text(), u"The address cannot be read: 0x00000000");
    // Bad places are refused before anything is sent.
    Sent({});
    for (const QString& line : {QStringLiteral("KWEditor /ToggleBreak,\"%1\",0").arg(main), QStringLiteral("KWEditor /ToggleBreak,\"%1\",four").arg(main)}) {
        SCOPED_TRACE(line.toStdString());
        EXPECT_EQ(SendLineAsHost(line.toStdU16String().c_str()), -10);
    }
    ASSERT_EQ(Answer(QStringLiteral("KWEditor /New")), QString());
    EXPECT_NE(Answer(QStringLiteral("KWEditor /ToggleBreak"), &code).indexOf(QStringLiteral("Untitled")), -1);
    EXPECT_EQ(code, -10);
    EXPECT_TRUE(Sent({u"BP", u"BH", u"BC", u"BHC"}).empty());
}

// F9 (the Debug menu's Toggle Breakpoint) acts on the caret's line of the document in front; a click in
// the symbol margin on the line it was made on.
TEST_F(EditorDebug, F9AndAMarginClickToggleTheirLine) {
    const QString main = Source(QStringLiteral("main.c"));
    QMainWindow* frame = frontEnd.Frame();
    frame->resize(900, 560);
    frame->show();
    frame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
    ASSERT_EQ(Answer(QStringLiteral("KWEditor /OpenFile,\"%1\",6").arg(main)), QString());
    ASSERT_EQ(Answer(QStringLiteral("KWWinPerspective /ChangePhase,Debug")), QString());
    QsciScintilla* document = CurrentDocument();
    ASSERT_NE(document, nullptr);
    document->setFocus();
    QApplication::processEvents();
    Sent({});
    QTest::keyClick(document, Qt::Key_F9);
    QApplication::processEvents();
    const std::u16string path = main.toStdU16String();
    EXPECT_EQ(Sent({u"BP", u"BH"}), std::vector<std::u16string>{u"BP \"" + path + u"\":6"});

    // A click beside line 10, in the margin of the marks.
    const int position = document->positionFromLineIndex(9, 0);
    const int y = int(document->SendScintilla(QsciScintillaBase::SCI_POINTYFROMPOSITION, 0UL, long(position))) +
                  int(document->SendScintilla(QsciScintillaBase::SCI_TEXTHEIGHT, 9UL)) / 2;
    const int x = document->marginWidth(0) + document->marginWidth(1) / 2;
    QTest::mouseClick(document->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(x, y));
    QApplication::processEvents();
    EXPECT_EQ(Sent({u"BP", u"BH"}), std::vector<std::u16string>{u"BP \"" + path + u"\":10"});
    // A click in the line numbers toggles nothing.
    QTest::mouseClick(document->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(document->marginWidth(0) / 2, y));
    QApplication::processEvents();
    EXPECT_TRUE(Sent({u"BP", u"BH"}).empty());
}

// The disassembly window shown in the editor is a tab of the document area beside the documents, its
// dock hidden; its tab can be brought in front; closing that tab or the editor's "hide" gives it back to
// its dock.
TEST_F(EditorDebug, TheDisassemblyGoesIntoTheEditorsTabsAndBack) {
    // The studio's own definition where it has one; else a small window of that name.
    if (kwguidef::FindWindow(u"DisasmWin") == 0) {
        const KWTestWindowDefinition definition(u"DisasmWin");
        definition.Table(u"ListViewTable", {{u"Caption", u"Disassembly"}, {u"Delimiter", u"|"}});
        const int32_t columns = definition.Table(u"ColumnTable");
        for (const auto& [caption, width] : {std::pair{u"", u"20"}, {u"Address", u"80"}, {u"Code", u"80"}, {u"Instruction", u"300"}})
            definition.Row(columns, {{u"CaptionID", caption}, {u"Width", width}});
    }
    QMainWindow* frame = frontEnd.Frame();
    frame->resize(1000, 620);
    frame->show();
    const QString main = Source(QStringLiteral("main.c"));
    ASSERT_EQ(Answer(QStringLiteral("KWEditor /OpenFile,\"%1\"").arg(main)), QString());
    QMdiArea* area = frontEnd.Frame()->DocumentArea();

    EXPECT_EQ(Answer(QStringLiteral("KWIsDiasmDockingInEditor")), QStringLiteral("false"));
    // A few rows to look at, as the debugger delivers them.
    ASSERT_TRUE(debugger.Serve(u"KWGetDisasm_DB"));
    debugger.OnRequest(u"KWGetDisasm_DB", [](const char16_t*, CKWStr&) {
        const CKWDBAccess& db = KWDatabase();
        const int32_t key = CListSocket::Instance()->Window(u"DisasmWin")->LineInfoKey();
        db.EmptyKey(key);
        const struct {
            const char16_t *type, *index, *sub, *content;
        } rows[] = {{u"L", u"000001A0", u"0", u"|main:"},
                    {u"S", u"000001A0", u"1", u"|12: int main(void) {"},
                    {u"A", u"000001A0", u"", u"|000001A0|80B5|push    {r7, lr}"},
                    {u"A", u"000001A2", u"", u"|000001A2|00AF|add     r7, sp, #0"},
                    {u"S", u"000001A4", u"0", u"|13:     counter += 42;"},
                    {u"A", u"000001A4", u"", u"|000001A4|2A20|movs    r0, #42"}};
        for (const auto& row : rows) {
            db.AddValue(key, u"Type", row.type);
            db.AddValue(key, u"status", u"");
            db.AddValue(key, u"Index", row.index);
            db.AddValue(key, u"SubIndex", row.sub);
            db.AddValue(key, u"Content", row.content);
        }
        db.SetInt(key, u"Count", int32_t(std::size(rows)));
        db.SetInt(key, u"Total", 3);
        db.SetValue(key, u"First", u"000001A0");
        return 0;
    });
    // Shown in its dock first, with the dock's few lines.
    Answer(QStringLiteral("KWShowListView DisasmWin"));
    QApplication::processEvents();
    int32_t code = 0;
    Answer(QStringLiteral("KWEditor /ShowDisasmWin,show"), &code);
    ASSERT_EQ(code, 0);
    QApplication::processEvents();
    EXPECT_EQ(Answer(QStringLiteral("KWIsDiasmDockingInEditor")), QStringLiteral("true"));
    auto* view = frame->findChild<CViewList*>(QStringLiteral("DisasmWin"));
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view->AreaTab(), nullptr);
    EXPECT_EQ(area->subWindowList().size(), 2);
    EXPECT_TRUE(area->isAncestorOf(view->Table()));
    EXPECT_FALSE(view->isVisible()) << "its dock is hidden";
    EXPECT_EQ(area->currentSubWindow(), view->AreaTab());
    EXPECT_TRUE(view->Table()->isVisible());
    EXPECT_EQ(view->Table()->model()->index(0, 1).data().toString(), QStringLiteral("main:"));
    // As many lines as the tab has room for, not as the dock had.
    const int rowHeight = std::max(view->Table()->verticalHeader()->defaultSectionSize(), 1);
    EXPECT_EQ(CListSocket::Instance()->Window(u"DisasmWin")->VisibleLines(), view->Table()->viewport()->height() / rowHeight);
    EXPECT_TRUE(frame->grab().save(ScreenshotPath(QStringLiteral("disasm-in-editor.png"))));

    // The documents stay the editor's; the disassembly's tab comes back in front when asked.
    EXPECT_EQ(Answer(QStringLiteral("KWEditor /GetOpenFile")), QString()) << "no document is in front";
    ASSERT_EQ(Answer(QStringLiteral("KWEditor /OpenFile,\"%1\"").arg(main)), QString());
    EXPECT_EQ(Answer(QStringLiteral("KWEditor /GetOpenFile")), main);
    EXPECT_EQ(area->subWindowList().size(), 2);
    Answer(QStringLiteral("KWFocusDisasmTab"), &code);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(area->currentSubWindow(), view->AreaTab());

    // Its tab's close button gives it back to its dock.
    view->AreaTab()->close();
    QApplication::processEvents();
    EXPECT_EQ(Answer(QStringLiteral("KWIsDiasmDockingInEditor")), QStringLiteral("false"));
    EXPECT_EQ(view->AreaTab(), nullptr);
    EXPECT_EQ(area->subWindowList().size(), 1);
    EXPECT_TRUE(area->subWindowList().front()->isMaximized()) << "the document fills the area again";
    EXPECT_TRUE(view->isAncestorOf(view->Table()));
    EXPECT_TRUE(view->isVisible());

    // And the editor's "hide" does too; a word other than show or hide is refused.
    Answer(QStringLiteral("KWEditor /ShowDisasmWin,show"), &code);
    ASSERT_EQ(code, 0);
    ASSERT_NE(view->AreaTab(), nullptr);
    Answer(QStringLiteral("KWEditor /ShowDisasmWin,hide"), &code);
    EXPECT_EQ(code, 0);
    QApplication::processEvents();
    EXPECT_EQ(view->AreaTab(), nullptr);
    EXPECT_TRUE(view->isVisible());
    EXPECT_TRUE(view->isAncestorOf(view->Table()));
    EXPECT_EQ(area->subWindowList().size(), 1);
    EXPECT_TRUE(area->subWindowList().front()->isMaximized());
    EXPECT_EQ(Answer(QStringLiteral("KWIsDiasmDockingInEditor")), QStringLiteral("false"));
    EXPECT_FALSE(Answer(QStringLiteral("KWEditor /ShowDisasmWin,maybe"), &code).isEmpty());
    EXPECT_EQ(code, -10);
}

} // namespace
