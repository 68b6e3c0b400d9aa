// The rows a list window's view reads: one page from the controller's top, columns split at the
// window's Delimiter (the last column takes the rest), colours of the line type as 0xRRGGBB.
#include "support/HostFixture.h"

#include "TestWindowDefinition.h"
#include "frameworks/KWListWindowModel.h"
#include "frameworks/StaticListControl.h"
#include "services/KWScriptEngine.h"

namespace {

class ListWindowModel : public HostFixture {};

TEST_F(ListWindowModel, RowsAreThePageShownInColumnsWithTheirColours) {
    const KWTestWindowDefinition definition(u"OutWin");
    const int32_t window = definition.Key();
    definition.Table(u"ListViewTable", {{u"Delimiter", u"|"}});
    const int32_t columns = definition.Table(u"ColumnTable");
    definition.Row(columns, {{u"CaptionID", u"Cancel"}});
    definition.Row(columns, {{u"CaptionID", u"Text"}});
    definition.Row(definition.Table(u"FontColorTable"), {{u"SetTargetID", u"Err"}, {u"color", u"0x0000FF"}, {u"background", u"junk"},
                                                         {u"fontname", u"Monospace"}, {u"fontsize", u"11"}});
    CStaticListControl control(CKWStr(u"OutWin"), window);
    for (int i = 0; i < 30; ++i)
        control.AddLine({CKWStr(u"a" + std::u16string(CKWStr(i).View()) + u"|b|c"), CKWStr(i == 10 ? u"Err" : u"")});
    control.SetVisibleLines(8);
    control.GoToFirstLine(); // the view followed the added lines to the end
    control.ScrollBy(10);
    CKWListWindowModel model(control, window);
    ASSERT_EQ(model.rowCount(), 8);
    ASSERT_EQ(model.columnCount(), 2);
    EXPECT_EQ(model.headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Cancel"));
    EXPECT_EQ(model.data(model.index(0, 0), Qt::DisplayRole).toString(), QStringLiteral("a10"));
    EXPECT_EQ(model.data(model.index(0, 1), Qt::DisplayRole).toString(), QStringLiteral("b|c"));
    EXPECT_EQ(model.data(model.index(0, 0), CKWListWindowModel::TextColourRole).toUInt(), 0xFF0000u);
    EXPECT_FALSE(model.data(model.index(0, 0), CKWListWindowModel::BackgroundColourRole).isValid());
    EXPECT_EQ(model.data(model.index(0, 0), CKWListWindowModel::FontFamilyRole).toString(), QStringLiteral("Monospace"));
    EXPECT_EQ(model.data(model.index(0, 0), CKWListWindowModel::FontSizeRole).toInt(), 11);
    EXPECT_FALSE(model.data(model.index(1, 0), CKWListWindowModel::TextColourRole).isValid());
    control.ScrollBy(100);
    model.Reload();
    EXPECT_EQ(model.rowCount(), 7); // from line 23: the last page and its empty row
}

// Text ranges of a text type get its colour; a column whose DispCond is false is not shown.
TEST_F(ListWindowModel, TextRangesAndColumnConditions) {
    ASSERT_TRUE(CKWScriptEngine::Instance().Load());
    const KWTestWindowDefinition definition(u"TagWin");
    const int32_t window = definition.Key();
    definition.Table(u"ListViewTable", {{u"Delimiter", u"|"}});
    const int32_t columns = definition.Table(u"ColumnTable");
    definition.Row(columns, {{u"DispCond", u"$Wide == \"yes\""}});
    definition.Row(columns, {});
    definition.Row(definition.Table(u"ListTextSetTable"), {{u"StartJudgeRule", u"["}, {u"EndJudgeRule", u"]"}, {u"SetTextTypeID", u"Tag"}});
    definition.Row(definition.Table(u"FontColorTable"), {{u"SetTargetID", u"Tag"}, {u"color", u"0x0000FF"}});
    {
        CStaticListControl control(CKWStr(u"TagWin"), window);
        control.AddLine({CKWStr(u"left|a[x]b[y and more")});
        CKWListWindowModel model(control, window);
        ASSERT_EQ(model.columnCount(), 1); // the first column waits for $Wide
        EXPECT_EQ(model.data(model.index(0, 0), Qt::DisplayRole).toString(), QStringLiteral("a[x]b[y and more"));
        const QVariantList runs = model.data(model.index(0, 0), CKWListWindowModel::TextRunsRole).toList();
        ASSERT_EQ(runs.size(), 2);
        EXPECT_EQ(runs[0].toList(), (QVariantList{1, 3, 0xFF0000u}));
        EXPECT_EQ(runs[1].toList(), (QVariantList{5, 11, 0xFF0000u})); // no end text: to the end
        control.Scope().SetVar(u"$Wide", u"yes");
        model.Reload();
        EXPECT_EQ(model.columnCount(), 2);
        EXPECT_EQ(model.data(model.index(0, 0), Qt::DisplayRole).toString(), QStringLiteral("left"));
    }
    CKWScriptEngine::Instance().Unload();
}

} // namespace
