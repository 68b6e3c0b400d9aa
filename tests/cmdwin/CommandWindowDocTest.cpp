// The examples of the users' page on the command window run as the page shows them. On the page an
// example is a fenced block "```macro" of lines typed into the window, followed by a block "```output"
// of the lines the window then shows. Blocks "```macro file=<name>" before it are files of the folder
// the example runs in, and blocks "```output file=<name>" after it are what a file holds once the lines
// have run. The page shows that folder as /home/ada/work.
//
// Each example runs in an interpreter of its own, on a recording window and a manual clock, in a new
// folder; KWCALC is answered as the target answers it when no target is connected.
#include "support/HostFixture.h"
#include "support/ManualEventLoop.h"
#include "support/RecordingCmdWin.h"
#include "support/TargetCalcAnswer.h"

#include "cmdwin/CommandProcessor.h"
#include "core/KWUnicode.h"
#include "host/TimerCallbacks.h"

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The page, found from this file's place in the source tree.
// Not found from __FILE__: the compiler may be given the source by a path relative to the build folder.
const fs::path kPage = fs::path(KW_SOURCE_DIR) / "docs" / "command-window.md";
// How the page writes the folder an example runs in.
constexpr char kShownFolder[] = "/home/ada/work";

struct DocFile {
    std::string name;
    std::string text;
};

struct DocExample {
    std::string title; // the heading above it, and its line on the page
    std::vector<DocFile> files;
    std::vector<std::string> typed;
    std::optional<std::string> output;
    std::vector<DocFile> written;
};

// "## Blocks" → "Blocks".
std::string HeadingText(const std::string& text) {
    const std::size_t first = text.find_first_not_of(" \t#");
    const std::size_t last = text.find_last_not_of(" \t\r");
    return first == std::string::npos ? std::string() : text.substr(first, last + 1 - first);
}

// The marked blocks of the page as examples; a block out of place is a failure named by its line.
std::vector<DocExample> ReadExamples() {
    std::ifstream page(kPage);
    EXPECT_TRUE(page.is_open()) << kPage;
    std::vector<DocExample> examples;
    DocExample example;
    const auto finish = [&] {
        if (!example.typed.empty() || !example.files.empty()) {
            EXPECT_TRUE(example.output.has_value()) << example.title << ": no ```output block follows";
            examples.push_back(std::move(example));
        }
        example = {};
    };
    std::string heading;
    std::string line;
    for (int number = 1; std::getline(page, line); ++number) {
        if (line.starts_with("#"))
            heading = HeadingText(line);
        if (!line.starts_with("```") || line.size() == 3)
            continue;
        std::istringstream info(line.substr(3));
        std::string kind, attribute;
        info >> kind >> attribute;
        const std::string file = attribute.starts_with("file=") ? attribute.substr(5) : std::string();
        std::string text;
        std::vector<std::string> lines;
        for (++number; std::getline(page, line) && line != "```"; ++number) {
            text += line + "\n";
            lines.push_back(line);
        }
        const std::string where = heading + " (line " + std::to_string(number - lines.size() - 1) + ")";
        if (kind == "macro") {
            if (example.output)
                finish();
            if (file.empty()) {
                EXPECT_TRUE(example.typed.empty()) << where << ": two ```macro blocks without an ```output between";
                example.typed = lines;
                example.title = where;
            } else {
                example.files.push_back({file, text});
            }
        } else if (kind == "output") {
            EXPECT_FALSE(example.typed.empty()) << where << ": an ```output block without its ```macro block";
            if (!file.empty())
                example.written.push_back({file, text});
            else if (!example.output)
                example.output = text;
            else
                ADD_FAILURE() << where << ": a second ```output block";
        }
    }
    finish();
    return examples;
}

class CommandWindowDoc : public HostFixture {
protected:
    std::vector<const char16_t*> RecordedCommands() const override { return {u"KWCALC"}; }
    void SetUp() override {
        clock = InstallManualEventLoop();
        HostFixture::SetUp();
        RegisterTimerCallbacks();
        ConnectBusToEventLoop();
        recorder->OnRequest(u"KWCALC", &AnswerTargetCalc);
    }
    void TearDown() override {
        HostFixture::TearDown();
        SetKWEventLoop(nullptr);
    }

    // The lines typed one by one, each once the window is ready for it: a macro started by a line has
    // ended, or waits for the next typed line.
    std::string RunExample(const DocExample& example, const fs::path& folder) {
        CRecordingCmdWin window;
        CCommandProcessor processor(nullptr);
        processor.SetCtrl(&window);
        processor.SetCurrentDir(CKWStr::FromUtf8(folder.string()), false);
        for (const std::string& line : example.typed) {
            processor.TypeText(CKWStr::FromUtf8(line));
            int turns = 0;
            clock->WaitUntil([&] { return !processor.MacroRunning() || processor.WaitingForInput() || ++turns > 1000000; });
            if (turns > 1000000) {
                ADD_FAILURE() << "the macro does not end";
                break;
            }
        }
        EXPECT_FALSE(processor.MacroRunning()) << "a macro still runs after the last line";
        std::string shown;
        for (const std::u16string& line : window.Take())
            shown += Utf16ToUtf8(line.substr(2)) + "\n"; // without the line's type
        return Shown(shown, folder);
    }

    static std::string Shown(std::string text, const fs::path& folder) {
        const std::string path = folder.string();
        for (std::size_t at = text.find(path); at != std::string::npos; at = text.find(path, at))
            text.replace(at, path.size(), kShownFolder);
        return text;
    }

    static std::string Read(const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        return text.starts_with("\xEF\xBB\xBF") ? text.substr(3) : text;
    }

    CManualEventLoop* clock = nullptr;
};

TEST_F(CommandWindowDoc, ExamplesShowWhatTheWindowPrints) {
    const std::vector<DocExample> examples = ReadExamples();
    EXPECT_FALSE(examples.empty());
    int number = 0;
    for (const DocExample& example : examples) {
        SCOPED_TRACE(example.title);
        const fs::path folder = home / ("example" + std::to_string(++number));
        fs::create_directories(folder);
        for (const DocFile& file : example.files)
            std::ofstream(folder / file.name, std::ios::binary) << file.text;
        EXPECT_EQ(RunExample(example, folder), example.output.value_or("")) << example.title;
        for (const DocFile& file : example.written)
            EXPECT_EQ(Shown(Read(folder / file.name), folder), file.text) << example.title << ": " << file.name;
    }
}

} // namespace
