// KWSetMainTitle and KWStatusBar through the bus: the title's parts, and the status bar's permanent and
// temporary texts on the manual clock, the kinds' colours, the progress bar and bad input.
#include "support/HostFixture.h"
#include "support/ManualEventLoop.h"

#include "core/KWUnicode.h"
#include "host/TimerCallbacks.h"
#include "mainwnd/KWMainTitle.h"
#include "mainwnd/KWStatusBar.h"
#include "services/KWEventLoop.h"

namespace {

class StatusBar : public HostFixture {
protected:
    void SetUp() override {
        clock = InstallManualEventLoop();
        HostFixture::SetUp();
        RegisterTimerCallbacks();
        CKWMainTitle::Instance().Reset();
        CKWStatusBar::Instance().Configure({{CKWStr(u"StatusBar"), CKWStr(u"msg,0")},
                                            {CKWStr(u"StatusBar"), CKWStr(u"line,100")},
                                            {CKWStr(u"StatusBarColor"), CKWStr(u"Error,0xFFFFFF,0x0000C0,10")},
                                            {CKWStr(u"StatusBarColor"), CKWStr(u"ProgressBar,0x00A000,-1,160")}});
    }
    void TearDown() override {
        CKWMainTitle::Instance().SetDisplay(nullptr);
        CKWStatusBar::Instance().SetPanes({});
        HostFixture::TearDown();
        SetKWEventLoop(nullptr);
    }
    const KWStatusPane& Pane(std::size_t i) const { return CKWStatusBar::Instance().Panes()[i]; }

    CManualEventLoop* clock = nullptr;
};

TEST_F(StatusBar, TitleIsBuiltFromItsParts) {
    EXPECT_EQ(Run(u"KWSetMainTitle /Project,P1").code, -1); // no main window yet
    CKWStr shown;
    CKWMainTitle::Instance().SetDisplay([&](const CKWStr& title) { shown = title; });
    const struct {
        const char16_t* line;
        const char16_t* title;
    } cases[] = {
        {u"KWSetMainTitle /Series,S2", u"P1 - Kilnworks Studio for S2 "},
        {u"KWSetMainTitle building...", u"P1 - Kilnworks Studio for S2 building..."},
        {u"KWSetMainTitle /ProjectSeries,Blinky", u"Blinky - Kilnworks Studio building..."}, // keeps the free text
        {u"KWSetMainTitle /ProjectSeries,Blinky,KM32", u"Blinky - Kilnworks Studio for KM32 building..."},
        {u"KWSetMainTitle /Project,", u"Kilnworks Studio for KM32 "},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Run(c.line).code, 0);
        EXPECT_EQ(shown.Text(), c.title) << Utf16ToUtf8(c.line);
    }
    shown.Clear();
    EXPECT_EQ(Run(u"KWSetMainTitle /Rewrite").code, 0);
    EXPECT_EQ(shown.Text(), u"Kilnworks Studio for KM32 ");
}

TEST_F(StatusBar, TemporaryTextsComeAndGoOnTheClock) {
    ASSERT_EQ(Run(u"KWStatusBar /SetText,msg,Ready").code, 0);
    ASSERT_EQ(Run(u"KWStatusBar /Error,Build failed, 3 errors").code, 0);
    EXPECT_EQ(Pane(0).Shown().Text(), u"Build failed, 3 errors"); // all the rest is the text
    EXPECT_EQ(Pane(0).ShownColours().background, 0x0000C0);
    clock->Advance(6000);
    ASSERT_EQ(Run(u"KWStatusBar /SetTempText,/TM=5,msg,Linking").code, 0); // replaces it, timer restarted
    clock->Advance(4000);
    EXPECT_EQ(Pane(0).Shown().Text(), u"Linking");
    clock->Advance(1000);
    EXPECT_EQ(Pane(0).Shown().Text(), u"Ready"); // back to the permanent text
    EXPECT_EQ(Run(u"KWStatusBar /GetText").text, u"Ready");

    ASSERT_EQ(Run(u"KWStatusBar /SetTempText,Nothing").code, 0); // no /TM=: shows nothing
    EXPECT_EQ(Pane(0).Shown().Text(), u"Ready");
    ASSERT_EQ(Run(u"KWStatusBar /SetTempText,/TM=1001,Too long").code, 0);
    EXPECT_EQ(Pane(0).Shown().Text(), u"Ready");
    ASSERT_EQ(Run(u"KWStatusBar /SetTempText,/TM=9,line,L12").code, 0);
    ASSERT_EQ(Run(u"KWStatusBar /ClearTempText,line").code, 0);
    EXPECT_TRUE(Pane(1).Shown().IsEmpty());

    ASSERT_EQ(Run(u"KWStatusBar line,Ln 12, Col 4").code, 0); // no option: a pane's permanent text
    EXPECT_EQ(Pane(1).text.Text(), u"Ln 12, Col 4");
    ASSERT_EQ(Run(u"KWStatusBar /SetText,/TC=0x0000FF,/BC=-1,line,red").code, 0);
    EXPECT_EQ(Pane(1).colours.text, 0x0000FF);
    EXPECT_EQ(Pane(1).colours.background, -1);
}

TEST_F(StatusBar, KindsProgressAndBadInput) {
    EXPECT_EQ(Run(u"KWStatusBar /GetColorTime,Error").text, u"0xffffff,0xc0,10");
    EXPECT_EQ(Run(u"KWStatusBar /GetColorTime,Warning").text, u"0xffffffff,0xffffffff,10"); // not in the data: defaults
    ASSERT_EQ(Run(u"KWStatusBar /SetColorTime,Error,255,0,5").code, 0);
    EXPECT_EQ(Run(u"KWStatusBar /GetColorTime,Error").text, u"0xff,0x0,5");
    EXPECT_EQ(Run(u"KWStatusBar /GetColorTime,Fatal").code, -10);

    ASSERT_EQ(Run(u"KWStatusBar /ShowProgressBar,/Pos=140,line").code, 0);
    EXPECT_TRUE(Pane(1).progress);
    EXPECT_EQ(Pane(1).position, 100);
    EXPECT_EQ(Pane(1).progressLength, 160);
    EXPECT_EQ(Pane(1).progressColour, 0x00A000);
    ASSERT_EQ(Run(u"KWStatusBar /ClearProgressBar,line").code, 0);
    EXPECT_FALSE(Pane(1).progress);

    EXPECT_EQ(Run(u"KWStatusBar /Clear,nosuch").code, -10);
    EXPECT_EQ(Run(u"KWStatusBar").code, -1);
    EXPECT_EQ(Run(u"KWStatusBar /Bogus,x").code, -1);
}

// A pane draws one line of at most 512 characters, however long its text: control characters are
// blanks, a cut text ends with "…" (never inside a character), and the text itself is kept whole.
TEST_F(StatusBar, APaneDrawsOneBoundedLine) {
    std::u16string megabyte(1 << 20, u'x');
    megabyte[3] = u'\n';
    ASSERT_EQ(Run((u"KWStatusBar /SetText,line," + megabyte).c_str()).code, 0);
    EXPECT_EQ(Run(u"KWStatusBar /GetText,line").text, megabyte);
    const std::u16string drawn = Pane(1).Drawn().Text();
    EXPECT_EQ(drawn, u"xxx " + std::u16string(508, u'x') + u"\u2026");
    std::u16string commas; // half a million words: the line is read once, not word by word
    for (int i = 0; i < (1 << 19); ++i)
        commas += u"a,";
    ASSERT_EQ(Run((u"KWStatusBar /SetText,/TC=0xFF,line," + commas).c_str()).code, 0);
    EXPECT_EQ(Pane(1).colours.text, 0xFF);
    EXPECT_EQ(Pane(1).Drawn().Text().substr(0, 6), u"a,a,a,");
    const struct {
        std::u16string text;
        std::u16string drawn;
    } cases[] = {
        {u"Ln 12, Col 4", u"Ln 12, Col 4"},
        {std::u16string(512, u'a'), std::u16string(512, u'a')},
        {std::u16string(511, u'a') + u"\U0001F600b", std::u16string(511, u'a') + u"\u2026"},
        {u"tab\there\r\nnext", u"tab here  next"},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(Run((u"KWStatusBar /SetTempText,/TM=5,line," + c.text).c_str()).code, 0);
        EXPECT_EQ(Pane(1).Drawn().Text(), c.drawn);
    }
}

} // namespace
