// The board's first UART in a session on qemu: what a program writes reaches the pane "TargetOutput" and
// /Output (malformed UTF-8 shown as U+FFFD, a prompt without end once the board is quiet), the console
// gets each line prefixed, /Input reaches the board, the session's end leaves nothing running and no
// socket, and a second session starts with an empty pane.
#include "TargetFixture.h"

#include "core/KWUnicode.h"

#include <algorithm>
#include <filesystem>

namespace {

using namespace targettest;

// Writes its greeting, a line that is not UTF-8 and a prompt without end, then echoes what it receives,
// a carriage return as CR LF. Its SysTick runs, as firmware's does: qemu reads the serial input when it
// next services its devices, and a program that only polls the UART with no timer running would leave
// it waiting until the next stop.
constexpr char kEchoSource[] = R"(#define UART(offset) (*(volatile unsigned*)(0x40004000u + (offset)))
#define SYST(offset) (*(volatile unsigned*)(0xE000E010u + (offset)))
volatile unsigned ticks;
void SysTick_Handler(void) { ticks++; }
static void put(char c) {
    while (UART(4) & 1u)
        ;
    UART(0) = (unsigned char)c;
}
static void say(const char* text) {
    while (*text)
        put(*text++);
}
int main(void) {
    SYST(4) = 25000 - 1; /* a tick each millisecond, as firmware has */
    SYST(8) = 0;
    SYST(0) = 7;
    UART(0x10) = 217;   /* 115200 baud at 25 MHz */
    UART(8) = 3;        /* transmitter and receiver on */
    say("hello\r\n\xff\xfe bad\r\nprompt> ");
    for (;;)
        if (UART(4) & 2u) {
            const char c = (char)UART(0);
            put(c);
            if (c == '\r')
                put('\n');
        }
}
extern unsigned long _stack_top;
void Reset_Handler(void) { main(); }
void Fault_Handler(void) {
    for (;;)
        ;
}
__attribute__((section(".vectors"), used)) void* const vectors[16] = {
    &_stack_top, Reset_Handler, Fault_Handler, Fault_Handler, Fault_Handler, Fault_Handler, Fault_Handler,
    0, 0, 0, 0, 0, 0, 0, 0, SysTick_Handler};
)";

class TargetSerial : public TargetFixture {
protected:
    std::vector<const char16_t*> RecordedCommands() const override {
        std::vector<const char16_t*> commands = TargetFixture::RecordedCommands();
        commands.insert(commands.end(), {u"KWListViewAddStr", u"KWListViewClearLine", u"KWShowListView"});
        return commands;
    }
    void SetUp() override {
        TargetFixture::SetUp();
        echo = BuildTiny(folder + "/echo", kEchoSource);
        ASSERT_FALSE(echo.empty());
    }
    std::u16string Output() { return Run(u"KWTARGETCTRL /Output").text; }
    // The lines the pane was given, one text.
    std::u16string PaneText() const {
        std::u16string text;
        for (const std::u16string& batch : Sent(u"KWListViewAddStr")) {
            EXPECT_TRUE(batch.starts_with(u"TargetOutput,")) << Utf16ToUtf8(batch);
            text += (text.empty() ? u"" : u"\r\n") + batch.substr(13);
        }
        return text;
    }

    std::string echo;
};

TEST_F(TargetSerial, TheBoardsLinesReachThePaneOutputAndConsoleAndTypedTextItsInput) {
    SetApp(u"OutOfSight", u"1"); // as the console runs
    ASSERT_EQ(Connect(echo).code, 0);
    EXPECT_EQ(Sent(u"KWListViewClearLine"), Lines{u"TargetOutput"});
    EXPECT_EQ(Sent(u"KWShowListView"), Lines{u"TargetOutput"});
    ASSERT_EQ(Run(u"KWTARGETCTRL /Go").code, 0);
    const std::u16string expected = u"hello\r\n\uFFFD\uFFFD bad\r\nprompt> "; // the prompt once the board is quiet
    ASSERT_TRUE(Within(10000, [&] { return Output() == expected; })) << Utf16ToUtf8(Output());
    EXPECT_EQ(PaneText(), expected);
    const Lines printed = Sent(u"KWAddCmdLog");
    EXPECT_NE(std::find(printed.begin(), printed.end(), u"Target Output: hello"), printed.end());

    // What is typed goes in as it is, commas included, with the Enter's carriage return.
    ASSERT_EQ(Run(u"KWTARGETCTRL /Input, a, \"b\"").code, 0);
    ASSERT_TRUE(Within(10000, [&] { return Run(u"KWTARGETCTRL /Output,1").text == u" a, \"b\""; })) << Utf16ToUtf8(Output());
    EXPECT_EQ(Run(u"KWTARGETCTRL /Output,2").text, u"prompt> \r\n a, \"b\"");
    EXPECT_EQ(Run(u"KWTARGETCTRL /Output,-1").code, -10);

    // The session's end: nothing left running, no socket; the lines stay for scripts.
    const auto [qemu, gdb] = Pids();
    const std::string socket = GdbSocketOf(qemu);
    ASSERT_FALSE(socket.empty());
    ASSERT_EQ(Run(u"KWTARGETCTRL /Disconnect").code, 0);
    EXPECT_TRUE(Gone(qemu) && Gone(gdb));
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(socket)));
    EXPECT_EQ(Run(u"KWTARGETCTRL /Output,1").text, u" a, \"b\"");
    EXPECT_EQ(Run(u"KWTARGETCTRL /Input,y").code, -10);

    // A second session starts empty and shows only its own lines.
    recorder->records.clear();
    ASSERT_EQ(Connect(echo).code, 0);
    EXPECT_EQ(Sent(u"KWListViewClearLine"), Lines{u"TargetOutput"});
    EXPECT_TRUE(Output().empty());
    ASSERT_EQ(Run(u"KWTARGETCTRL /Go").code, 0);
    ASSERT_TRUE(Within(10000, [&] { return Output() == u"hello\r\n\uFFFD\uFFFD bad\r\nprompt> "; })) << Utf16ToUtf8(Output());
    ASSERT_EQ(Run(u"KWTARGETCTRL /Output,/Clear").code, 0);
    EXPECT_TRUE(Output().empty());
    EXPECT_EQ(Sent(u"KWListViewClearLine").size(), 2u);
    const auto [qemu2, gdb2] = Pids();
    ASSERT_EQ(Run(u"KWTARGETCTRL /Disconnect").code, 0);
    EXPECT_TRUE(Gone(qemu2) && Gone(gdb2));
}

} // namespace
