// A Design, Debug, Design round of phase changes in an offscreen frame of 20 docked panes and 4
// toolbars (each change records the phase left and restores the one entered), beside QMainWindow's
// saveState plus restoreState alone for the same frame; and 10,000 KWStatusBar /ShowProgressBar
// commands beside 10,000 QProgressBar::setValue calls, in the same run.
#include "support/BenchMain.h"

#include "core/KWBusClient.h"
#include "host/MainSock.h"
#include "host/TimerCallbacks.h"
#include "mainwnd/KWPerspectives.h"
#include "mainwnd/KWStatusBar.h"
#include "mainwnd/ui/FrameLayoutAdapter.h"
#include "mainwnd/ui/StatusBarView.h"
#include "services/KWDBAccess.h"
#include "services/KWEventLoop.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDockWidget>
#include <QLabel>
#include <QMainWindow>
#include <QProgressBar>
#include <QToolBar>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

struct Host {
    Host()
        : application((setenv("QT_QPA_PLATFORM", "offscreen", 1), setenv("XDG_CONFIG_HOME", Scratch().c_str(), 1), argc), argv),
          adapter(&frame) {
        db.LoadLibrary();
        db.CreateDatabase(u"KWX5Main");
        host = std::make_unique<CMainSock>();
        host->Attach();
        ConnectBusToEventLoop();
        RegisterTimerCallbacks();
        db.SetValue(db.Root(KWRoot::App), u"PhaseList", u"Design,Debug");
        db.SetValue(db.Root(KWRoot::App), u"CurPhase", u"Design");
        db.SetValue(db.GetKeyId(u"\\DB_Customize\\Customize\\General", true), u"SaveDebugPosition", u"1");
        for (int i = 0; i < 4; ++i) {
            QToolBar* bar = frame.addToolBar(QStringLiteral("Bar%1").arg(i));
            bar->setObjectName(QStringLiteral("Bar%1").arg(i));
            bar->addAction(QStringLiteral("Action"));
        }
        for (int i = 0; i < 20; ++i) {
            auto* dock = new QDockWidget(QStringLiteral("Pane %1").arg(i), &frame);
            dock->setObjectName(QStringLiteral("Pane%1").arg(i));
            dock->setWidget(new QLabel(QStringLiteral("pane")));
            frame.addDockWidget(i % 2 == 0 ? Qt::BottomDockWidgetArea : Qt::RightDockWidgetArea, dock);
        }
        statusBar = new CStatusBarView(&frame);
        frame.setStatusBar(statusBar);
        CKWStatusBar::Instance().Configure({{CKWStr(u"StatusBar"), CKWStr(u"msg,0")}, {CKWStr(u"StatusBar"), CKWStr(u"progress,200")}});
        frame.resize(1200, 800);
        frame.show();
        QApplication::processEvents();
        CKWPerspectives& perspectives = CKWPerspectives::Instance();
        perspectives.SetFrame(&adapter);
        perspectives.SetToolBarShow([this](const CKWStr& name, bool shown) {
            if (QToolBar* bar = frame.findChild<QToolBar*>(QString::fromStdU16String(name.Text())))
                bar->setVisible(shown);
        });
        perspectives.SetPostDelayedToolBarShow([] { CKWPerspectives::Instance().DelayedToolBarShow(); });
    }
    ~Host() {
        CKWPerspectives::Instance().SetFrame(nullptr);
        CKWPerspectives::Instance().SetToolBarShow(nullptr);
        CKWPerspectives::Instance().SetPostDelayedToolBarShow(nullptr);
        host.reset();
        db.FreeDatabase();
        std::filesystem::remove_all(Scratch());
    }
    static const std::string& Scratch() {
        static const std::string folder = [] {
            std::string pattern = "/tmp/kwbench-perspective-XXXXXX";
            return std::string(mkdtemp(pattern.data()));
        }();
        return folder;
    }
    void Run(const char16_t* line) { SendCommandLine(host.get(), line, nullptr); }

    int argc = 1;
    char name[20] = "kwbench_perspective";
    char* argv[2] = {name, nullptr};
    QApplication application;
    CKWDBAccess& db = CKWDBAccess::Instance();
    std::unique_ptr<CMainSock> host;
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
    h.Run(u"KWWinPerspective /ChangePhase,Debug");
    h.Run(u"KWWinPerspective /ChangePhase,Design");
    for (auto _ : state) {
        h.Run(u"KWWinPerspective /ChangePhase,Debug");
        h.Run(u"KWWinPerspective /ChangePhase,Design");
        QApplication::processEvents();
    }
}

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
            const std::u16string line = u"KWStatusBar /ShowProgressBar,/Pos=" + std::u16string(CKWStr(i % 101).View()) + u",progress";
            h.Run(line.c_str());
        }
        QApplication::processEvents();
    }
}

void ProgressBarAlone(benchmark::State& state) {
    Host& h = TheHost();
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
