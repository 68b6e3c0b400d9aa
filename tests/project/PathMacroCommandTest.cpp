// KWPathMacro through the bus, on a project made with the project manager.
#include "support/ProjectFixture.h"

#include "core/KWBusClient.h"

#include <string>

namespace {

using PathMacros = ProjectFixture;

// $(ProjectDir) ends with a slash, while $(ProjectPath) has none. /Add refuses a name that already
// exists. /AddDirect changes only the copy in memory, so LoadPathMacros brings back the stored
// /opt/lib.
TEST_F(PathMacros, MacrosAreListedAddedChangedAndDeleted) {
    EXPECT_EQ(RunFor(u"KWPathMacro /GetPath,$(ProjectDir)").text, u"/work/demo/");
    EXPECT_EQ(RunFor(u"KWPathMacro /GetPath,$(ProjectPath)").text, u"/work/demo");
    EXPECT_EQ(RunFor(u"KWPathMacro /GetPath,$(ProjectPathName)").text, u"/work/demo/Demo.kwp5");
    EXPECT_EQ(RunFor(u"KWPathMacro /Add,$(Lib),/opt/lib").code, 0);
    EXPECT_EQ(RunFor(u"KWPathMacro /Add,$(Lib),/other").code, -10);
    EXPECT_EQ(RunFor(u"KWPathMacro /GetPath,$(Lib)").text, u"/opt/lib");
    EXPECT_EQ(RunFor(u"KWPathMacro /AddDirect,$(Lib),/in/memory").code, 0);
    EXPECT_EQ(RunFor(u"KWPathMacro /GetPath,$(Lib)").text, u"/in/memory");
    CKWProjectManager::Instance().LoadPathMacros(*project); // the project loaded again
    EXPECT_EQ(RunFor(u"KWPathMacro /GetPath,$(Lib)").text, u"/opt/lib");
    const std::u16string list = RunFor(u"KWPathMacro").text;
    EXPECT_EQ(list.substr(0, list.find(u'\n')), u"$(Lib),/opt/lib"); // stored user macros come first
    // /Change writes the Path value under the macro's key. /Delete removes that key, so the count
    // falls to zero.
    EXPECT_EQ(RunFor(u"KWPathMacro /Change,$(Lib),/usr/lib").code, 0);
    EXPECT_EQ(db.GetStr(db.GetKeyIdByName(project->pathMacroKey, u"$(Lib)"), u"Path").Text(), u"/usr/lib");
    EXPECT_EQ(RunFor(u"KWPathMacro /Delete,$(Lib)").code, 0);
    EXPECT_EQ(RunFor(u"KWPathMacro /GetPath,$(Lib)").code, -10);
    EXPECT_EQ(db.GetKeyCount(project->pathMacroKey), 0);
    // A refused /Change answers -10 with empty text, and an unknown form answers -10 too.
    const KWRunResult refused = RunFor(u"KWPathMacro /Change,$(None),x");
    EXPECT_EQ(refused.code, -10);
    EXPECT_EQ(refused.text, u"");
    EXPECT_EQ(RunFor(u"KWPathMacro /Bogus").code, -10);
    EXPECT_EQ(SendForResult(recorder.get(), u"KWPathMacro", u"", nullptr, 999), -10); // no such project
}

// Only a macro at the start of each comma-separated name is expanded; the second $(ProjectDir)
// stays literal. /Abs resolves a relative name against the project folder or against a given base.
// /M matches the folder whatever its case and turns a relative name absolute first. A path outside
// the macro's folder stays as given. /GetMacroname also ignores case and answers empty text with
// code 0 when nothing matches.
TEST_F(PathMacros, NamesAreExpandedMadeAbsoluteRelativeAndGivenMacros) {
    RunFor(u"KWPathMacro /Add,abc,/data/abc");
    const struct {
        const char16_t* line;
        const char16_t* result;
    } cases[] = {
        {u"KWPathMacro /Expand,$(ProjectDir)src\\$(ProjectDir)x", u"/work/demo/src\\$(ProjectDir)x"},
        {u"KWPathMacro /Expand,$(ProjectDir)a.c,$(KWInstallDir)b.c,plain",
         u"/work/demo/a.c,/opt/kw/b.c,plain"},
        {u"KWPathMacro /Abs,src/a.c", u"/work/demo/src/a.c"},
        {u"KWPathMacro /Abs,../lib/a.c", u"/work/lib/a.c"},
        {u"KWPathMacro /Abs,$(KWInstallDir)inc/x.h", u"/opt/kw/inc/x.h"},
        {u"KWPathMacro /Abs,x.c,/base", u"/base/x.c"},
        {u"KWPathMacro /Rel,/work/demo/src/a.c", u"./src/a.c"},
        {u"KWPathMacro /Rel,/work/other/a.c", u"../other/a.c"},
        {u"KWPathMacro /Rel,relative/a.c", u"relative/a.c"},
        {u"KWPathMacro /M,$(ProjectDir),/WORK/demo/src/a.c", u"$(ProjectDir)src/a.c"},
        {u"KWPathMacro /M,$(ProjectDir),src/a.c", u"$(ProjectDir)src/a.c"},
        {u"KWPathMacro /M,$(KWInstallDir),/mnt/x.c", u"/mnt/x.c"},
        {u"KWPathMacro /Rel,/mnt/x/a.c,/mnt", u"./x/a.c"}, // "/mnt" is no "/M" word
        {u"KWPathMacro /GetMacroname,/work/demo/", u"$(ProjectDir)"},
        {u"KWPathMacro /GetMacroname,/work/demo", u"$(ProjectPath)"},
        {u"KWPathMacro /GetMacroname,/DATA/abc", u"abc"},
        {u"KWPathMacro /GetMacroname,/nowhere", u""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.line, c.line + std::char_traits<char16_t>::length(c.line)));
        const KWRunResult answer = RunFor(c.line);
        EXPECT_EQ(answer.code, 0);
        EXPECT_EQ(answer.text, c.result);
    }
    // /Define answers one NAME=value line per macro, the built-ins first. Given ":", it joins name
    // and value with a colon, as in "ProjectExt:.kwp5".
    const std::u16string define = RunFor(u"KWPathMacro /Define").text;
    EXPECT_EQ(define.substr(0, define.find(u'\n')), u"ProjectDir=/work/demo/");
    EXPECT_EQ(define.substr(define.rfind(u'\n') + 1),
              u"abc=/data/abc"); // added while open: after the built-ins
    EXPECT_NE(RunFor(u"KWPathMacro /Define,:").text.find(u"\nProjectExt:.kwp5\n"), std::u16string::npos);
}

} // namespace
