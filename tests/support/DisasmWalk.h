// The disassembly window's way through a program, asked of the target component on the bus as the
// window asks it (a page is 40 rows; a page down fetches 41 rows forward from the page's last row, a
// page up fetches the 41 rows ending at the top row into the scratch key and then the page from the
// new top, a jump fetches a page at an address), and the walk through the large program whose GDB
// requests the tests count and whose time the benchmarks measure.
#pragma once

#include "LargeProgram.h"

#include "services/KWDBAccess.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace disasmwalk {

inline constexpr int kPageRows = 40;

struct Row {
    std::u16string type, index, subIndex;

    // How KWGetDisasm_DB names this row: "<address>/<type>[#<sub>]".
    std::u16string Name() const { return index + u"/" + type + (subIndex.empty() ? u"" : u"#" + subIndex); }
    uint32_t Address() const { return uint32_t(std::stoul(std::string(index.begin(), index.end()), nullptr, 16)); }
};

inline std::u16string Hex(uint32_t address) {
    char text[12];
    std::snprintf(text, sizeof text, "%08X", address);
    return std::u16string(text, text + 8);
}

class CWalk {
public:
    // Sends a command line; its return code, its result text in answer.
    using Send = std::function<int32_t(const std::u16string& line, std::u16string& answer)>;

    explicit CWalk(Send send) : m_send(std::move(send)) {}

    // The page at an address: its first row there.
    bool Jump(uint32_t address) { return Fetch(Hex(address) + u"," + Number(kPageRows), &Window, kPageRows); }
    // pages times the page after the shown one.
    bool PagesDown(int pages) {
        for (int i = 0; i < pages; ++i)
            if (!Fetch(Last().Name() + u"," + Number(kPageRows + 1), &Window, kPageRows + 1))
                return false;
        return true;
    }
    // pages times the page before the shown one.
    bool PagesUp(int pages) {
        for (int i = 0; i < pages; ++i) {
            if (!Fetch(page.front().Name() + u"," + Number(kPageRows + 1) + u",/prev,/KEYID", &Scratch, kPageRows + 1))
                return false;
            if (!Fetch(page.front().Name() + u"," + Number(kPageRows + 1), &Window, kPageRows + 1))
                return false;
        }
        return true;
    }

    std::vector<Row> page;    // the rows of the last fetch
    long rowsAsked = 0;       // the rows of every fetch so far
    std::u16string failure;   // why the walk stopped, when it did

private:
    static std::u16string Number(long value) {
        const std::string text = std::to_string(value);
        return std::u16string(text.begin(), text.end());
    }
    // The last row on screen: a fetch takes one row more than a page, for the row cut at the bottom.
    const Row& Last() const { return page[std::min(page.size(), std::size_t(kPageRows)) - 1]; }
    // The LineInfo keys the rows go to: the window's in the current project's view, the scratch key of
    // the backward fetch.
    static int32_t Window() {
        CKWDBAccess& db = CKWDBAccess::Instance();
        const int32_t view = db.ProjectTop(u"GetCurrentDBViewTop", 0);
        return db.GetKeyIdByName(db.GetKeyIdByName(view != 0 ? view : db.Root(KWRoot::View), u"DisasmWin"), u"LineInfo");
    }
    static int32_t Scratch() { return CKWDBAccess::Instance().GetKeyId(u"\\DB_View\\TempAsm\\LineInfo"); }

    // Sends KWGetDisasm_DB with arguments and reads the rows from the key; false, with the reason in
    // failure, when refused or fewer rows come than asked (the walk never reaches either end).
    bool Fetch(const std::u16string& arguments, int32_t (*key)(), int count) {
        std::u16string answer;
        const std::u16string line = u"KWGetDisasm_DB " + arguments;
        rowsAsked += count;
        if (const int32_t code = m_send(line, answer); code != 0) {
            failure = line + u": (" + Number(code) + u") " + answer;
            return false;
        }
        CKWDBAccess& db = CKWDBAccess::Instance();
        const int32_t info = key();
        std::vector<Row> rows;
        for (int32_t i = 0, values = db.GetValueCount(info); i < values; ++i) {
            const std::u16string name = db.GetValueNameByIndex(info, i).Text();
            if (name == u"Type")
                rows.push_back({db.GetStrByIndex(info, i).Text(), {}, {}});
            else if (!rows.empty() && name == u"Index")
                rows.back().index = db.GetStrByIndex(info, i).Text();
            else if (!rows.empty() && name == u"SubIndex")
                rows.back().subIndex = db.GetStrByIndex(info, i).Text();
        }
        if (int(rows.size()) != count) {
            failure = line + u": " + Number(long(rows.size())) + u" rows";
            return false;
        }
        page = std::move(rows);
        return true;
    }

    Send m_send;
};

// The walk the tests count and the benchmarks time, over largeprogram's code: 200 pages down from
// its start, ten jumps spread over it (the last one to its middle), then 50 pages up.
enum class Phase { Down, Jumps, Up };
inline constexpr int kPagesDown = 200;
inline constexpr int kPagesUp = 50;
inline constexpr int kJumpFunctions[] = {3800, 200, 3000, 1000, 600, 3400, 1400, 2600, 1800, 2200};

// Walks it, calling after at the end of each phase; false, with the reason in walk.failure, when a
// fetch failed.
inline bool WalkThrough(CWalk& walk, const std::map<std::string, uint32_t>& functions,
                        const std::function<void(Phase)>& after = [](Phase) {}) {
    if (!walk.Jump(largeprogram::LowestAddress(functions)) || !walk.PagesDown(kPagesDown - 1))
        return false;
    after(Phase::Down);
    for (const int function : kJumpFunctions) {
        const auto found = functions.find(largeprogram::FunctionName(function));
        if (found == functions.end()) {
            walk.failure = u"no function to jump to";
            return false;
        }
        if (!walk.Jump(found->second))
            return false;
    }
    after(Phase::Jumps);
    if (!walk.PagesUp(kPagesUp))
        return false;
    after(Phase::Up);
    return true;
}

} // namespace disasmwalk
