// The component's memory dialogs: what each model sends for its fields, what it refuses before
// sending, and the fill dialog on screen.
#include "components/target/memory/MemoryDialogModel.h"
#include "components/target/ui/MemoryDialog.h"

#include "support/HostFixture.h"
#include "support/Screenshots.h"

#include "core/KWUnicode.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include <gtest/gtest.h>

namespace {

using kwtarget::CMemoryDialogModel;
using kwtarget::KWMemoryDialogKind;

// Deriving from HostFixture gives these tests the fixture's recorder and its dictionary, so the
// refusal reasons below compare as the user would read them.
class MemoryDialogs : public HostFixture {}; // the dictionary for the reasons

// Each case builds a model from its kind and the request text the command carries, applies the
// field edits and compares what it produces; a refusal's reason stands where the command line
// would be, so one column checks both outcomes.
TEST_F(MemoryDialogs, EachModelSendsItsFormFromTheRequestAndTheFields) {
    const struct {
        KWMemoryDialogKind kind;
        const char16_t* request;
        // The field names are the ones Set takes, each with the text typed in; an empty list keeps
        // every field as read from the request.
        std::vector<std::pair<std::string, std::u16string>> edits;
        const char16_t* line;
    } cases[] = {
        {KWMemoryDialogKind::Fill, u"FF,20000000,2000000F,2", {}, u"KWMemoryCtrl /Fill,20000000,2000000F,FF,2"},
        {KWMemoryDialogKind::Fill, u"FF,20000000,2000000F,8", {{"value", u"1234"}}, u"KWMemoryCtrl /Fill,20000000,2000000F,1234,4"},
        {KWMemoryDialogKind::Fill, u"FF,20000000,2000000F,1", {{"size", u"1"}}, u"KWMemoryCtrl /Fill,20000000,2000000F,FF,2"},
        {KWMemoryDialogKind::Move, u"20000000,2000000F", {{"destination", u"20000004"}}, u"KWMemoryCtrl /Move,20000000,2000000F,20000004"},
        {KWMemoryDialogKind::Save, u"20000000,2000000F,DW,/D", {{"file", u"/tmp/a \"b\", c.txt"}, {"format", u"2"}},
         u"KWMemoryCtrl /Save,20000000,2000000F,\"/tmp/a \"\"b\"\", c.txt\",DW,/D"},
        {KWMemoryDialogKind::Save, u"20000000,2000000F", {{"file", u"x.hex"}, {"format", u"1"}}, u"KWMemoryCtrl /Save,20000000,2000000F,\"x.hex\",/HEX"},
        {KWMemoryDialogKind::Save, u"20000000,2000000F", {{"file", u"x.txt"}, {"format", u"2"}}, u"KWMemoryCtrl /Save,20000000,2000000F,\"x.txt\",DB,/H"},
        {KWMemoryDialogKind::Load, u"20000000", {{"file", u" x.bin "}}, u"KWMemoryCtrl /Load,20000000,\"x.bin\""},
        {KWMemoryDialogKind::Address, u"Address_specification,/Addr", {{"address", u"main + 4"}}, u"KWCALC main + 4"},
        // Refused before anything is sent.
        {KWMemoryDialogKind::Move, u"20000000,2000000F", {}, u"A field is empty: Destination"},
        {KWMemoryDialogKind::Load, u"20000000", {}, u"A field is empty: File"},
        {KWMemoryDialogKind::Fill, u"FF,20000000", {}, u"A field is empty: End address"},
        {KWMemoryDialogKind::Move, u"20000000,2000000F", {{"destination", u"1,2"}}, u"A field holds a comma, which no address or value has: Destination"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(Utf16ToUtf8(test.line));
        CMemoryDialogModel model(test.kind, test.request);
        for (const auto& [name, value] : test.edits)
            EXPECT_TRUE(model.Set(name, value)) << name;
        std::u16string why;
        // value_or(why) turns a refused CommandLine into its reason, so a case expecting a refusal
        // compares that reason and the others compare the sent line.
        EXPECT_EQ(model.CommandLine(why).value_or(why), test.line);
    }
    // An empty request still makes a fill model; Set refuses a size choice the model does not
    // offer and a field that only other kinds of dialog have.
    CMemoryDialogModel fill(KWMemoryDialogKind::Fill, u"");
    EXPECT_FALSE(fill.Set("size", u"3"));
    EXPECT_FALSE(fill.Set("file", u"x"));
}

TEST_F(MemoryDialogs, TheFillDialogShowsItsFieldsAndARefusal) {
    int argc = 1;
    char name[] = "target_tests";
    char* argv[] = {name, nullptr};
    // QApplication keeps a reference to argc, so argc and argv stay declared above it and outlive
    // it for the whole test.
    QApplication application(argc, argv);
    CMemoryDialog dialog(CMemoryDialogModel(KWMemoryDialogKind::Fill, u"FF,20000100,200001FF,4"), recorder.get());
    dialog.show();
    // The widgets are found by object name, so a renamed widget makes these lookups null and the
    // asserts end the test before any of them is used.
    auto* value = dialog.findChild<QLineEdit*>(QStringLiteral("value"));
    auto* size = dialog.findChild<QComboBox*>(QStringLiteral("size"));
    ASSERT_NE(value, nullptr);
    ASSERT_NE(size, nullptr);
    EXPECT_EQ(value->text(), QStringLiteral("FF"));
    EXPECT_EQ(dialog.findChild<QLineEdit*>(QStringLiteral("start"))->text(), QStringLiteral("20000100"));
    EXPECT_EQ(size->currentText(), QStringLiteral("4 bytes"));
    // No target on the bus: OK keeps the dialog open with why.
    dialog.findChild<QLineEdit*>(QStringLiteral("end"))->clear();
    // Confirm returns false when the model refuses; the reason goes to the message label and the
    // dialog stays shown.
    EXPECT_FALSE(dialog.Confirm());
    auto* message = dialog.findChild<QLabel*>(QStringLiteral("message"));
    EXPECT_EQ(message->text(), QStringLiteral("A field is empty: End address"));
    EXPECT_TRUE(dialog.isVisible());
    // Processing the pending events first lets the label's new text be laid out and painted before
    // the screenshot is grabbed.
    QApplication::processEvents();
    EXPECT_TRUE(dialog.grab().save(ScreenshotPath(QStringLiteral("memory-fill.png"))));
}

} // namespace
