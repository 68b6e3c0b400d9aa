// The per-user group file's text: sections written and read back whole, escapes of lines that would
// start a section, the window place's limits.
#include "project/KWGroupSettings.h"

#include <gtest/gtest.h>

namespace {

// Perspective lines that start with '#' or '\' are written with a backslash in front, so they
// cannot open a section. Inside texts, empty lines are kept, and so is the empty Debug
// perspective. The XML also holds a line starting with '#' and a backslash, and both must come
// back unchanged.
TEST(GroupSettings, EverySectionReadsBackAsWritten) {
    KWGroupSettings settings;
    settings.perspectives = {{CKWStr(u"Design"), CKWStr(u"#looks like a section\n\\starts with a backslash\n\nplain")},
                             {CKWStr(u"Debug"), CKWStr(u"")}};
    settings.dockStamp = CKWStr(u"2026-12-01T10:00:00Z");
    settings.menuStamp = CKWStr(u"2026-12-02T11:00:00Z");
    settings.toolButtonImages = CKWStr(u"Large");
    settings.mainWindowLine = CKWStr(u"10,20,800,600");
    settings.information = {{CKWStr(u"CurProjName"), CKWStr(u"Blinky")}, {CKWStr(u"Notes"), CKWStr(u"#one\ntwo\n\\three")}};
    settings.xml = CKWStr(u"<key n=\"x\"><v n=\"a\" t=\"#not a section&#10;\\\" /></key>\n#XML inside");

    const std::u16string text = FormatGroupSettings(settings);
    EXPECT_TRUE(text.starts_with(u"#Setting\n\n#Perspective=Design\n\\#looks like a section\n\\\\starts with a backslash\n\nplain\n"));
    // The writer ends its lines with LF alone.
    EXPECT_EQ(text.find(u'\r'), std::u16string::npos);
    const KWGroupSettings read = ParseGroupSettings(text);
    EXPECT_EQ(read.perspectives, settings.perspectives);
    EXPECT_EQ(read.dockStamp, settings.dockStamp);
    EXPECT_EQ(read.menuStamp, settings.menuStamp);
    EXPECT_EQ(read.toolButtonImages, settings.toolButtonImages);
    EXPECT_EQ(read.mainWindowLine, settings.mainWindowLine);
    EXPECT_EQ(read.information, settings.information);
    EXPECT_EQ(read.xml, settings.xml);
    // Written again, nothing grows.
    EXPECT_EQ(FormatGroupSettings(read), text);
}

// Section names ignore case, CR LF lines read as LF lines, stray lines and unknown sections are passed.
TEST(GroupSettings, ReadsWhatOtherWritersWrite) {
    // The stray line before any section is dropped. "#setting" and "#PERSPECTIVE" are matched
    // whatever their case. The Unknown section and its line x are skipped. The perspective's text
    // comes back as "layout", without the blank line before the next section.
    const KWGroupSettings read =
        ParseGroupSettings(u"stray\r\n#setting\r\n#PERSPECTIVE=Design\r\nlayout\r\n\r\n#Unknown=1\r\nx\r\n#mainwinpos=1,2,3,4\r\n#xml\r\n<a/>\r\n");
    ASSERT_EQ(read.perspectives.size(), 1u);
    EXPECT_EQ(read.perspectives[0].second.Text(), u"layout");
    EXPECT_EQ(read.mainWindowLine.Text(), u"1,2,3,4");
    EXPECT_EQ(read.xml.Text(), u"<a/>");
}

// The stamps are compared exactly: a letter's case or a trailing space makes them differ.
// Default-built settings, which hold no stamps, never count as current.
TEST(GroupSettings, DifferentStampsMarkTheLayoutOutOfDate) {
    const KWGroupSettings stored = ParseGroupSettings(u"#DockWin_Startupini=A\n#Menuini_Time=B\n");
    EXPECT_TRUE(LayoutIsCurrent(stored, CKWStr(u"A"), CKWStr(u"B")));
    EXPECT_FALSE(LayoutIsCurrent(stored, CKWStr(u"A"), CKWStr(u"b")));
    EXPECT_FALSE(LayoutIsCurrent(stored, CKWStr(u"A "), CKWStr(u"B")));
    EXPECT_FALSE(LayoutIsCurrent(KWGroupSettings{}, CKWStr(u"A"), CKWStr(u"B")));
}

// Negative or unreadable first two fields become 0. The third and fourth fields are at least 10
// and take 10 when missing or unreadable. Every field is held at 32767 or below, and "99999999999"
// is clamped there rather than wrapping. A fifth field is ignored. Each result is also written
// with WindowPlaceText and parsed again to the same place.
TEST(GroupSettings, WindowPlaceKeepsBothLimits) {
    const struct {
        const char16_t* fields;
        KWWindowPlace place;
    } cases[] = {
        {u"-5,10,3,400", {0, 10, 10, 400}},
        {u"100, 50, 1280, 800", {100, 50, 1280, 800}},
        {u"", {0, 0, 10, 10}},
        {u"7,8", {7, 8, 10, 10}},
        {u"x,-1,wide,9", {0, 0, 10, 10}},
        {u"1,2,300,200,99", {1, 2, 300, 200}},
        // From a hostile file: every field within both ends, so that no edge overflows.
        {u"0,2147483647,100,100", {0, 32767, 100, 100}},
        {u"2147483647,40000,2147483647,2147483647", {32767, 32767, 32767, 32767}},
        {u"-2147483648,-1,-2147483648,99999999999", {0, 0, 10, 32767}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ParseWindowPlace(c.fields), c.place) << CKWStr(c.fields).ToUtf8();
        EXPECT_EQ(ParseWindowPlace(WindowPlaceText(c.place).View()), c.place);
    }
}

} // namespace
