// Loading and numbering a generated menu of 1,023 items and three 40-button toolbars into the menu
// model, beside the tree database loading the same file alone, in the same run.
#include "support/BenchMain.h"

#include "mainwnd/KWMenuModel.h"
#include "services/KWDBAccess.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

namespace {

// Built once on first use: it loads the database library, creates the "KWX5Main" database and
// writes the generated menu file that both benchmarks read.
struct Menu {
    Menu() {
        db.LoadLibrary();
        db.CreateDatabase(u"KWX5Main");
        char pattern[] = "/tmp/kwbench-menu-XXXXXX.ini";
        // The 4 keeps ".ini" as a suffix while the six X's are replaced; the descriptor is closed
        // and the file is reopened by name for writing.
        const int fd = mkstemps(pattern, 4);
        close(fd);
        file = pattern;
        std::ofstream out(file);
        out << "<?xml version=\"1.0\"?>\n<kwdb version=\"1\" n=\"M\">\n <key n=\"MainMenu\">\n";
        // 31 popups of 33 items each give the 1,023 items; each item name joins the popup and the
        // index, e.g. Item4_12.
        for (int popup = 0; popup < 31; ++popup) {
            out << "  <key n=\"Menu\"><v n=\"name\" t=\"Popup" << popup << "\" /><v n=\"cap\" t=\"Menu\" />\n";
            for (int i = 0; i < 33; ++i)
                out << "   <key n=\"Menu\"><v n=\"name\" t=\"Item" << popup << "_" << i
                    << "\" /><v n=\"cap\" t=\"Item\" /><v n=\"cmd\" t=\"KWProbe\" /><v n=\"param\" t=\"" << i
                    << "\" /><v n=\"Phase\" t=\"Design\" /></key>\n";
            out << "  </key>\n";
        }
        out << " </key>\n <key n=\"ToolBar\">\n";
        for (int bar = 0; bar < 3; ++bar) {
            out << "  <key n=\"Bar\"><v n=\"name\" t=\"ToolBar" << bar << "\" />\n";
            for (int i = 0; i < 40; ++i)
                out << "   <key n=\"Button\"><v n=\"name\" t=\"Item" << bar << "_" << (i % 33) << "\" /></key>\n";
            out << "  </key>\n";
        }
        out << " </key>\n</kwdb>\n";
        path = CKWStr::FromUtf8(file);
    }
    ~Menu() { std::remove(file.c_str()); }

    CKWDBAccess& db = CKWDBAccess::Instance();
    std::string file;
    CKWStr path;
};

// A function-local static, so the file is written on the first call and removed by the destructor
// at exit.
Menu& TheMenu() {
    static Menu menu;
    return menu;
}

void LoadAndNumberMenu(benchmark::State& state) {
    Menu& m = TheMenu();
    for (auto _ : state) {
        CKWMenuModel::Instance().LoadMenuFile(m.path);
        benchmark::DoNotOptimize(CKWMenuModel::Instance().Number());
    }
}

// The subkeys are deleted before each load, so every pass fills an empty menu root rather than
// adding to the one before.
void LoadXMLFileAlone(benchmark::State& state) {
    Menu& m = TheMenu();
    const int32_t root = m.db.Root(KWRoot::Menu);
    for (auto _ : state) {
        m.db.DeleteAllSubKey(root);
        m.db.LoadXMLFile(root, m.path.c_str());
    }
}

BENCHMARK(LoadAndNumberMenu)->Unit(benchmark::kMillisecond);
BENCHMARK(LoadXMLFileAlone)->Unit(benchmark::kMillisecond);

const kwbench::Compare compareMenu("LoadAndNumberMenu", "LoadXMLFileAlone");

} // namespace
