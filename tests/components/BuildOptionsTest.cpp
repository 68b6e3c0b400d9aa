// The project's settings and a file's own options in the build: they reach their compile lines (and
// the compiler acts on them), a change of a file's options rebuilds that object alone, and option
// texts that would break or run something in a makefile are taken literally or refused.
#include "BuildFixture.h"

#include "components/build/BuildSettingsModel.h"

namespace {

using namespace buildtest;

class BuildOptions : public BuildRuns {
protected:
    // The model of a settings page, as its dialog stores through it.
    CBuildSettingsModel Page(const std::u16string& arguments) {
        KWSettingsRequest request;
        CKWStr why;
        EXPECT_EQ(CBuildSettingsModel::Read(recorder.get(), arguments, 0, request, why), 0) << Utf16ToUtf8(why.Text());
        return CBuildSettingsModel(recorder.get(), request, [](int32_t) {});
    }
    CBuildSettingsModel FilePage(const char* relative) {
        return Page(u"CompOpt,,/FileName=\"" + Folder() + u"/" + Utf8ToUtf16(relative) + u"\",/FileType=c,/ProjName=Blinky");
    }
    int32_t SettingsKey() const { return db.GetKeyId(u"\\DB_Proj\\Blinky\\MakeEnv\\BuildSet", true); }
    int32_t EntryOf(const char* relative) {
        const std::u16string name = Folder() + u"/" + Utf8ToUtf16(relative);
        const std::u16string list = Run(u"KWPrjSrcFile /ListDsid,/F").text;
        const std::size_t at = list.find(u"," + name);
        if (at == std::u16string::npos)
            return 0;
        const std::size_t start = list.rfind(u'\n', at) + 1; // npos + 1: the first line
        return std::stoi(Utf16ToUtf8(list.substr(start, at - start)));
    }
};

TEST_F(BuildOptions, OptionsReachTheirCompileLinesAndAFilesChangeRebuildsItAlone) {
    Write("inc/board.h", "#define BOARD 1\n");
    Write("main.c", "#include \"board.h\"\n#if LED != 1 || !defined(DEBUG)\n#error project defines\n#endif\n"
                    "#ifdef UTIL_ONLY\n#error file options\n#endif\nint main(void) { for (;;) {} }\n");
    Write("util.c", "#ifndef UTIL_ONLY\n#error file options\n#endif\nint util;\n");
    ASSERT_EQ(AddSource("util.c").code, 0);
    CKWStr why;
    ASSERT_TRUE(Page(u"CompOpt,,/ProjName=Blinky").StoreCompiler({u"-O2", u"LED=1\nDEBUG", u"inc", u"-Wextra", u"-Wl,--cref", u""}, why))
        << Utf16ToUtf8(why.Text());
    ASSERT_TRUE(FilePage("util.c").StoreFileOptions(u"-DUTIL_ONLY '-DTEXT=a b'", why)) << Utf16ToUtf8(why.Text());
    EXPECT_NE(BuildAndWait().find(u",Succeeded,"), std::u16string::npos) << Utf16ToUtf8(Output());
    const std::string main = CompileLine("build/obj/main.c.o"), util = CompileLine("build/obj/util.c.o");
    for (const char* word : {" -O2 ", " '-DLED=1' '-DDEBUG' ", " '-Iinc' ", " '-Wextra'"}) {
        EXPECT_NE(main.find(word), std::string::npos) << word << " in " << main;
        EXPECT_NE(util.find(word), std::string::npos) << word << " in " << util;
    }
    EXPECT_NE(util.find(" '-DUTIL_ONLY' '-DTEXT=a b' "), std::string::npos) << util;
    EXPECT_EQ(main.find("UTIL_ONLY"), std::string::npos) << main;
    EXPECT_NE(Read(folder + "/build/Blinky.map").find("Cross Reference Table"), std::string::npos); // the linker's option

    // A change of util.c's options compiles util.c again, and nothing else.
    ASSERT_TRUE(FilePage("util.c").StoreFileOptions(u"-DUTIL_ONLY", why));
    recorder->records.clear();
    EXPECT_NE(BuildAndWait().find(u",Succeeded,"), std::u16string::npos) << Utf16ToUtf8(Output());
    EXPECT_NE(CompileLine("build/obj/util.c.o"), "") << Utf16ToUtf8(Output());
    EXPECT_EQ(CompileLine("build/obj/main.c.o"), "") << Utf16ToUtf8(Output());

    // Cleared, they are gone from util.c's compile, which now fails on its #error.
    const std::u16string id = Run(u"KWProject /ID").text;
    ASSERT_EQ(Run((u"KWBuildSet /ClearLocalOpt,\"" + Folder() + u"/util.c\",/ProjId=" + id).c_str()).code, 0);
    EXPECT_EQ(Run(u"KWMakefile /IsStale").code, 1);
    recorder->records.clear();
    EXPECT_NE(BuildAndWait().find(u",Failed,1,"), std::u16string::npos) << Utf16ToUtf8(Output());
    EXPECT_NE(Output().find(u"#error file options"), std::u16string::npos);
    EXPECT_EQ(CompileLine("build/obj/main.c.o"), "");
}

// Option texts as a project file may hold them (no dialog checked them): "#", "$", quotes and the
// shell's substitutions reach the compiler as written and run nothing; a line break, an open quote, a
// bad define or level stops the build with a message before the makefile is written.
TEST_F(BuildOptions, OptionTextsCannotBreakOrRunAnythingInTheMakefile) {
    Write("main.c", "#define STR_(x) #x\n#define STR(x) STR_(x)\n#ifdef HASH\n_Static_assert(sizeof(STR(HASH)) == sizeof(\"a#b\"), \"#\");\n#endif\n"
                    "int main(void) { for (;;) {} }\n");
    const std::string pwned = (home / "pwned").string();
    const std::u16string touch = Utf8ToUtf16("touch " + pwned);
    const int32_t mainEntry = EntryOf("main.c");
    ASSERT_NE(mainEntry, 0);
    const struct {
        bool local; // main.c's own options, else a project value
        const char16_t* value;
        std::u16string text;
        const char16_t* end;    // the build's end; nullptr: refused with message
        std::u16string message; // the output, or the refusal, holds it
    } cases[] = {
        {false, u"Defines", u"HASH=a#b\nBS=a\\#b\nQ='x\"y", u"Succeeded", u""},
        {false, u"CCOptions", u"'-DCMD=$(shell " + touch + u")' \"-DSUB=`" + touch + u"`\"", u"Succeeded", u""},
        {true, u"LocalOpt", u"'-DX=$$(" + touch + u")' '-DSEMI=;" + touch + u"'", u"Succeeded", u""},
        {false, u"LDOptions", u"-Wl,-Map=build/#map.txt", u"Succeeded", u""},
        {false, u"IncludeDirs", u"inc # 1\n$(shell " + touch + u")", u"Succeeded", u""},
        // Not a comment: "#" and "x" reach the compiler as two more files.
        {false, u"CCOptions", u"-O2 # x", u"Failed", u"error: x: linker input file not found"},
        {false, u"CCOptions", u"$(shell " + touch + u")", u"Failed", u"error: $(shell: linker input file not found"},
        {false, u"CCOptions", u"-O2\n-g", nullptr, u"Options must hold no line break or control character, and every quote must be closed: -O2\n-g"},
        {true, u"LocalOpt", u"-DQ=\"open", nullptr, Folder() + u"/main.c: Options must hold no line break"},
        {false, u"Defines", u"X;" + touch, nullptr, u"A define is NAME or NAME=VALUE"},
        {false, u"Optimize", u"-O3; " + touch, nullptr, u"The optimisation is one of -O0, -O1, -O2, -Os and -Og: -O3; touch"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Utf16ToUtf8(c.text));
        const int32_t key = c.local ? mainEntry : SettingsKey();
        db.SetValue(key, c.value, c.text.c_str());
        ASSERT_EQ(Run(u"KWMakefile /Gen").code == 0, c.end != nullptr);
        const std::string makefile = Read(Makefile());
        recorder->records.clear();
        const KWRunResult started = Run(u"Rebuild");
        if (c.end != nullptr) {
            ASSERT_EQ(started.code, 0) << Utf16ToUtf8(started.text);
            EXPECT_NE(WaitForEnd().find(u"," + std::u16string(c.end) + u","), std::u16string::npos) << Utf16ToUtf8(Output());
            EXPECT_NE(Output().find(c.message), std::u16string::npos) << Utf16ToUtf8(Output());
            // make read its makefile and the shell its recipe.
            EXPECT_NE(CompileLine("build/obj/main.c.o"), "") << Utf16ToUtf8(Output());
            for (const char16_t* broken : {u"Stop.", u"Syntax error", u"unexpected"})
                EXPECT_EQ(Output().find(broken), std::u16string::npos) << Utf16ToUtf8(Output());
        } else {
            EXPECT_EQ(started.code, -10);
            EXPECT_EQ(started.text.rfind(c.message, 0), 0u) << Utf16ToUtf8(started.text);
            EXPECT_EQ(Read(Makefile()), makefile); // as the last good settings wrote it
        }
        EXPECT_FALSE(fs::exists(pwned));
        db.DeleteValue(key, c.value);
    }
}

} // namespace
