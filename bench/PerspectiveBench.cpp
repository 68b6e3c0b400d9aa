// A Design, Debug, Design round of phase changes in an offscreen frame of 20 docked panes and 4
// toolbars (each change records the phase left and restores the one entered), beside QMainWindow's
// saveState plus restoreState alone for the same frame; and 10,000 KWStatusBar /ShowProgressBar
// commands beside 10,000 QProgressBar::setValue calls, in the same run.
#include "support/BenchHost.h"
#include "support/BenchMain.h"

#include "mainwnd/KWPerspectives.h"
#include "mainwnd/KWStatusBar.h"
#include "mainwnd/ui/FrameLayoutAdapter.h"
#include "mainwnd/ui/StatusBarView.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDockWidget>
#include <QLabel>
#include <QMainWindow>
#include <QProgressBar>
#include <QToolBar>

#include <cstdlib>
#include <string>

namespace {

// Drawn offscreen; the registry of the perspectives' pane lists in the host's own folder.
std::string Offscreen(std::string pattern) {
    // This runs as the base class's argument, so the variable is set before BasicBenchHost's
    // constructor runs; the pattern passes through unchanged.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    return pattern;
}

struct Host : kwbench::BasicBenchHost<QApplication> {
    Host() : BasicBenchHost(Offscreen("/tmp/kwbench-perspective-XXXXXX")), adapter(&frame) {
        // Set in the body, after the base has filled in folder.
        setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
        db.SetValue(db.Root(KWRoot::App), u"PhaseList", u"Design,Debug");
        db.SetValue(db.Root(KWRoot::App), u"CurPhase", u"Design");
        db.SetValue(db.GetKeyId(u"\\DB_Customize\\Customize\\General", true), u"SaveDebugPosition", u"1");
        for (int i = 0; i < 4; ++i) {
            // Object names matter here: QMainWindow::saveState and restoreState match toolbars and
            // docks by objectName, and the toolbar-show callback below finds bars by it.
            QToolBar* bar = frame.addToolBar(QStringLiteral("Bar%1").arg(i));
            bar->setObjectName(QStringLiteral("Bar%1").arg(i));
            bar->addAction(QStringLiteral("Action"));
        }
        for (int i = 0; i < 20; ++i) {
            auto* dock = new QDockWidget(QStringLiteral("Pane %1").arg(i), &frame);
            dock->setObjectName(QStringLiteral("Pane%1").arg(i));
            dock->setWidget(new QLabel(QStringLiteral("pane")));
            // Even panes go to the bottom area and odd ones to the right, ten in each.
            frame.addDockWidget(i % 2 == 0 ? Qt::BottomDockWidgetArea : Qt::RightDockWidgetArea, dock);
        }
        statusBar = new CStatusBarView(&frame);
        frame.setStatusBar(statusBar);
        // The item named "progress" is the one that ProgressBarCommands addresses at the end of
        // each line.
        CKWStatusBar::Instance().Configure({{CKWStr(u"StatusBar"), CKWStr(u"msg,0")}, {CKWStr(u"StatusBar"), CKWStr(u"progress,200")}});
        frame.resize(1200, 800);
        // Shown and given one pass of events, so the frame is laid out before the first state is
        // saved.
        frame.show();
        QApplication::processEvents();
        CKWPerspectives& perspectives = CKWPerspectives::Instance();
        perspectives.SetFrame(&adapter);
        // A name that matches no toolbar in the frame is ignored.
        perspectives.SetToolBarShow([this](const CKWStr& name, bool shown) {
            if (QToolBar* bar = frame.findChild<QToolBar*>(QString::fromStdU16String(name.Text())))
                bar->setVisible(shown);
        });
        // The callback runs DelayedToolBarShow at once rather than deferring it, so that work
        // falls inside the timed change.
        perspectives.SetPostDelayedToolBarShow([] { CKWPerspectives::Instance().DelayedToolBarShow(); });
    }
    // The singleton outlives the host, so its hooks to the adapter and to this frame are cleared
    // before they are destroyed.
    ~Host() {
        CKWPerspectives::Instance().SetFrame(nullptr);
        CKWPerspectives::Instance().SetToolBarShow(nullptr);
        CKWPerspectives::Instance().SetPostDelayedToolBarShow(nullptr);
    }

    // frame is declared before adapter, so it is built first for adapter(&frame) and destroyed
    // after it; the status bar view is parented to frame.
    QMainWindow frame;
    CFrameLayoutAdapter adapter;
    CStatusBarView* statusBar = nullptr;
};

Host& TheHost() {
    static Host host;
    return host;
}

void PhaseRound(benchmark::State& state) {
    Host& h = TheHost();
    // An untimed round comes first, so by the first timed change each phase has already been left
    // once and recorded.
    h.Run(u"KWWinPerspective /ChangePhase,Debug");
    h.Run(u"KWWinPerspective /ChangePhase,Design");
    for (auto _ : state) {
        h.Run(u"KWWinPerspective /ChangePhase,Debug");
        h.Run(u"KWWinPerspective /ChangePhase,Design");
        QApplication::processEvents();
    }
}

// Two save-and-restore pairs per pass, one for each phase change in a PhaseRound round, using the
// adapter's own state version.
void SaveAndRestoreStateAlone(benchmark::State& state) {
    Host& h = TheHost();
    for (auto _ : state) {
        for (int change = 0; change < 2; ++change) {
            const QByteArray saved = h.frame.saveState(CFrameLayoutAdapter::kStateVersion);
            h.frame.restoreState(saved, CFrameLayoutAdapter::kStateVersion);
        }
        QApplication::processEvents();
    }
}

void ProgressBarCommands(benchmark::State& state) {
    Host& h = TheHost();
    for (auto _ : state) {
        for (int i = 0; i < 10000; ++i) {
            // i % 101 runs positions 0 to 100; the line is built inside the timed loop, a cost the
            // bare setValue loop does not have.
            const std::u16string line = u"KWStatusBar /ShowProgressBar,/Pos=" + std::u16string(CKWStr(i % 101).View()) + u",progress";
            h.Run(line);
        }
        QApplication::processEvents();
    }
}

void ProgressBarAlone(benchmark::State& state) {
    Host& h = TheHost();
    // Parented to the status bar view but not added to it; the range 0 to 100 matches the
    // positions sent.
    QProgressBar bar(h.statusBar);
    bar.setRange(0, 100);
    bar.show();
    for (auto _ : state) {
        for (int i = 0; i < 10000; ++i)
            bar.setValue(i % 101);
        QApplication::processEvents();
    }
}

BENCHMARK(PhaseRound)->Unit(benchmark::kMillisecond);
BENCHMARK(SaveAndRestoreStateAlone)->Unit(benchmark::kMillisecond);
BENCHMARK(ProgressBarCommands)->Unit(benchmark::kMillisecond);
BENCHMARK(ProgressBarAlone)->Unit(benchmark::kMillisecond);

const kwbench::Compare comparePhases("PhaseRound", "SaveAndRestoreStateAlone");
const kwbench::Compare compareProgress("ProgressBarCommands", "ProgressBarAlone");

} // namespace
