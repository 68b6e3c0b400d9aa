// Window definitions: files named by the start-up file load under the manifest, a file that does not
// load is named in the command log and adds nothing, and windows and tables are found by their names
// without regard to case; a missing table reads as none.
#include "support/HostFixture.h"

#include "core/KWUnicode.h"
#include "frameworks/KWGuiDefinitions.h"
#include "host/KWStartupFile.h"

#include <fstream>

namespace {

constexpr char kDefinitions[] = R"(<?xml version="1.0"?>
<kwdb version="1" n="Definitions">
 <key n="GUI">
  <key n="WINDOW"><v n="NAME" t="MemWin" />
   <key n="Table"><v n="NAME" t="ListViewTable" /><v n="Caption" t="Memory" /><v n="Delimiter" t="|" /></key>
   <key n="Table"><v n="NAME" t="ColumnTable" />
    <key n="Row"><v n="ColumnID" t="1" /><v n="Width" t="80" /></key>
    <key n="Row"><v n="ColumnID" t="2" /><v n="Width" t="200" /></key>
   </key>
  </key>
 </key>
</kwdb>
)";

class GuiDefinitions : public HostFixture {
protected:
    std::vector<const char16_t*> RecordedCommands() const override { return {u"KWAddCmdLog"}; }

    // A definition file in the test's conf folder; answers its name there.
    std::u16string Write(const std::string& name, const std::string& text) {
        std::filesystem::create_directories(home / "install/conf");
        std::ofstream(home / "install/conf" / name) << text;
        return Utf8ToUtf16(name);
    }
    CKWStr Install() const { return CKWStr::FromUtf8((home / "install").string() + "/"); }
};

TEST_F(GuiDefinitions, StartupFilesLoadAndBadOnesAreNamed) {
    Write("Lists.xml", kDefinitions);
    Write("Broken.xml", "<kwdb version=\"1\"><key n=");
    CKWStartupFile::Parse(u"SList:Lists.xml\nDList:Broken.xml\nDList:Missing.xml\n").Apply(Install());
    kwguidef::LoadStartupDefinitions();

    const int32_t window = kwguidef::FindWindow(u"memwin");
    ASSERT_NE(window, 0);
    EXPECT_EQ(kwguidef::Value(kwguidef::FindTable(window, u"listviewtable"), u"caption").Text(), u"Memory");
    const std::vector<int32_t> columns = kwguidef::Rows(kwguidef::FindTable(window, u"ColumnTable"));
    ASSERT_EQ(columns.size(), 2u);
    EXPECT_EQ(kwguidef::Value(columns[1], u"Width").Text(), u"200");
    // What a definition lacks reads as nothing.
    EXPECT_EQ(kwguidef::FindTable(window, u"TimerTable"), 0);
    EXPECT_TRUE(kwguidef::Rows(kwguidef::FindTable(window, u"TimerTable")).empty());
    EXPECT_TRUE(kwguidef::Value(kwguidef::FindTable(window, u"ListViewTable"), u"GetLine").IsEmpty());
    EXPECT_EQ(kwguidef::FindWindow(u"NoSuchWin"), 0);

    std::vector<std::u16string> logged;
    for (const auto& record : recorder->records)
        if (record.command == u"KWAddCmdLog")
            logged.push_back(record.arguments);
    ASSERT_EQ(logged.size(), 2u);
    EXPECT_NE(logged[0].find(u"Broken.xml was not loaded"), std::u16string::npos);
    EXPECT_NE(logged[1].find(u"Missing.xml was not loaded"), std::u16string::npos);
    // Nothing of the bad file reached the manifest, and no scratch key is left.
    EXPECT_EQ(db.GetKeyCount(kwguidef::ManifestKey()), 1);
    EXPECT_EQ(db.GetKeyId(u"\\DB_CurWS\\GuiDefLoad"), 0);
}

} // namespace
