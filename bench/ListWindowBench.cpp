// A static list window of 10,000 lines refreshed (cleared, filled with one KWListViewAddStr, drawn) and
// scrolled page by page to its end, beside a QStandardItemModel in a QTableView with the same rows
// refreshed and scrolled the same way, in the same run; and one page of a 1,000,000-line dynamic window.
// Offscreen: the windows are drawn into images.
#include "support/BenchMain.h"

#include "core/KWBusClient.h"
#include "core/KWUnicode.h"
#include "frameworks/DynamicListControl.h"
#include "frameworks/KWGuiDefinitions.h"
#include "frameworks/ListSocket.h"
#include "frameworks/ui/ViewList.h"
#include "host/MainSock.h"
#include "host/TimerCallbacks.h"
#include "services/KWDBAccess.h"
#include "services/KWEventLoop.h"
#include "services/KWScriptEngine.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QMainWindow>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTableView>

#include <cstdlib>
#include <memory>
#include <string>

namespace {

constexpr int kLines = 10000;

// A studio host with two list windows docked in a main window: "BenchWin" (static) and "BigWin" (a
// dynamic list of a key's 1,000,000 sub-keys).
struct Host {
    // The comma operator runs setenv before QApplication is built, so Qt starts on the offscreen
    // platform. argc and argv are initialised first because they are declared before application.
    Host() : application((setenv("QT_QPA_PLATFORM", "offscreen", 1), argc), argv) {
        db.LoadLibrary();
        db.CreateDatabase(u"KWX5Main");
        // Script engine, main sock, bus-to-event-loop link and timer callbacks, in this order,
        // before any window is defined.
        CKWScriptEngine::Instance().Load();
        host = std::make_unique<CMainSock>();
        host->Attach();
        ConnectBusToEventLoop();
        RegisterTimerCallbacks();
        const int32_t gui = db.GetKeyIdByName(kwguidef::ManifestKey(), u"GUI", true);
        Window(gui, u"BenchWin", {});
        // BigWin's lines come from this expression over the Big key, not from added strings.
        Window(gui, u"BigWin", u"$DBKeyLines(\"\\DB_CurWS\\Big\", $line, $count, $forward)");
        const int32_t big = db.GetKeyId(u"\\DB_CurWS\\Big", true);
        // Each of the 1,000,000 sub-keys is named K and holds N = its index, as "0" through
        // "999999".
        for (int i = 0; i < 1000000; ++i)
            db.SetValue(db.AddKey(big, u"K"), u"N", CKWStr(i).c_str());
        lists = std::make_unique<CListSocket>();
        lists->Attach();
        // Called after both WINDOW keys are in the manifest, so both windows are created.
        lists->CreateWindows();
        frame.resize(1000, 700);
        // The view wraps the window object owned by lists. The destructor therefore deletes both
        // views before resetting lists.
        view = new CViewList(*lists->Window(u"BenchWin"), &frame);
        frame.addDockWidget(Qt::BottomDockWidgetArea, view);
        big_ = new CViewList(*lists->Window(u"BigWin"), &frame);
        frame.addDockWidget(Qt::BottomDockWidgetArea, big_);
        frame.show();
        // Lets the frame lay out and show before anything is timed.
        QApplication::processEvents();
        for (int i = 0; i < kLines; ++i) {
            if (i > 0)
                text += u"\r\n";
            text += u"line " + Utf8ToUtf16(std::to_string(i)) + u"\tsome text of the line";
        }
        fill = u"KWListViewAddStr BenchWin," + text;
    }
    ~Host() {
        delete view;
        delete big_;
        lists.reset();
        host.reset();
        // The database is freed last, after the socks that use it are gone.
        db.FreeDatabase();
    }
    void Window(int32_t gui, const char16_t* name, const std::u16string& getLine) {
        const int32_t window = db.AddKey(gui, u"WINDOW");
        db.SetValue(window, u"NAME", name);
        const int32_t table = db.AddKey(window, u"Table");
        db.SetValue(table, u"NAME", u"ListViewTable");
        db.SetValue(table, u"Delimiter", u"\t");
        if (!getLine.empty())
            db.SetValue(table, u"GetLine", getLine.c_str());
        const int32_t columns = db.AddKey(window, u"Table");
        db.SetValue(columns, u"NAME", u"ColumnTable");
        db.AddKey(columns, u"Row");
        db.AddKey(columns, u"Row");
    }
    void Run(const std::u16string& line) { SendCommandLine(host.get(), line.c_str(), nullptr); }

    // QApplication keeps references to argc and argv, so they are members declared before it and
    // live as long as it does.
    int argc = 1;
    char name[16] = "kwbench_lists";
    char* argv[2] = {name, nullptr};
    QApplication application;
    CKWDBAccess& db = CKWDBAccess::Instance();
    std::unique_ptr<CMainSock> host;
    std::unique_ptr<CListSocket> lists;
    QMainWindow frame;
    CViewList* view = nullptr;
    CViewList* big_ = nullptr;
    std::u16string text, fill;
};

Host& TheHost() {
    static Host host;
    return host;
}

void ListWindowRefreshAndScroll(benchmark::State& state) {
    Host& h = TheHost();
    CListViewControl& window = *h.lists->Window(u"BenchWin");
    for (auto _ : state) {
        h.Run(u"KWListViewClearLine BenchWin");
        h.Run(h.fill);
        h.view->Reload();
        h.view->grab();
        // Pages until the last line is visible. With 10,000 lines and 30 visible, the top steps 0,
        // 30, 60 and so on until top + 30 reaches 10,000, with one grab per page.
        while (window.Top() + window.VisibleLines() < window.LineCount()) {
            h.view->ScrollBar()->setValue(window.Top() + window.VisibleLines());
            h.view->grab();
        }
    }
}

void StandardItemModelRefreshAndScroll(benchmark::State& state) {
    Host& h = TheHost();
    QStandardItemModel model;
    QTableView table;
    table.setModel(&model);
    // Same size as the list view, so both show the same number of rows per page.
    table.resize(h.view->size());
    table.show();
    QApplication::processEvents();
    const QStringList lines = QString::fromStdU16String(h.text).split(QStringLiteral("\r\n"));
    for (auto _ : state) {
        // Drops every row from the last iteration. The model owns the new items appended below.
        model.clear();
        for (const QString& line : lines) {
            const QStringList columns = line.split(u'\t');
            // value() yields an empty string when a line lacks a tab, so a short line still makes
            // two items.
            model.appendRow({new QStandardItem(columns.value(0)), new QStandardItem(columns.value(1))});
        }
        table.grab();
        QScrollBar* bar = table.verticalScrollBar();
        // Scrolls by Qt's own page step until the bar reaches its maximum, the Qt counterpart of
        // the loop above.
        while (bar->value() < bar->maximum()) {
            bar->setValue(bar->value() + bar->pageStep());
            table.grab();
        }
    }
}

void MillionLinePage(benchmark::State& state) {
    Host& h = TheHost();
    auto& window = dynamic_cast<CDynamicListControl&>(*h.lists->Window(u"BigWin"));
    int32_t position = 0;
    for (auto _ : state) {
        // Jumps across the list with a large stride, kept below the last full page. With 30
        // visible lines the modulus is 999,970, giving tops 499,979, then 999,958, then 499,967.
        position = (position + 499979) % (1000000 - window.VisibleLines());
        window.SetTopLine(CKWStr(position), position);
        h.big_->Reload();
        h.big_->grab();
    }
}

BENCHMARK(ListWindowRefreshAndScroll)->Unit(benchmark::kMillisecond);
BENCHMARK(StandardItemModelRefreshAndScroll)->Unit(benchmark::kMillisecond);
// One page per iteration, so it is reported in microseconds.
BENCHMARK(MillionLinePage)->Unit(benchmark::kMicrosecond);

// Only the refresh has a Qt counterpart. MillionLinePage stands alone.
const kwbench::Compare compareRefresh("ListWindowRefreshAndScroll", "StandardItemModelRefreshAndScroll");

} // namespace
