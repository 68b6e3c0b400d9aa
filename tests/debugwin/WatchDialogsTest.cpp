// The watch window's dialog models: the comment dialog (a comma refused before anything is sent, a
// refused request said), the comment list (lines split at their last comma, its buttons, CSV through
// the file dialogs), the display range; and the comment list as the user sees it.
#include "WatchActionsFixture.h"

#include "support/Screenshots.h"

#include "debugwin/ui/CommentListDialog.h"
#include "debugwin/watch/WatchComments.h"
#include "debugwin/watch/WatchRange.h"

#include <QApplication>
#include <QPushButton>
#include <QTableWidget>

namespace {

using WatchDialogs = WatchActionsFixture;

// Each line is split at its last comma, so a name keeps any commas inside it. Both "\n" and "\r\n"
// end a line. "plain," gives an empty comment, and a line with no comma gives its whole text as
// the name.
TEST(WatchCommentLines, SplitAtTheirLastCommaBecauseNamesMayHoldCommas) {
    const std::vector<KWCommentRow> rows =
        ParseCommentLines(u"arr[1,2],first\n'a,b.c'::x,second\r\nplain,\nnocomma");
    // Four lines give four rows. The "\r" before "\n" is not left in the "second" comment.
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0].name.Text(), u"arr[1,2]");
    EXPECT_EQ(rows[0].comment.Text(), u"first");
    EXPECT_EQ(rows[1].name.Text(), u"'a,b.c'::x");
    EXPECT_EQ(rows[1].comment.Text(), u"second");
    EXPECT_EQ(rows[2].name.Text(), u"plain");
    EXPECT_EQ(rows[2].comment.Text(), u"");
    EXPECT_EQ(rows[3].name.Text(), u"nocomma");
}

// The callback records every request that reaches it as "name=comment". It returns false while
// refuse is set, so the test can make a request fail.
TEST_F(WatchDialogs, CommentDialogRefusesACommaBeforeSendingAndSaysWhenTheRequestIsRefused) {
    std::vector<std::u16string> sent;
    bool refuse = false;
    CCommentSetting setting(CKWStr(), CKWStr(), false,
                            [&](const CKWStr& name, const CKWStr& comment, CKWStr&) {
                                sent.push_back(name.Text() + u"=" + comment.Text());
                                return !refuse;
                            });
    // A comma in the comment is refused before the callback runs. This call adds nothing to sent,
    // and it raises the first box, a warning.
    EXPECT_FALSE(setting.Confirm(CKWStr(u"ticks_ms"), CKWStr(u"one, two")));
    // A name of only spaces is also refused without sending. It raises the second box, with the
    // "Message_is_incorrect" text.
    EXPECT_FALSE(setting.Confirm(CKWStr(u"  "), CKWStr(u"no name")));
    refuse = true;
    // This request reaches the callback and is refused. That gives the third box, so a refusal is
    // said as well as recorded in sent.
    EXPECT_FALSE(setting.Confirm(CKWStr(u"ticks_ms"), CKWStr(u"refused")));
    refuse = false;
    // The name is trimmed to "ticks_ms" before it is sent. The non-ASCII comment passes through
    // unchanged.
    EXPECT_TRUE(setting.Confirm(CKWStr(u" ticks_ms "), CKWStr(u"Zähler")));
    EXPECT_EQ(sent, (std::vector<std::u16string>{u"ticks_ms=refused", u"ticks_ms=Zähler"}));
    ASSERT_EQ(prompt->boxes.size(), 3u);
    EXPECT_EQ(prompt->boxes[0].message.Text(), Text(u"Comma_Notuse_In_Comment"));
    EXPECT_EQ(prompt->boxes[0].icon, KWMessageBoxRequest::Icon::Warning);
    for (std::size_t i : {1u, 2u}) {
        EXPECT_EQ(prompt->boxes[i].message.Text(), Text(u"Message_is_incorrect"));
        EXPECT_EQ(prompt->boxes[i].caption.Text(), Text(u"Comment"));
    }

    // A node's comment keeps its name whatever the field says.
    CCommentSetting fixed(CKWStr(u"nested.in"), CKWStr(u"old"), true,
                          [&](const CKWStr& name, const CKWStr& comment, CKWStr&) {
                              sent.push_back(name.Text() + u"=" + comment.Text());
                              return true;
                          });
    // With the name fixed, the field's "other" is ignored and "nested.in" is sent.
    EXPECT_TRUE(fixed.Confirm(CKWStr(u"other"), CKWStr(u"new")));
    EXPECT_EQ(sent.back(), u"nested.in=new");
}

TEST_F(WatchDialogs, CommentListButtonsSendByNameAndReadTheListAgain) {
    // The recorded answer, code 0 with two lines, is given to every KWSETWATCH request. So each
    // re-read yields the same two rows.
    recorder->Answer(u"KWSETWATCH", 0, u"arr[1,2],first\nticks_ms,counter");
    CKWCommentListWin list;
    list.Read();
    ASSERT_EQ(list.Rows().size(), 2u);
    EXPECT_EQ(list.Rows()[0].name.Text(), u"arr[1,2]");

    // This runner stands in for the shown dialog. Add has no fixed name, so it sends "big[3]".
    // Edit fixes the name to that row's name, here "arr[1,2]".
    WatchDialogRunners().commentSet = [](CCommentSetting& setting) {
        return setting.Confirm(setting.NameFixed() ? setting.Name() : CKWStr(u"big[3]"), CKWStr(u"third"));
    };
    list.Add();
    list.Edit(0);
    list.Delete(1);
    // Index 5 is past the two rows, so nothing is sent and no re-read follows.
    list.Delete(5); // no such row
    // Each accepted Add, Edit or Delete is followed by " /GETCOMMENT" to read the list again. The
    // first entry comes from Read.
    EXPECT_EQ(Sent(u"KWSETWATCH"),
              (std::vector<std::u16string>{u" /GETCOMMENT", u" /SETCOMMENT,big[3],third", u" /GETCOMMENT",
                                           u" /SETCOMMENT,arr[1,2],third", u" /GETCOMMENT",
                                           u" /DELCOMMENT,ticks_ms", u" /GETCOMMENT"}));
}

TEST_F(WatchDialogs, CommentListCsvGoesThroughTheFileDialogsInTheProjectFolder) {
    CKWCommentListWin list;
    // The queued path is the answer to the next file dialog. Its missing extension makes the sent
    // path end in ".csv".
    prompt->files.push_back({CKWStr(u"/work/demo/notes")}); // saved: the extension is added
    list.CsvOutput();
    prompt->files.push_back({CKWStr(u"/work/other/notes.csv")});
    list.CsvInput();
    // No path is queued, so the dialog counts as cancelled. It is still requested, which makes
    // three file requests in all.
    list.CsvInput(); // cancelled: nothing sent
    EXPECT_EQ(Sent(u"KWSETWATCH"),
              (std::vector<std::u16string>{u" /SAVECOMMENT,/work/demo/notes.csv",
                                           u" /LOADCOMMENT,/work/other/notes.csv", u" /GETCOMMENT"}));
    ASSERT_EQ(prompt->fileRequests.size(), 3u);
    EXPECT_TRUE(prompt->fileRequests[0].save);
    EXPECT_EQ(prompt->fileRequests[0].filter.Text(), u"(*.csv)|*.csv");
    EXPECT_EQ(prompt->fileRequests[0].folder.Text(), u"/work/demo");
    // The third request opens in the folder of the file chosen last, not the first folder.
    EXPECT_EQ(prompt->fileRequests[2].folder.Text(), u"/work/other") << "the chosen folder is remembered";

    // A negative answer code makes the returned text appear in a message box.
    recorder->Answer(u"KWSETWATCH", -10, u"The file cannot be written.");
    prompt->files.push_back({CKWStr(u"/work/demo/notes.csv")});
    list.CsvOutput();
    EXPECT_EQ(BoxMessages(), std::vector<std::u16string>{u"The file cannot be written."});
}

// A valid pair gives a half-open range from first to last+1, so "5".."5" gives (5,6). Limit 10000
// admits 9999 but not 10000. Reversed, negative, non-numeric or empty input gives nullopt. With
// hex set, "0x10" and "1F" both parse, giving (16,32).
TEST(WatchDisplayRange, TypedIndicesMustLieInTheArrayInOrder) {
    struct Case {
        const char16_t* first;
        const char16_t* last;
        bool hex;
        std::optional<std::pair<int64_t, int64_t>> range;
    } cases[] = {
        {u"0", u"9", false, std::make_pair(0, 10)}, {u"9990", u"9999", false, std::make_pair(9990, 10000)},
        {u"5", u"5", false, std::make_pair(5, 6)},  {u"0x10", u"1F", true, std::make_pair(16, 32)},
        {u"9", u"0", false, std::nullopt},          {u"0", u"10000", false, std::nullopt},
        {u"-1", u"3", false, std::nullopt},         {u"a", u"3", false, std::nullopt},
        {u"", u"3", false, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseDisplayRange({CKWStr(c.first), CKWStr(c.last)}, 10000, c.hex), c.range)
            << CKWStr(c.first).ToUtf8();
    // No range means the whole array, shown as 0 to size-1. A range's end is shown minus one, in
    // hex as "0x1F" for 32.
    const KWTypedRange whole = ShownRange(std::nullopt, 10000, false);
    EXPECT_EQ(whole.first.Text() + u"-" + whole.last.Text(), u"0-9999");
    const KWTypedRange shown = ShownRange(std::make_pair(int64_t(16), int64_t(32)), 10000, true);
    EXPECT_EQ(shown.first.Text() + u"-" + shown.last.Text(), u"0x10-0x1F");
}

TEST_F(WatchDialogs, CommentListDialogShowsTheRowsAndItsButtonsActOnTheSelectedOne) {
    int argc = 1;
    char name[] = "debugwin_tests";
    char* argv[] = {name, nullptr};
    // A QApplication must exist before any widget is made.
    QApplication application(argc, argv);
    recorder->Answer(u"KWSETWATCH", 0,
                     u"arr[1,2],first\nticks_ms,Zähler des Systemtakts\n'main.c'::file_static,static");
    CKWCommentListWin list;
    list.Read();
    {
        CCommentListDialog dialog(list, nullptr);
        dialog.show();
        QApplication::processEvents();
        auto* table = dialog.findChild<QTableWidget*>();
        ASSERT_NE(table, nullptr);
        ASSERT_EQ(table->rowCount(), 3);
        EXPECT_EQ(table->item(0, 0)->text(), QStringLiteral("arr[1,2]"));
        EXPECT_EQ(table->item(1, 1)->text(), QStringLiteral("Zähler des Systemtakts"));
        // Selecting row 1 makes the Delete button act on "ticks_ms".
        table->selectRow(1);
        EXPECT_TRUE(dialog.grab().save(ScreenshotPath(QStringLiteral("watch-comment-list.png"))));
        for (QPushButton* button : dialog.findChildren<QPushButton*>())
            if (button->text() == QString::fromStdU16String(Text(u"Delete")))
                button->click();
    }
    // Index 0 is the request from Read, so index 1 is the delete.
    EXPECT_EQ(Sent(u"KWSETWATCH")[1], u" /DELCOMMENT,ticks_ms");
}

} // namespace
