// A build started in the studio's window: make's output shows in the Build window, docked in the
// frame, with its header and summary (screenshot build-output.png).
#include "StudioWindowFixture.h"

#include "core/KWBusClient.h"
#include "frameworks/ui/ViewList.h"
#include "mainwnd/ui/MultiMainFrame.h"
#include "services/KWHostSock.h"
#include "services/KWQtText.h"
#include "support/Screenshots.h"

#include <QAbstractItemModel>
#include <QDir>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTableView>
#include <QtTest/QTest>

#include <Qsci/qsciscintilla.h>

#include <cstdlib>

namespace {

using BuildWindow = MainFrame;

TEST_F(BuildWindow, OutputShowsInTheBuildWindow) {
    const QString folder = QDir::homePath() + QStringLiteral("/blinky");
    QDir().mkpath(folder);
    QFile source(folder + QStringLiteral("/main.c"));
    ASSERT_TRUE(source.open(QIODevice::WriteOnly));
    source.write("int counter;\nint main(void) { for (;;) counter++; }\n");
    source.close();
    ASSERT_EQ(SendLineAsHost((u"KWProject /Create,/Template=Empty,Blinky,/Path=" + folder.toStdU16String() + u",/Series=KM32").c_str()), 0);
    // The folder held the source before the project: the user vouches for it.
    ASSERT_EQ(SendLineAsHost((u"KWProject /Trust," + folder.toStdU16String()).c_str()), 0);
    ASSERT_EQ(SendLineAsHost((u"KWPrjSrcFile /Add,\"" + folder.toStdU16String() + u"/main.c\"").c_str()), 0);
    ASSERT_EQ(SendLineAsHost(u"Build"), 0);
    ASSERT_EQ(SendLineAsHost(u"KWBuildFunc /Wait"), 0);
    // The test runs several rounds of posted events so the build's output rows reach the Build
    // window's table before it is read.
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
    EXPECT_TRUE(QFile::exists(folder + QStringLiteral("/build/Blinky.elf")));

    auto* dock = frontEnd.Frame()->findChild<CViewList*>(QStringLiteral("BuildWin"));
    ASSERT_NE(dock, nullptr);
    EXPECT_TRUE(dock->isVisible());
    EXPECT_EQ(dock->windowTitle(), QStringLiteral("Build"));
    const QAbstractItemModel* model = dock->Table()->model();
    QStringList rows;
    for (int row = 0; row < model->rowCount(); ++row)
        rows << model->index(row, 0).data().toString();
    // A header, a compiler line and a summary need at least this many rows; on failure every row
    // is printed.
    ASSERT_GE(rows.size(), 4) << rows.join(u'\n').toStdString();
    EXPECT_EQ(rows.front(), QStringLiteral("---------- Make Start : Blinky.mak in Blinky ----------"));
    EXPECT_TRUE(rows.join(u'\n').contains(QStringLiteral("arm-none-eabi-gcc"))) << rows.join(u'\n').toStdString();
    EXPECT_TRUE(rows.back().startsWith(QStringLiteral("---------- Build succeeded (0 errors, 0 warnings)"))) << rows.back().toStdString();
    // The fixed size gives the screenshot the same dimensions on each run.
    frontEnd.Frame()->resize(1000, 700);
    QApplication::processEvents();
    EXPECT_TRUE(frontEnd.Frame()->grab().save(ScreenshotPath(QStringLiteral("build-output.png"))));

    // A compile error: a double click on its line opens the source at that line in the editor.
    ASSERT_TRUE(source.open(QIODevice::WriteOnly));
    source.write("int counter;\nint main(void) { for (;;) counter++ }\n");
    source.close();
    ASSERT_EQ(SendLineAsHost(u"Build"), 0);
    ASSERT_EQ(SendLineAsHost(u"KWBuildFunc /Wait"), 0);
    QApplication::processEvents();
    QTableView* table = dock->Table();
    int errorRow = -1;
    // The model taken before the second build still serves the dock's table, and its rows now hold
    // the second build's output.
    for (int row = 0; row < model->rowCount(); ++row)
        if (model->index(row, 0).data().toString().startsWith(QStringLiteral("main.c:2:")))
            errorRow = row;
    ASSERT_GE(errorRow, 0);
    const QRect cell = table->visualRect(model->index(errorRow, 0));
    // The single click comes first, then the double click on the same cell centre.
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, cell.center()); // a double click's first press
    QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, cell.center());
    QApplication::processEvents();
    QMdiSubWindow* tab = frontEnd.Frame()->DocumentArea()->currentSubWindow();
    ASSERT_NE(tab, nullptr);
    auto* document = qobject_cast<QsciScintilla*>(tab->widget());
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(tab->windowTitle(), QStringLiteral("main.c"));
    int line = 0, index = 0;
    document->getCursorPosition(&line, &index);
    EXPECT_EQ(line, 1);
    // The selection starting with the line's text shows that the editor selected the reported
    // line, not only moved the cursor there.
    EXPECT_TRUE(document->selectedText().startsWith(QStringLiteral("int main(void)")));
}

} // namespace
