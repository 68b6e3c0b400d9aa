// The rows a list window's view reads: one page from the controller's top, columns split at the
// window's Delimiter (the last column takes the rest), colours of the line type as 0xRRGGBB.
#include "support/HostFixture.h"

#include "frameworks/KWGuiDefinitions.h"
#include "frameworks/ListWindowModel.h"
#include "frameworks/StaticListControl.h"

namespace {

class ListWindowModel : public HostFixture {};

TEST_F(ListWindowModel, RowsAreThePageShownInColumnsWithTheirColours) {
    const int32_t window = db.AddKey(db.GetKeyIdByName(kwguidef::ManifestKey(), u"GUI", true), u"WINDOW");
    db.SetValue(window, u"NAME", u"OutWin");
    const int32_t view = db.AddKey(window, u"Table");
    db.SetValue(view, u"NAME", u"ListViewTable");
    db.SetValue(view, u"Delimiter", u"|");
    const int32_t columns = db.AddKey(window, u"Table");
    db.SetValue(columns, u"NAME", u"ColumnTable");
    db.SetValue(db.AddKey(columns, u"Row"), u"CaptionID", u"Cancel");
    db.SetValue(db.AddKey(columns, u"Row"), u"CaptionID", u"Text");
    const int32_t fonts = db.AddKey(window, u"Table");
    db.SetValue(fonts, u"NAME", u"FontColorTable");
    const int32_t error = db.AddKey(fonts, u"Row");
    db.SetValue(error, u"SetTargetID", u"Err");
    db.SetValue(error, u"color", u"0x0000FF");
    db.SetValue(error, u"background", u"junk");

    CStaticListControl control(CKWStr(u"OutWin"), window);
    for (int i = 0; i < 30; ++i)
        control.AddLine({CKWStr(u"a" + std::u16string(CKWStr(i).View()) + u"|b|c"), CKWStr(i == 10 ? u"Err" : u"")});
    control.SetVisibleLines(8);
    control.ScrollBy(10);
    CKWListWindowModel model(control, window);
    ASSERT_EQ(model.rowCount(), 8);
    ASSERT_EQ(model.columnCount(), 2);
    EXPECT_EQ(model.headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Cancel"));
    EXPECT_EQ(model.data(model.index(0, 0), Qt::DisplayRole).toString(), QStringLiteral("a10"));
    EXPECT_EQ(model.data(model.index(0, 1), Qt::DisplayRole).toString(), QStringLiteral("b|c"));
    EXPECT_EQ(model.data(model.index(0, 0), CKWListWindowModel::TextColourRole).toUInt(), 0xFF0000u);
    EXPECT_FALSE(model.data(model.index(0, 0), CKWListWindowModel::BackgroundColourRole).isValid());
    EXPECT_FALSE(model.data(model.index(1, 0), CKWListWindowModel::TextColourRole).isValid());
    control.ScrollBy(100);
    model.Reload();
    EXPECT_EQ(model.rowCount(), 7); // from line 23: the last page and its empty row
}

} // namespace
