// The shortcut table through the bus: 2,000 records registered with one /AddList, 1,000 /ChangeWin
// each checked for conflicts against them, and /Import of a 2,000-line file; beside the same look-ups
// and assignments in std::unordered_map and beside reading and splitting the same file, same run.
#include "support/BenchHost.h"
#include "support/BenchMain.h"

#include "core/KWBusClient.h"
#include "core/KWFile.h"
#include "core/KWSettingsFile.h"
#include "core/KWText.h"
#include "mainwnd/KWShortcutTable.h"
#include "project/KWTextDecode.h"

#include <benchmark/benchmark.h>

#include <span>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

// 20 windows of 100 commands each make the 2,000 records; the 1,000 changes touch half of them.
constexpr int kWindows = 20;
constexpr int kCommandsPerWindow = 100; // 2,000 records
constexpr int kChanges = 1000;

// Widens each char of the decimal text, which holds only ASCII digits.
std::u16string Number(int n) {
    const std::string text = std::to_string(n);
    return std::u16string(text.begin(), text.end());
}
std::u16string Window(int w) { return u"Win" + Number(w); }
std::u16string Menu(int c) { return u"Command" + Number(c); }
// Distinct shortcut texts: the table compares them as written.
std::u16string Shortcut(int w, int c, int round) { return u"Ctrl+K" + Number(w * kCommandsPerWindow + c) + u"_" + Number(round); }

struct Host : kwbench::BenchHost {
    Host() : BenchHost("/tmp/kwbench-shortcuts-XXXXXX") {
        addList = u"/AddList,";
        for (int w = 0; w < kWindows; ++w)
            for (int c = 0; c < kCommandsPerWindow; ++c)
                addList += Window(w) + u",Window," + Menu(c) + u",Command," + Shortcut(w, c, 0) + u"\n";
        // A header line, then one line per record in window, command, shortcut order, with round-1
        // shortcuts.
        std::u16string file = u"winname,menuname,shortcut\n";
        for (int w = 0; w < kWindows; ++w)
            for (int c = 0; c < kCommandsPerWindow; ++c)
                file += Window(w) + u"," + Menu(c) + u"," + Shortcut(w, c, 1) + u"\n";
        importFile = folder + "/keys.txt";
        WriteSettingsFile(importFile, file);
    }
    // The table is emptied first, so repeated calls don't add to the records of earlier ones, and
    // all 2,000 records go in one request.
    void Register() {
        CKWShortcutTable::Instance().Clear();
        Send(host.get(), u"KWShortcut", addList.c_str());
    }
    std::u16string addList;
    std::string importFile;
};

Host& TheHost() {
    static Host host;
    return host;
}

void AddList2000(benchmark::State& state) {
    Host& h = TheHost();
    for (auto _ : state)
        h.Register();
    // Items are records, so the rate compares per record with MapInsert2000.
    state.SetItemsProcessed(state.iterations() * kWindows * kCommandsPerWindow);
}

void MapInsert2000(benchmark::State& state) {
    for (auto _ : state) {
        // A new map each pass; each key is the lowered window and command joined by a newline,
        // which neither name contains.
        std::unordered_map<std::u16string, std::u16string> table;
        for (int w = 0; w < kWindows; ++w)
            for (int c = 0; c < kCommandsPerWindow; ++c)
                table[ToLowerAscii(Window(w)) + u"\n" + ToLowerAscii(Menu(c))] = Shortcut(w, c, 0);
        benchmark::DoNotOptimize(table);
    }
    state.SetItemsProcessed(state.iterations() * kWindows * kCommandsPerWindow);
}

void ChangeWin1000(benchmark::State& state) {
    Host& h = TheHost();
    // Registered once, outside the timing; later passes send the same changes that earlier passes
    // already made.
    h.Register();
    std::vector<std::u16string> lines;
    for (int i = 0; i < kChanges; ++i)
        lines.push_back(u"/ChangeWin," + Window(i % kWindows) + u"," + Menu(i / kWindows) + u"," + Shortcut(i % kWindows, i / kWindows, 2));
    for (auto _ : state)
        for (const std::u16string& line : lines)
            Send(h.host.get(), u"KWShortcut", line.c_str());
    state.SetItemsProcessed(state.iterations() * kChanges);
}

// The same changes in maps: the record by window and name, the conflict by window and shortcut.
void MapChange1000(benchmark::State& state) {
    std::unordered_map<std::u16string, std::u16string> byName;
    std::unordered_map<std::u16string, std::u16string> byShortcut;
    // Both maps are filled, untimed, with the same round-0 records that AddList registers.
    for (int w = 0; w < kWindows; ++w)
        for (int c = 0; c < kCommandsPerWindow; ++c) {
            byName[ToLowerAscii(Window(w)) + u"\n" + ToLowerAscii(Menu(c))] = Shortcut(w, c, 0);
            byShortcut[ToLowerAscii(Window(w)) + u"\n" + ToLowerAscii(Shortcut(w, c, 0))] = Menu(c);
        }
    for (auto _ : state)
        for (int i = 0; i < kChanges; ++i) {
            const std::u16string window = ToLowerAscii(Window(i % kWindows));
            const std::u16string shortcut = Shortcut(i % kWindows, i / kWindows, 2);
            // byShortcut holds only round-0 shortcuts and is never updated, so every round-2
            // look-up misses and each of the 1,000 changes is assigned.
            if (byShortcut.find(window + u"\n" + ToLowerAscii(shortcut)) == byShortcut.end())
                byName[window + u"\n" + ToLowerAscii(Menu(i / kWindows))] = shortcut;
        }
    state.SetItemsProcessed(state.iterations() * kChanges);
}

void Import2000(benchmark::State& state) {
    Host& h = TheHost();
    // Registered once, untimed; each pass imports the same file over it.
    h.Register();
    // The path is widened byte by byte, as Number widens digits.
    const std::u16string line = u"/Import," + std::u16string(h.importFile.begin(), h.importFile.end());
    for (auto _ : state)
        Send(h.host.get(), u"KWShortcut", line.c_str());
    state.SetItemsProcessed(state.iterations() * kWindows * kCommandsPerWindow);
}

void ReadAndSplit2000(benchmark::State& state) {
    Host& h = TheHost();
    for (auto _ : state) {
        std::string bytes;
        ReadWholeFile(h.importFile, bytes);
        const std::u16string text = DecodeText(std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), 65001);
        std::vector<std::vector<std::u16string_view>> fields;
        // Every line, the header included, becomes a row of views into text, which lives to the
        // end of the pass.
        ForEachLine(std::u16string_view(text), [&](std::u16string_view line) {
            std::vector<std::u16string_view>& parts = fields.emplace_back();
            // Each comma ends a field and is dropped with it; the text after the last comma is
            // pushed below, e.g. "Win3,Command7,Ctrl+K307_1" gives three fields.
            for (std::size_t comma; (comma = line.find(u',')) != std::u16string_view::npos; line.remove_prefix(comma + 1))
                parts.push_back(line.substr(0, comma));
            parts.push_back(line);
        });
        benchmark::DoNotOptimize(fields);
    }
    state.SetItemsProcessed(state.iterations() * kWindows * kCommandsPerWindow);
}

BENCHMARK(AddList2000)->Unit(benchmark::kMillisecond);
BENCHMARK(MapInsert2000)->Unit(benchmark::kMillisecond);
BENCHMARK(ChangeWin1000)->Unit(benchmark::kMillisecond);
BENCHMARK(MapChange1000)->Unit(benchmark::kMillisecond);
BENCHMARK(Import2000)->Unit(benchmark::kMillisecond);
BENCHMARK(ReadAndSplit2000)->Unit(benchmark::kMillisecond);

// Each pair names a bus benchmark and its bare baseline, as registered above.
const kwbench::Compare compareRegister("AddList2000", "MapInsert2000");
const kwbench::Compare compareChanges("ChangeWin1000", "MapChange1000");
const kwbench::Compare compareImport("Import2000", "ReadAndSplit2000");

} // namespace
