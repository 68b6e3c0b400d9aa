// The new-project wizard's rules and command: the catalogue and its captions, the template an item
// passes on, the checks before anything is sent, and the exact lines each choice sends.
#include "support/HostFixture.h"

#include "core/KWUnicode.h"
#include "project/KWProjectWizard.h"
#include "project/ProjectWizardSocket.h"

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;
using kwwizard::KWWizardMode;

// Each test gets an installation folder of its own under home, with InstallPath pointing at it, so
// the catalogue holds only the items the test writes with Item; only the five commands listed are
// recorded, so Sent shows exactly what the wizard passed on.
class ProjectWizard : public HostFixture {
protected:
    // KWMsgBox is among them, so refusals and questions show up in Sent next to the project lines.
    std::vector<const char16_t*> RecordedCommands() const override {
        return {u"KWProject", u"KWProjectGroup", u"KWFolder", u"KWMsgBox", u"KWHelp"};
    }
    void SetUp() override {
        HostFixture::SetUp();
        conf = home / "install" / "conf";
        fs::create_directories(conf / "template");
        // The trailing slash is kept on InstallPath; the templates are then found in conf/template
        // below it.
        SetApp(u"InstallPath", Utf8ToUtf16((home / "install").string() + "/").c_str());
        wizard = std::make_unique<CProjectWizardSocket>();
        // The socket is attached after InstallPath is set, and the tests then reach it through
        // KWPrjWizardDlg_Show lines given to Run.
        wizard->Attach();
    }
    void TearDown() override {
        // Released before the host fixture is torn down, the reverse of the order in SetUp.
        wizard.reset();
        HostFixture::TearDown();
    }

    // Writes an empty template file and, unless the caption is empty, a caption file beside the
    // template folder, in binary so its bytes land unchanged; Item("template_Bare_KM32", "")
    // leaves the item with no caption file at all.
    void Item(const char* name, const std::string& caption) {
        std::ofstream(conf / "template" / (std::string(name) + ".kwp5")) << "";
        if (!caption.empty())
            std::ofstream(conf / (std::string(name) + ".caption"), std::ios::binary) << caption;
    }
    // Joins command and arguments with one space and clears the records, so each call returns only
    // what was sent since the call before.
    std::vector<std::u16string> Sent() {
        std::vector<std::u16string> lines;
        for (const auto& record : recorder->records)
            lines.push_back(record.command + u" " + record.arguments);
        recorder->records.clear();
        return lines;
    }

    fs::path conf;
    std::unique_ptr<CProjectWizardSocket> wizard;
};

TEST_F(ProjectWizard, CaptionFilesAreReadInTheirEncodings) {
    using Lines = std::vector<CKWStr>;
    // The UTF-8 byte order mark is dropped, each line is trimmed of spaces and carriage returns,
    // and the line holding only a tab is left out.
    EXPECT_EQ(kwwizard::CaptionLines("\xEF\xBB\xBF default \r\nJPN:\xE7\xA9\xBA\r\n\t\n"), (Lines{u"default", u"JPN:\u7a7a"}));
    // FF FE marks UTF-16 little-endian; the length 14 (2 for the mark, 12 for six two-byte
    // characters) is given because the zero bytes would end a C string.
    EXPECT_EQ(kwwizard::CaptionLines(std::string("\xFF\xFE" "E\0N\0G\0:\0A\0\n\0", 14)), (Lines{u"ENG:A"}));
    // Vertical tab and form feed are trimmed like the other white space.
    EXPECT_EQ(kwwizard::CaptionLines("JPN:\x8B\xF3\v\f"), (Lines{u"JPN:\u7a7a"})); // code page 932
}

TEST_F(ProjectWizard, TheCatalogueIsGroupedBySeriesWithCaptionsInTheUsersLanguage) {
    Item("template_Sample_KM4", "JPN:J4\nENG:Sample four\n");
    Item("template_Empty_KM32", "JPN:J-empty\nbmp:Image/e.png\nAttr:empty\n");
    Item("template_Sample_KM32", "default\nJPN:J-sample\nENG:Sample\nCHN:C-sample\n");
    Item("template_Bare_KM32", "");
    SetApp(u"Lang", u"Eng");
    // Each line is name, series and caption; with Lang Eng the ENG line is taken, Empty_KM32
    // having none shows its JPN line, and Bare_KM32, with no caption file, shows its own name.
    EXPECT_EQ(Run(u"KWPrjWizardDlg_Show /List").text,
              u"template_Bare_KM32,KM32,template_Bare_KM32\ntemplate_Empty_KM32,KM32,J-empty\n"
              u"template_Sample_KM32,KM32,Sample\ntemplate_Sample_KM4,KM4,Sample four");
    const auto items = kwwizard::InstalledCatalogue();
    ASSERT_EQ(items.size(), 4u);
    // Index 2 is template_Sample_KM32, whose caption file starts with the bare line "default".
    EXPECT_TRUE(items[2].isDefault);
    // The bmp: and Attr: lines fill the picture and attributes, not the caption.
    EXPECT_EQ(items[1].picture.Text(), u"Image/e.png");
    EXPECT_EQ(items[1].attributes.Text(), u"empty");
    SetApp(u"Lang", u"Chn");
    // Changing Lang changes the line chosen from the same file: CHN gives C-sample.
    EXPECT_EQ(kwwizard::InstalledCatalogue()[2].caption.Text(), u"C-sample");
}

TEST_F(ProjectWizard, AnItemPassesOnNewOnlyWhenItsSecondFieldHoldsSample) {
    const struct {
        const char16_t *name, *passed;
    } cases[] = {
        {u"template_Sample_KM32", u"New"}, // "Sample" at the start of the field counts too
        {u"template_MySample_KM32", u"New"},
        {u"template_Empty_KM32", u"Empty"},
        {u"template_sample_KM32", u"Empty"}, // the word as written
        {u"template_Sample", nullptr},
    };
    for (const auto& c : cases) {
        kwwizard::KWWizardItem item;
        item.name = c.name;
        const auto passed = kwwizard::TemplateOf(item);
        // A missing template prints as "none", so it compares equal to a case whose expected value
        // is nullptr.
        EXPECT_EQ(passed ? passed->Text() : std::u16string(u"none"), c.passed != nullptr ? c.passed : u"none") << Utf16ToUtf8(c.name);
    }
}

TEST_F(ProjectWizard, EachChoiceSendsItsLines) {
    Item("template_Sample_KM32", "JPN:S\n");
    // A CreateCheck answered "true" lets the wizard go on to create.
    recorder->Answer(u"KWProject", 0, u"true");
    const std::u16string folder = u"/work/new demo";
    ASSERT_EQ(Run((u"KWPrjWizardDlg_Show /Run,/Item=template_Sample_KM32,/Name=Demo,/Path=" + folder + u",/Mode=New").c_str()).code, 0);
    // The series comes from the item name's last field and the template from TemplateOf; the
    // folder with a space is sent unquoted, and the creation always carries /Overwrite.
    EXPECT_EQ(Sent(), (std::vector<std::u16string>{
                          u"KWProject /CreateCheck,Demo,/path=" + folder,
                          u"KWFolder /SetFolderGroup, NewProject," + folder,
                          u"KWProject /create,Demo,/path=" + folder + u",/Series=KM32,/Template=New,/Overwrite"}));
    const std::u16string there = Utf8ToUtf16((home / "there").string());
    fs::create_directories(home / "there");
    ASSERT_EQ(Run((u"KWPrjWizardDlg_Show /Run,/Item=template_Sample_KM32,/Name=Demo,/Path=" + there +
                   u",/Mode=Group,/Group=Board").c_str()).code, 0);
    // In group mode the group is created in the same folder before the project is added with
    // createadd, and the group is saved last.
    EXPECT_EQ(Sent(), (std::vector<std::u16string>{
                          u"KWProject /CreateCheck,Demo,/path=" + there,
                          u"KWFolder /SetFolderGroup, NewProject," + there,
                          u"KWProjectGroup /create,Board,/path=" + there,
                          u"KWProject /createadd,Demo,/path=" + there + u",/Series=KM32,/Template=New,/Overwrite",
                          u"KWProjectGroup /Save"}));

    // "false" stops quietly; any other answer is shown; "overwrite" goes on.
    recorder->Answer(u"KWProject", 0, u"False");
    // "False" also stops quietly, so the answer is compared without regard to case; only the check
    // is sent.
    EXPECT_LT(Run(u"KWPrjWizardDlg_Show /Run,/Item=template_Sample_KM32,/Name=Demo,/Path=/w").code, 0);
    EXPECT_EQ(Sent(), (std::vector<std::u16string>{u"KWProject /CreateCheck,Demo,/path=/w"}));
    recorder->Answer(u"KWProject", -10, u"The project file could not be written.");
    EXPECT_LT(Run(u"KWPrjWizardDlg_Show /Run,/Item=template_Sample_KM32,/Name=Demo,/Path=/w").code, 0);
    // The answer's text becomes an error box titled with the wizard's name.
    EXPECT_EQ(Sent(), (std::vector<std::u16string>{u"KWProject /CreateCheck,Demo,/path=/w",
                                                   u"KWMsgBox /ERROR,\"The project file could not be written.\",\"Kilnworks Project Wizard\",\"OK\""}));
    // A creation that is refused says why, and the dialog would stay.
    recorder->Answer(u"KWProject", 0, u"true");
    recorder->Answer(u"KWProjectGroup", -10, u"The project group file could not be written.");
    EXPECT_EQ(Run((u"KWPrjWizardDlg_Show /Run,/Item=template_Sample_KM32,/Name=Demo,/Path=" + there + u",/Mode=Group,/Group=G").c_str()).code, -10);
    // The group's refusal code is handed back as the run's own, and its text is the last line
    // sent.
    EXPECT_EQ(Sent().back(), u"KWMsgBox /ERROR,\"The project group file could not be written.\",\"Kilnworks Project Wizard\",\"OK\"");
    recorder->Answer(u"KWProject", 1, u"overwrite");
    EXPECT_EQ(Run(u"KWPrjWizardDlg_Show /Run,/Item=template_Sample_KM32,/Name=Demo,/Path=/w").code, 1);
    // With "overwrite" the run returns the check's code 1 and sends the same three lines as the
    // New run: check, folder group and creation.
    EXPECT_EQ(Sent().size(), 3u);
}

// A new group in a folder that is not there: the user is asked, as for a project of its own, and the
// folder made; "No" sends nothing and leaves the dialog open.
TEST_F(ProjectWizard, NewGroupOffersToMakeAMissingFolder) {
    Item("template_Sample_KM32", "");
    recorder->Answer(u"KWProject", 0, u"true");
    const fs::path folder = home / "new" / "place";
    const std::u16string line = u"KWPrjWizardDlg_Show /Run,/Item=template_Sample_KM32,/Name=Demo,/Mode=Group,/Group=G,/Path=" +
                                Utf8ToUtf16(folder.string());
    recorder->Answer(u"KWMsgBox", 1, u"No");
    EXPECT_EQ(Run(line.c_str()).code, -10);
    auto sent = Sent();
    // Check, folder group and the question: nothing for the group or the project follows a No.
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_TRUE(sent[2].starts_with(u"KWMsgBox /QUESTION,/YesNo,\"The specified folder does not exist.")) << Utf16ToUtf8(sent[2]);
    EXPECT_FALSE(fs::exists(folder));
    recorder->Answer(u"KWMsgBox", 0, u"Yes");
    EXPECT_EQ(Run(line.c_str()).code, 0);
    sent = Sent();
    // The same three lines, then the group's creation, the project's createadd and the group's
    // save.
    ASSERT_EQ(sent.size(), 6u);
    EXPECT_TRUE(sent[3].starts_with(u"KWProjectGroup /create,G,/path=")) << Utf16ToUtf8(sent[3]);
    EXPECT_EQ(sent[5], u"KWProjectGroup /Save");
    EXPECT_TRUE(fs::is_directory(folder));
}

// The wizard starts in the user's folder of projects, proposes a folder of the project's name there,
// and starts next time where the last project was made.
TEST_F(ProjectWizard, TheLocationIsTheUsersProjectsFolderThenTheLastUsed) {
    Item("template_Sample_KM32", "");
    SetApp(u"UserDir", Utf8ToUtf16((home / "Documents" / "Studio").string() + "/").c_str());
    // Without a remembered location the start is the folder "project" inside UserDir, given
    // without a trailing slash.
    EXPECT_EQ(kwwizard::StartLocation().Text(), Utf8ToUtf16((home / "Documents" / "Studio" / "project").string()));
    const struct {
        const char16_t *location, *name, *proposed;
    } proposals[] = {{u"/w/projects", u"Demo", u"/w/projects/Demo"},
                     {u"/w/projects/", u" Demo ", u"/w/projects/Demo"},
                     {u"/w/projects", u"", u"/w/projects"}};
    for (const auto& c : proposals)
        EXPECT_EQ(kwwizard::ProposedFolder(CKWStr(c.location), CKWStr(c.name)).Text(), c.proposed) << Utf16ToUtf8(c.location);
    const struct {
        const char16_t *folder, *name, *location;
    } locations[] = {{u"/w/projects/Demo", u"Demo", u"/w/projects"},
                     {u"/w/projects/Demo/", u"Demo", u"/w/projects"},
                     {u"/w/mine", u"Demo", u"/w/mine"},
                     {u"/Demo", u"Demo", u"/Demo"}};
    for (const auto& c : locations)
        EXPECT_EQ(kwwizard::LocationOf(CKWStr(c.folder), CKWStr(c.name)).Text(), c.location) << Utf16ToUtf8(c.folder);

    // A project made remembers its location while that folder exists; one refused does not.
    fs::create_directories(home / "work" / "Demo");
    const std::u16string work = Utf8ToUtf16((home / "work").string());
    recorder->Answer(u"KWProject", -10, u"");
    Run((u"KWPrjWizardDlg_Show /Run,/Item=template_Sample_KM32,/Name=Demo,/Path=" + work + u"/Demo").c_str());
    // The creation was refused with -10, so the work folder is not remembered.
    EXPECT_NE(kwwizard::StartLocation().Text(), work);
    recorder->Answer(u"KWProject", 0, u"true");
    ASSERT_EQ(Run((u"KWPrjWizardDlg_Show /Run,/Item=template_Sample_KM32,/Name=Demo,/Path=" + work + u"/Demo").c_str()).code, 0);
    // The project folder work/Demo was made, so its parent work is remembered.
    EXPECT_EQ(kwwizard::StartLocation().Text(), work);
    fs::remove_all(home / "work");
    // With the remembered folder gone, the start falls back to the user's projects folder.
    EXPECT_EQ(kwwizard::StartLocation().Text(), Utf8ToUtf16((home / "Documents" / "Studio" / "project").string()));
}

TEST_F(ProjectWizard, NothingIsSentForRequestsTheRulesRefuse) {
    Item("template_Sample_KM32", "");
    const struct {
        const char16_t *line, *message;
    } cases[] = {
        {u"/Item=template_Sample_KM32,/Name=,/Path=/w", u"Project name is empty"},
        {u"/Item=template_Sample_KM32,/Name=Demo,/Path=", u"Path is empty"},
        {u"/Item=template_Sample_KM32,/Name=a/b,/Path=/w", nullptr},
        {u"/Item=template_Sample_KM32,/Name=Demo,/Path=\"/w,x\"", u"The folder must not contain a comma or a quotation mark."},
        {u"/Item=template_Sample_KM32,/Name=Demo,/Path=/w,/Mode=Add", u"No project group with projects is open."},
        {u"/Item=template_Unknown_KM32,/Name=Demo,/Path=/w", u"No template is chosen."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Utf16ToUtf8(c.line));
        // Every refusal returns -10; a name holding a slash is refused too, with no message text
        // checked.
        EXPECT_EQ(Run((u"KWPrjWizardDlg_Show /Run," + std::u16string(c.line)).c_str()).code, -10);
        const auto sent = Sent();
        ASSERT_EQ(sent.size(), 1u); // the message, and nothing for the project
        EXPECT_TRUE(sent[0].starts_with(u"KWMsgBox /ERROR,\"")) << Utf16ToUtf8(sent[0]);
        if (c.message != nullptr) {
            EXPECT_NE(sent[0].find(c.message), std::u16string::npos) << Utf16ToUtf8(sent[0]);
        }
    }
    // Without a screen the dialog cannot open: the console is told what to use instead.
    const KWRunResult start = Run(u"KWPrjWizardDlg_Show /Start");
    EXPECT_EQ(start.code, -10);
    // Without a screen the start is refused, and the text points the console to /List.
    EXPECT_NE(start.text.find(u"/List"), std::u16string::npos) << Utf16ToUtf8(start.text);
}

} // namespace
