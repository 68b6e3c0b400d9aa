// The layer check on small trees written for each case: the table is read from the markdown, and each
// kind of include that breaks it is found, while the allowed ones pass.
#include "LayerCheck.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Seven rows are read. The "## Folders" heading ends the table, so its rank-9 row is never read.
// "any" makes the tests row free, and row 4 puts two folders in one layer.
constexpr char kTable[] = R"(# Architecture

Some text.

## Layers

| layer | folders | entrance | notes |
|---|---|---|---|
| 1 | `core/` | | |
| 2 | `libs/*` | `*Functions.h` | loaded at run time |
| 3 | `services/` | | |
| 4 | `mainwnd/`, `panel/` | | one layer |
| 5 | `host/` | | |
| 6 | `*/ui/` | | views |
| any | `tests/` | | not checked |

## Folders

| 9 | `ignored/` | | |
)";

class LayerCheck : public testing::Test {
protected:
    void SetUp() override {
        // Named by process id so that runs in parallel do not share a tree; remove_all clears one
        // left by an earlier run.
        root = fs::temp_directory_path() / ("kwlayers-" + std::to_string(getpid()));
        fs::remove_all(root);
        Write("docs/architecture.md", kTable);
        Write("core/Str.h", "#pragma once\n");
        // Matches the entrance *Functions.h, so services/Access.h may include it from another
        // folder.
        Write("libs/db/DBFunctions.h", "#pragma once\n#include \"core/Str.h\"\n");
        Write("libs/db/Tree.h", "#pragma once\n");
        Write("services/Access.h", "#include \"libs/db/DBFunctions.h\"\n#include <vector>\n");
        Write("mainwnd/Menu.h", "#include \"services/Access.h\"\n");
        Write("panel/Panel.h", "#include \"mainwnd/Menu.h\"\n");
        // The quoted "Main.h" resolves beside its includer, to host/Main.h.
        Write("host/Main.cpp", "#include \"Main.h\"\n#include \"panel/Panel.h\"\n");
        Write("host/Main.h", "#pragma once\n");
        Write("mainwnd/ui/Frame.cpp", "#include \"host/Main.h\"\n#include \"Frame.h\"\n");
        Write("mainwnd/ui/Frame.h", "#pragma once\n");
        Write("core/internal/Format.h", "#pragma once\n");
        // Resolves to core/internal/Format.h, which is private to core, the folder Str.cpp is part
        // of.
        Write("core/Str.cpp", "#include \"internal/Format.h\"\n");
        // tests/ is free, so these includes are never checked.
        Write("tests/Anything.cpp", "#include \"host/Main.h\"\n#include \"core/internal/Format.h\"\n");
    }
    void TearDown() override { fs::remove_all(root); }

    void Write(const std::string& file, const std::string& text) const {
        fs::create_directories((root / file).parent_path());
        // Replaces the file's text when the file already exists.
        std::ofstream(root / file) << text;
    }

    std::vector<std::string> Found() const {
        std::vector<std::string> found;
        // value() throws when the tree has no table, so the cases that remove it call CheckTree
        // directly.
        const auto violations = kwlayers::CheckTree(root);
        for (const kwlayers::Violation& violation : violations.value())
            found.push_back(violation.file + ":" + std::to_string(violation.line));
        return found;
    }

    fs::path root;
};

using Places = std::vector<std::string>;

TEST_F(LayerCheck, TableIsReadFromTheLayersSection) {
    const auto rows = kwlayers::ReadLayerTable(kTable);
    ASSERT_EQ(rows.size(), 7u);
    EXPECT_EQ(rows[6].rank, kwlayers::kFree);
    EXPECT_EQ(rows[1].patterns, (std::vector<std::string>{"libs/*"}));
    EXPECT_EQ(rows[1].entrance, "*Functions.h");
    // The trailing "/" of each folder is dropped.
    EXPECT_EQ(rows[3].patterns, (std::vector<std::string>{"mainwnd", "panel"}));
    EXPECT_EQ(rows[3].rank, 4);
    EXPECT_TRUE(rows[5].entrance.empty());
    EXPECT_TRUE(kwlayers::ReadLayerTable("# No table here\n").empty());
}

TEST_F(LayerCheck, IncludesThatFollowTheLayersPass) { EXPECT_EQ(Found(), Places{}); }

TEST_F(LayerCheck, EachKindOfWrongIncludeIsFound) {
    const struct {
        const char* file;
        const char* text;
    } cases[] = {
        {"services/Up.cpp", "#include \"host/Main.h\"\n"},              // a higher layer
        {"core/Up.cpp", "\n#include \"services/Access.h\"\n"},         // from the bottom
        {"host/Widgets.cpp", "#include \"mainwnd/ui/Frame.h\"\n"},     // logic including a view
        {"services/Tree.cpp", "#include \"libs/db/Tree.h\"\n"},        // past a library's entrance
        {"mainwnd/Private.cpp", "#include \"core/internal/Format.h\"\n"}, // another folder's private header
        {"mainwnd/Circle.cpp", "#include \"panel/Panel.h\"\n"},        // same layer, in a circle
        {"services/Angle.cpp", "#include <host/Main.h>\n"},             // in angle brackets
        {"services/Spaced.cpp", "#  include \"host/Main.h\"\n"},      // with blanks after "#"
        {"core/Test.cpp", "#include \"tests/Anything.cpp\"\n"},       // a folder outside the layers
        {"debugger/New.cpp", "#include \"core/Str.h\"\n"},            // a folder the table lacks
    };
    for (const auto& c : cases)
        Write(c.file, c.text);
    const auto violations = *kwlayers::CheckTree(root);
    // The circle is reported at the include that closes it.
    EXPECT_EQ(Found(), (Places{"core/Test.cpp:1", "core/Up.cpp:2", "debugger/New.cpp:1", "host/Widgets.cpp:1",
                               "mainwnd/Private.cpp:1", "panel/Panel.h:1", "services/Angle.cpp:1",
                               "services/Spaced.cpp:1", "services/Tree.cpp:1", "services/Up.cpp:1"}));
    // Every report also carries a message, checked per file.
    for (const kwlayers::Violation& violation : violations)
        EXPECT_FALSE(violation.message.empty()) << violation.file;
}

TEST_F(LayerCheck, WithoutATableThereIsNothingToCheck) {
    fs::remove(root / "docs/architecture.md");
    // A missing table gives no result at all, unlike a tree with no violations.
    EXPECT_FALSE(kwlayers::CheckTree(root).has_value());
}

} // namespace
