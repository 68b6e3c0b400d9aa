// The terminal prompt of console mode, answered from scripted lines: typed names are taken from the
// folder the question shows, the default file is offered, and Enter chooses the default button.
#include "services/KWTerminalPrompt.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace {

class TerminalPrompt : public testing::Test {
protected:
    // The typed lines one by one, then the end of input.
    std::function<std::optional<std::string>()> Typed() {
        return [this]() -> std::optional<std::string> {
            if (lines.empty())
                return std::nullopt;
            std::string line = lines.front();
            lines.pop_front();
            return line;
        };
    }
    CKWTerminalPrompt Prompt() {
        return CKWTerminalPrompt(Typed(), [this](const std::string& text) { written += text; });
    }

    std::deque<std::string> lines;
    std::string written;
};

std::vector<std::u16string> Texts(const std::vector<CKWStr>& files) {
    std::vector<std::u16string> texts;
    for (const CKWStr& file : files)
        texts.push_back(file.Text());
    return texts;
}

TEST_F(TerminalPrompt, TypedFileNamesAreTakenFromTheShownFolderAndTheDefaultIsOffered) {
    KWFileRequest request;
    request.caption = u"Open";
    request.folder = u"/work/demo";
    request.defaultFile = u"main.c";
    const struct {
        std::vector<std::string> typed;
        bool multiSelect;
        std::vector<std::u16string> files;
    } cases[] = {
        {{"src/a.c"}, false, {u"/work/demo/src/a.c"}},
        {{"../lib/b.c"}, false, {u"/work/lib/b.c"}},
        {{"/abs/c.c"}, false, {u"/abs/c.c"}},
        {{""}, false, {u"/work/demo/main.c"}}, // Enter takes the default file
        {{"  "}, false, {u"/work/demo/main.c"}},
        {{"a.c", "b.c", ""}, true, {u"/work/demo/a.c", u"/work/demo/b.c"}},
        {{}, false, {}}, // the end of input cancels
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
        lines.assign(c.typed.begin(), c.typed.end());
        request.multiSelect = c.multiSelect;
        EXPECT_EQ(Texts(Prompt().AskFiles(request)), c.files);
    }
    EXPECT_NE(written.find("[Open] in /work/demo\n  file [main.c]: "), std::string::npos) << written;
}

TEST_F(TerminalPrompt, TypedFolderIsTakenFromTheShownFolder) {
    lines = {"sub", "", "/abs"};
    EXPECT_EQ(Prompt().AskFolder(u"Pick", u"/work").Text(), u"/work/sub");
    EXPECT_EQ(Prompt().AskFolder(u"Pick", u"/work").Text(), u"/work");
    EXPECT_EQ(Prompt().AskFolder(u"Pick", u"/work").Text(), u"/abs");
}

TEST_F(TerminalPrompt, EnterChoosesTheDefaultButtonAsInTheWindow) {
    KWMessageBoxRequest request;
    request.message = u"Save?";
    request.buttons = {CKWStr(u"Yes(&Y)"), CKWStr(u"No(&N)"), CKWStr(u"Cancel")};
    request.ApplyOption(u"default=No(&N)");
    lines = {""};
    EXPECT_EQ(Prompt().AskMessageBox(request)->button, 1);
    EXPECT_NE(written.find("Choose 1-3 [2]: "), std::string::npos) << written;
    request.ApplyOption(u"default= cancel"); // matched like a button word: no access key, any case
    lines = {""};
    EXPECT_EQ(Prompt().AskMessageBox(request)->button, 2);
    request.ApplyOption(u"default=Missing");
    lines = {""};
    EXPECT_EQ(Prompt().AskMessageBox(request)->button, 0); // no such button: "Yes" as always
}

// A button is named by its number or its caption, with or without the access key, in any case.
TEST_F(TerminalPrompt, TypedButtonWordsChooseTheirButton) {
    KWMessageBoxRequest request;
    request.message = u"Save?";
    request.buttons = {CKWStr(u"Yes(&Y)"), CKWStr(u"No(&N)"), CKWStr(u"Cancel(&C)")};
    const struct {
        const char* typed;
        int button;
    } cases[] = {{"2", 1}, {"YES", 0}, {"no", 1}, {"Cancel(&C)", 2}, {" cancel ", 2}, {"y", 0}, {"N", 1}, {"c", 2}};
    for (const auto& c : cases) {
        lines = {c.typed};
        EXPECT_EQ(Prompt().AskMessageBox(request)->button, c.button) << c.typed;
    }
    // The choices read as the window's buttons do, without their access keys.
    EXPECT_NE(written.find("  1) Yes  2) No  3) Cancel\n"), std::string::npos) << written;
    EXPECT_EQ(written.find("(&"), std::string::npos) << written;
}

// Buttons written without an access key answer to their first letter, unless two share it.
TEST_F(TerminalPrompt, ButtonsWithoutAccessKeysAnswerToAnUnsharedFirstLetter) {
    KWMessageBoxRequest request;
    request.message = u"Go on?";
    request.buttons = {CKWStr(u"Retry"), CKWStr(u"Skip"), CKWStr(u"Stop"), CKWStr(u"&Quit")};
    const struct {
        const char* typed;
        int button;
    } cases[] = {{"r", 0}, {"q", 3}, {"s", -2}}; // -2: not an answer, asked again
    for (const auto& c : cases) {
        lines = {c.typed, "1"};
        written.clear();
        EXPECT_EQ(Prompt().AskMessageBox(request)->button, c.button == -2 ? 0 : c.button) << c.typed;
        EXPECT_EQ(lines.empty(), c.button == -2) << c.typed;
        // An answer not taken says what is.
        EXPECT_EQ(written.find("\"s\" is no answer: type a number 1-4") != std::string::npos, c.button == -2) << written;
    }
}

// Leaving answers the question as Esc does, once: the end of input, and KWExit typed in answer, which
// is handed back to run after the question.
TEST_F(TerminalPrompt, ExitAndTheEndOfInputCancelWithoutAskingAgain) {
    KWMessageBoxRequest request;
    request.message = u"Save?";
    request.buttons = {CKWStr(u"Yes(&Y)"), CKWStr(u"No(&N)"), CKWStr(u"Cancel(&C)")};
    request.fields = {{true, CKWStr(u"name"), false}};
    const struct {
        std::vector<std::string> typed;
        std::vector<std::string> handedBack;
    } cases[] = {
        {{}, {}},
        {{"KWExit"}, {"KWExit"}},
        {{"x", " kwexit /Silent ", "more"}, {"kwexit /Silent"}},
        {{"x", "KWEXIT!"}, {"KWEXIT!"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
        lines.assign(c.typed.begin(), c.typed.end());
        written.clear();
        std::vector<std::string> handedBack;
        CKWTerminalPrompt prompt(
            Typed(),
            [this](const std::string& text) { written += text; },
            [&](const std::string& line) { handedBack.push_back(line); });
        const auto answer = prompt.AskMessageBox(request);
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->button, 2);
        EXPECT_EQ(handedBack, c.handedBack);
        EXPECT_EQ(written.find("Choose"), written.rfind("Choose")) << written; // asked once at most
        EXPECT_EQ(lines.size(), c.typed.empty() ? 0u : std::size_t(c.typed.back() == "more")) << "no line read after the exit";
    }
    // The Esc key's own character is Esc too.
    lines = {"\x1b"};
    EXPECT_EQ(Prompt().AskMessageBox(request)->button, 2);
    // A box without Cancel answers no button: the caller takes that as cancelled; so does a box of one
    // button that is no Cancel, when the input ends.
    request.buttons = {CKWStr(u"Yes(&Y)"), CKWStr(u"No(&N)")};
    lines = {"KWExit"};
    EXPECT_EQ(Prompt().AskMessageBox(request)->button, -1);
    request.buttons = {CKWStr(u"Continue")};
    request.fields.clear();
    lines.clear();
    EXPECT_EQ(Prompt().AskMessageBox(request)->button, -1);
}

TEST_F(TerminalPrompt, PlainBoxWaitsForALineAsTheWindowsBoxWaits) {
    KWMessageBoxRequest request;
    request.message = u"Done.";
    request.plain = true;
    lines = {"", "next line"};
    EXPECT_EQ(Prompt().AskMessageBox(request)->button, 0);
    EXPECT_EQ(lines, std::deque<std::string>{"next line"}); // one line taken, no more
    EXPECT_EQ(written, "[Kilnworks Studio] Done.\n  1) OK\nPress Enter: ");

    // A box of one button has nothing to choose either: the first line closes it, whatever it holds.
    request.plain = false;
    request.buttons = {CKWStr(u"OK(&O)")};
    lines = {"KWProject /List", "next line"};
    written.clear();
    EXPECT_EQ(Prompt().AskMessageBox(request)->button, 0);
    EXPECT_EQ(lines, std::deque<std::string>{"next line"});
    EXPECT_EQ(written, "[Kilnworks Studio] Done.\n  1) OK\nPress Enter: ");
}

} // namespace
