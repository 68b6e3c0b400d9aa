// The disassembly window docked on the offscreen platform: a page with function and source rows and
// every mark the mark column shows, each row's picture asserted, and a picture for people to look at.
#include "AsmWindowFixture.h"

#include "support/Screenshots.h"

#include "frameworks/KWListWindowModel.h"
#include "frameworks/ui/ViewList.h"

#include <QApplication>
#include <QMainWindow>

namespace {

class AsmWindowView : public AsmWindowFixture {
protected:
    void SetUp() override {
        AsmWindowFixture::SetUp();
        SetApp(u"InstallPath", CKWStr::FromUtf8(ProgramFolder() + "/../").c_str()); // the staged images
        application = std::make_unique<QApplication>(argc, argv);
        mainWindow = std::make_unique<QMainWindow>();
        mainWindow->resize(640, 470);
        mainWindow->show();
    }
    void TearDown() override {
        mainWindow.reset(); // the docked view goes with it
        QApplication::processEvents();
        application.reset();
        AsmWindowFixture::TearDown();
    }

    std::unique_ptr<QMainWindow> mainWindow;

private:
    int argc = 1;
    char name[16] = "debugwin_tests";
    char* argv[2] = {name, nullptr};
    std::unique_ptr<QApplication> application;
};

TEST_F(AsmWindowView, EveryMarkAndTheSourceRows) {
    // The program stopped at 0x10A, with breakpoints and events of every kind around it.
    const auto at = [this](uint32_t address, const char16_t* software, const char16_t* hardware, const char16_t* event) {
        Breakpoint& b = breakpoints[address];
        b.software = software, b.hardware = hardware, b.event = event;
        b.software_number = b.hardware_number = b.event_number = int(address);
    };
    at(0x100, u"ENABLED", u"NONE", u"NONE");      // BP
    at(0x102, u"DISABLED", u"NONE", u"NONE");     // BPD
    at(0x104, u"NONE", u"ENABLED", u"NONE");      // BH
    at(0x106, u"NONE", u"DISABLED", u"NONE");     // BHD
    at(0x108, u"DISABLED", u"ENABLED", u"NONE");  // both: BP
    at(0x10A, u"NONE", u"NONE", u"NONE");         // PC
    at(0x10C, u"DISABLED", u"DISABLED", u"NONE"); // both disabled: BPD
    at(0x10E, u"NONE", u"NONE", u"ENABLED");      // EV
    at(0x110, u"NONE", u"NONE", u"DISABLED");     // EVD
    recorder->Answer(u"KWGetPC", 0, u"0x0000010A");

    auto* view = new CViewList(Window(), mainWindow.get());
    mainWindow->addDockWidget(Qt::TopDockWidgetArea, view);
    ASSERT_TRUE(lists->Show(CAsmScript::kWindowName));
    Window().SetVisibleLines(22);
    Script(u"SetLine)");
    EXPECT_EQ(TopRow(), u"0000010A/A#");
    recorder->Answer(u"KWCALC", 0, u"00000100");
    ASSERT_EQ(Script(u"SetAddr, \"100\")"), u"true");
    view->Reload();
    QApplication::processEvents();

    CKWListWindowModel model(Window(), Window().Definition());
    const auto picture = [&](uint32_t address, const char16_t* type = u"A") {
        const int32_t row = RowOf(address, type);
        EXPECT_GE(row, 0) << address;
        return model.data(model.index(row, 0), CKWListWindowModel::IconRole).toString().toStdU16String();
    };
    struct Case {
        uint32_t address;
        const char16_t* image;
    };
    const Case cases[] = {
        {0x100, u"BreakPoint"}, {0x102, u"BreakPoint_d"}, {0x104, u"BreakPoint"}, {0x106, u"BreakPoint_d"},
        {0x108, u"BreakPoint"}, {0x10A, u"PCLineMark"},   {0x10C, u"BreakPoint_d"}, {0x10E, u"Event"},
        {0x110, u"Event_d"},    {0x112, u""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(picture(c.address), c.image) << c.address;
    // Function and source rows have no mark and span the row from the address column.
    EXPECT_EQ(picture(0x100, u"L"), u"");
    EXPECT_EQ(picture(0x100, u"S"), u"");
    EXPECT_EQ(Window().VisibleLine(0)->content.Text(), u"|function0:");
    EXPECT_EQ(model.data(model.index(0, 0), CKWListWindowModel::LineColumnsRole).toInt(), 2);
    EXPECT_EQ(model.data(model.index(0, 1), Qt::DisplayRole).toString(), QStringLiteral("function0:"));
    EXPECT_TRUE(model.data(model.index(0, 1), CKWListWindowModel::FontBoldRole).toBool());
    EXPECT_TRUE(view->grab().save(ScreenshotPath(QStringLiteral("disasm-window.png"))));

    // The program counter on a breakpoint and on events, then running: the breakpoint alone stays.
    const struct {
        const char16_t *software, *event, *stopped, *running;
    } atPc[] = {
        {u"ENABLED", u"NONE", u"PCAndBreakMark", u"BreakPoint"},
        {u"NONE", u"ENABLED", u"EventPC", u"Event"},
        {u"ENABLED", u"DISABLED", u"Event_dPC", u"Event_d"},
    };
    for (const auto& c : atPc) {
        at(0x10A, c.software, u"NONE", c.event);
        Script(u"TargetStop)");
        model.Reload();
        EXPECT_EQ(picture(0x10A), c.stopped);
        Script(u"TargetRun)");
        model.Reload();
        EXPECT_EQ(picture(0x10A), c.running);
    }
}

} // namespace
