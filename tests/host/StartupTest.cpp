// The start-up file and the command line of the studio.
#include "support/HostFixture.h"

#include "core/KWUnicode.h"
#include "host/AppFolders.h"
#include "host/KWEditorKeywords.h"
#include "host/KWStartupArguments.h"
#include "host/KWStartupFile.h"
#include "services/KWProduct.h"
#include "services/KWRegistry.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

using StartupFile = HostFixture;

// The seven input lines are expected to yield four entries. The comment-only line, the line with
// no colon and the line with an empty key are dropped. A "#" starts a comment even in mid-line,
// and key lookups ignore case.
TEST_F(StartupFile, LinesAreKeyColonValueWithCommentsAndKeysIgnoreCase) {
    const CKWStartupFile file = CKWStartupFile::Parse(u"# a comment line\n"
                                                      u"ProductName: Kilnworks Studio  # trailing comment\r\n"
                                                      u"ver:5.1:beta\n"
                                                      u"no colon here\n"
                                                      u":no key\n"
                                                      u"LANG:Jpn\n"
                                                      u"Lang:Chn\n");
    ASSERT_EQ(file.Entries().size(), 4u);
    EXPECT_EQ(file.Value(u"productname").Text(), u"Kilnworks Studio");
    EXPECT_EQ(file.Value(u"VER").Text(), u"5.1:beta"); // split at the first colon
    EXPECT_EQ(file.Language().Text(), u"Chn");         // the last one counts
    // Each entry keeps its source line with the trailing comment and the spaces before it cut off.
    // The space after the colon stays as written.
    EXPECT_EQ(file.Entries()[0].line.Text(), u"ProductName: Kilnworks Studio");
}

// Apply is given the install folder with a trailing slash. Library names are looked for under its
// "Bin" folder, so only foo.so, which the test creates there, gets a DLLList key. That key's Name
// holds the full path.
TEST_F(StartupFile, LibrariesAreListedOnlyWhenTheirFileExists) {
    std::filesystem::create_directories(home / "Bin");
    std::ofstream(home / "Bin" / "foo.so") << "";
    const CKWStartupFile file =
        CKWStartupFile::Parse(u"DLL:foo.so # comment\nDLL:missing.so\n"
                              u"Plugin:foo.so\nPhaseList:Design,Debug\n"
                              u"NewsURL:ftp://not.web.example/\nLogURL:https://log.example/\n"
                              u"KWEditorKeyword:c:if,else\nVer:5.2\n");
    const CKWStr install = CKWStr::FromUtf8(home.string() + "/");
    file.Apply(install);
    const int32_t list = db.GetKeyId(u"\\DB_Startup\\DLLList");
    ASSERT_EQ(db.GetKeyCount(list), 1);
    const int32_t entry = db.GetKeyIdByIndex(list, 0);
    EXPECT_EQ(db.GetKeyName(entry).Text(), u"DLL");
    EXPECT_EQ(db.GetStr(entry, u"Name").ToUtf8(), (home / "Bin" / "foo.so").string());
    EXPECT_EQ(db.GetKeyCount(db.GetKeyId(u"\\DB_Startup\\PluginList")), 1);
    // The first name in PhaseList becomes both the current phase and the start-up phase, and the
    // whole list is stored unchanged.
    EXPECT_EQ(App(u"CurPhase").Text(), u"Design");
    EXPECT_EQ(App(u"StartupPhase").Text(), u"Design");
    EXPECT_EQ(App(u"PhaseList").Text(), u"Design,Debug");
    EXPECT_TRUE(App(u"NewsURL").IsEmpty()); // only web addresses
    EXPECT_EQ(App(u"LogURL").Text(), u"https://log.example/");
    EXPECT_EQ(App(u"Ver").Text(), u"5.2");
    // Editor keywords reach the keyword singleton in the same text they had in the file.
    EXPECT_EQ(CKWEditorKeywords::Instance().All().Text(), u"c:if,else");
    // A second file holding UnPlugin removes the entry that Plugin added, which leaves the plugin
    // list empty.
    CKWStartupFile::Parse(u"UnPlugin:foo.so\n").Apply(install);
    EXPECT_EQ(db.GetKeyCount(db.GetKeyId(u"\\DB_Startup\\PluginList")), 0);
}

// ApplyLanguage returns the language in force. This is the file's Lang until the registry holds
// one set through "KWStr /SetLang", and then the registry's value wins. The KWStr lookup of
// "Cancel" shows that the string table follows the change.
TEST_F(StartupFile, RegistryLanguageWinsOverTheFile) {
    const CKWStartupFile file = CKWStartupFile::Parse(u"Lang:Jpn\n");
    EXPECT_EQ(ApplyLanguage(file).Text(), u"Jpn");
    EXPECT_EQ(App(u"CurLang").Text(), u"Jpn");
    EXPECT_EQ(Run(u"KWStr Cancel").text, u"\u30ad\u30e3\u30f3\u30bb\u30eb");
    Run(u"KWStr /SetLang,Chn");
    EXPECT_EQ(ApplyLanguage(file).Text(), u"Chn");
    EXPECT_EQ(Run(u"KWStr Cancel").text, u"\u53d6\u6d88");
}

// These checks run against the start-up file staged by the fixture. /Get matches the key in any
// case and answers "Key:Value", with the key as the file writes it. /InitLang sets the app's Lang
// from that file, which gives Eng here.
TEST_F(StartupFile, StartupIniCommandReadsTheStagedFile) {
    const KWRunResult all = Run(u"KWStartupIni /GetAll");
    EXPECT_EQ(all.code, 0);
    EXPECT_NE(all.text.find(u"ProductName:Kilnworks Studio"), std::u16string::npos);
    EXPECT_EQ(Run(u"KWStartupIni /Get,phaselist").text, u"PhaseList:Design,Debug");
    EXPECT_EQ(Run(u"KWStartupIni /InitLang").code, 0);
    EXPECT_EQ(App(u"Lang").Text(), u"Eng");
}

// USER and LOGNAME are removed and the configuration key is deleted. EstablishUserIdentity must
// still store the password-database name of the effective user id, together with a non-empty UPID.
TEST_F(StartupFile, UserNameIsTheLogonNameEvenWithoutItsVariables) {
    const std::string user = qEnvironmentVariable("USER").toStdString();
    const std::string logname = qEnvironmentVariable("LOGNAME").toStdString();
    unsetenv("USER");
    unsetenv("LOGNAME");
    CKWRegistry::DeleteKey(kKWConfRegistryKey);
    EstablishUserIdentity();
    const passwd* entry = getpwuid(geteuid());
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(CKWRegistry::GetString(kKWConfRegistryKey, u"UserName").ToUtf8(), entry->pw_name);
    EXPECT_FALSE(CKWRegistry::GetString(kKWConfRegistryKey, u"UPID").IsEmpty());
    // The variables are restored only when they had a value before, so a variable that was empty
    // stays unset.
    if (!user.empty())
        setenv("USER", user.c_str(), 1);
    if (!logname.empty())
        setenv("LOGNAME", logname.c_str(), 1);
}

// Parse keeps the last project file and the group file, chosen by their endings in any case, and
// makes relative paths absolute from the current folder. Files with other endings are ignored. A
// switch is "/" plus an upper-case letter, and "/C" takes the rest of its argument as macro text.
TEST(StartupArguments, SwitchesAndFilesAreReadInOrder) {
    const KWStartupArguments a = KWStartupArguments::Parse({u"x.KWP5", u"/p", u"/T", u"/Crun macro.mcr",
                                                            u"group.kwgrp5", u"other.txt", u"y.kwp5", u"/I", u"/"});
    const std::u16string here = Utf8ToUtf16(std::filesystem::current_path().string());
    EXPECT_EQ(a.projectFile.Text(), here + u"/y.kwp5"); // relative to where the studio started
    EXPECT_EQ(a.groupFile.Text(), here + u"/group.kwgrp5");
    EXPECT_FALSE(a.pause); // lower-case letters are no switches
    EXPECT_TRUE(a.hasMacroText);
    EXPECT_EQ(a.macroText.Text(), u"run macro.mcr");
    // /T sets outOfSight. Neither /I nor the bare "/" turns on messageLog.
    EXPECT_TRUE(a.outOfSight);
    EXPECT_FALSE(a.messageLog);
    // /P, /B and /D set pause, messageLog and resetLayout. A full path that begins with "/" is
    // still taken as the project file.
    const KWStartupArguments b = KWStartupArguments::Parse({u"/P", u"/B", u"/D", u"/tmp/p/x.kwp5"});
    EXPECT_TRUE(b.pause);
    EXPECT_TRUE(b.messageLog);
    EXPECT_TRUE(b.resetLayout);
    EXPECT_EQ(b.projectFile.Text(), u"/tmp/p/x.kwp5"); // a path, though it begins with "/"
    EXPECT_EQ(KWStartupArguments::Parse({u"/COpen a.kwp5"}).macroText.Text(), u"Open a.kwp5");
}

} // namespace
