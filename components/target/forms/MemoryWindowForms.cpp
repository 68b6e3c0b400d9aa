// The memory windows' commands and the command window's dumps. A window sets its display mode and
// fetches rows, which go to its LineInfo key for the list window to show (MemoryRows.h has their
// form); the RAM monitor does the same over its area, with a cache of one read and the marks of changed
// cells. The dumps answer the same rows as text, one a line. A refusal answers -10 with the translated
// reason and changes nothing.
#include "components/target/forms/FormKit.h"
#include "components/target/forms/TargetForms.h"

#include "components/target/expressions/KWCalc.h"
#include "components/target/memory/MemorySpan.h"
#include "components/target/memory/MemoryWindowModes.h"
#include "components/target/memory/RamMonitor.h"
#include "components/target/session/TargetAccess.h"
#include "components/target/session/TargetSession.h"
#include "components/target/watch/VarObjects.h"

#include "core/KWReturnCodes.h"
#include "core/KWText.h"
#include "core/KWWholeNumbers.h"
#include "services/KWDBAccess.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

using namespace kwtarget;
using namespace kwforms;

namespace {

constexpr uint64_t kMaxRows = 4096;
constexpr uint64_t kDumpRows = 8;

struct KWRowRequest {
    std::vector<std::u16string> words; // the arguments, "/Win=" taken out
    std::u16string window;
};

// The arguments (FormKit's), "/Win=<window>" taken out as the window (fallback without one).
KWRowRequest Request(const char16_t* text, const char16_t* fallback) {
    KWRowRequest request{{}, fallback};
    for (std::u16string& word : Arguments(text)) {
        if (word.size() > 5 && SameTextNoCase(std::u16string_view(word).substr(0, 5), u"/Win="))
            request.window = word.substr(5);
        else
            request.words.push_back(std::move(word));
    }
    if (request.words.size() == 1 && request.words.front().empty())
        request.words.clear();
    return request;
}

// The memory window named by a "/Win=" word, as the windows are named: "MemWin" or "MemWin2" to
// "MemWin8", in any case; nothing for any other name, which would reach another window's keys.
std::optional<std::u16string> MemoryWindowNamed(std::u16string_view name) {
    const std::u16string_view base = kMemoryWindow;
    if (name.size() < base.size() || !SameTextNoCase(name.substr(0, base.size()), base))
        return std::nullopt;
    const std::u16string_view number = name.substr(base.size());
    if (number.empty())
        return std::u16string(base);
    if (number.size() == 1 && number[0] >= u'2' && number[0] <= u'8')
        return std::u16string(base) + number[0];
    return std::nullopt;
}

// An address as rows are indexed: hexadecimal, "0x" allowed, below 2^32.
std::optional<uint64_t> RowAddress(std::u16string_view text) { return WholeDigits(WithoutHexPrefix(text), 16, 8); }

// A count of rows, 1 to 4096, in decimal.
std::optional<uint64_t> RowCountOf(std::u16string_view text) {
    const std::optional<uint64_t> value = WholeDigits(text, 10, 4);
    return value && *value >= 1 && *value <= kMaxRows ? value : std::nullopt;
}

KWMemorySpan SpanOf(const std::vector<KWDumpRow>& rows, bool ramMonitor) {
    const uint64_t start = rows.front().start;
    const uint64_t count = uint64_t(rows.back().start) + rows.back().length - start;
    return ramMonitor ? CRamMonitor::Instance().Read(start, count) : ReadSpan(start, count);
}

void WriteRows(int32_t info, const KWDumpMode& mode, const std::vector<KWDumpRow>& rows, const KWMemorySpan& span, uint64_t total,
               const KWMemorySpan* reference) {
    const CKWDBAccess& db = KWDatabase();
    for (const KWDumpRow& row : rows) {
        db.AddValue(info, u"Type", u"Mem");
        db.AddValue(info, u"status", u"");
        db.AddValue(info, u"Index", HexWord(row.start).c_str());
        db.AddValue(info, u"SubIndex", u"");
        db.AddValue(info, u"Content", RowContent(mode, row.start, row.length, span).c_str());
        // One a row, empty when none: the n-th belongs to the n-th row.
        if (reference != nullptr)
            db.AddValue(info, u"Marks", ChangedRanges(mode, row.start, row.length, span, *reference).c_str());
    }
    db.SetInt(info, u"Count", int32_t(rows.size()));
    db.SetValue(info, u"Total", Utf8ToUtf16(std::to_string(total)).c_str());
}

// "<mode>[,/Win=<window>]"
int32_t SetMode(const KWRowRequest& request, CKWStr& result) {
    std::u16string error;
    const std::optional<KWDumpMode> mode = ParseDumpMode(request.words, error);
    if (!mode)
        return Refuse(result, error);
    CMemoryWindowModes::Instance().SetMode(request.window, *mode);
    return kKWDone;
}

// "<line>,<count>[,/prev][,/Win=<window>]": the rows to the window's LineInfo, emptied first; a
// refused request leaves what the window shows as it was.
int32_t GetRows(const KWRowRequest& request, CKWStr& result, bool ramMonitor) {
    if (request.words.size() < 2)
        return Refuse(result, CalcMessage(u"Mem_Missing_Argument"));
    const std::optional<uint64_t> line = RowAddress(request.words[0]);
    if (!line)
        return Refuse(result, CalcMessage(u"MemRows_Bad_Address", request.words[0]));
    const std::optional<uint64_t> count = RowCountOf(request.words[1]);
    if (!count)
        return Refuse(result, CalcMessage(u"MemRows_Bad_Count", request.words[1]));
    const std::u16string_view direction = request.words.size() > 2 ? std::u16string_view(request.words[2]) : std::u16string_view();
    if (request.words.size() > 3 || (!direction.empty() && !SameTextNoCase(direction, u"/prev")))
        return Refuse(result, CalcMessage(u"MemRows_Bad_Option", request.words.size() > 3 ? request.words[3] : direction));
    if (!CTargetSession::Instance().Connected())
        return Refuse(result, CalcMessage(u"Target_Not_Connected"));

    const KWDumpMode mode = CMemoryWindowModes::Instance().Mode(request.window);
    const KWRowArea area = ramMonitor ? CRamMonitor::Instance().Area() : KWRowArea{};
    const std::vector<KWDumpRow> rows = RowsAround(mode, area, *line, *count, !direction.empty());
    const KWMemorySpan span = SpanOf(rows, ramMonitor);
    const KWMemorySpan* reference = ramMonitor && mode.marks ? &CRamMonitor::Instance().Reference() : nullptr;
    WriteRows(EmptiedLineInfo(request.window), mode, rows, span, RowCount(mode, area), reference);
    return kKWDone;
}

// The request of a memory window form, its window checked; nothing with the reason in result.
std::optional<KWRowRequest> MemoryWindowRequest(const char16_t* arguments, CKWStr& result) {
    KWRowRequest request = Request(arguments, kMemoryWindow);
    const std::optional<std::u16string> window = MemoryWindowNamed(request.window);
    if (!window) {
        Refuse(result, CalcMessage(u"MemRows_Bad_Option", u"/Win=" + request.window));
        return std::nullopt;
    }
    request.window = *window;
    return request;
}

// The request of a RAM monitor form: one RAM monitor, so a window named in the line is not another one.
std::optional<KWRowRequest> RamMonitorRequest(const char16_t* arguments, CKWStr& result) {
    KWRowRequest request = Request(arguments, kRamMonitorWindow);
    if (request.window != kRamMonitorWindow) {
        Refuse(result, CalcMessage(u"MemRows_Bad_Option", u"/Win=" + request.window));
        return std::nullopt;
    }
    return request;
}

int32_t SetMemoryWindowMode(CTargetSock&, const char16_t* arguments, CKWStr& result, int32_t) {
    const std::optional<KWRowRequest> request = MemoryWindowRequest(arguments, result);
    return request ? SetMode(*request, result) : kKWRefused;
}
int32_t SetRamMonitorMode(CTargetSock&, const char16_t* arguments, CKWStr& result, int32_t) {
    const std::optional<KWRowRequest> request = RamMonitorRequest(arguments, result);
    return request ? SetMode(*request, result) : kKWRefused;
}
int32_t GetMemoryWindowRows(CTargetSock&, const char16_t* arguments, CKWStr& result, int32_t) {
    const std::optional<KWRowRequest> request = MemoryWindowRequest(arguments, result);
    return request ? GetRows(*request, result, false) : kKWRefused;
}
int32_t GetRamMonitorRows(CTargetSock&, const char16_t* arguments, CKWStr& result, int32_t) {
    const std::optional<KWRowRequest> request = RamMonitorRequest(arguments, result);
    return request ? GetRows(*request, result, true) : kKWRefused;
}

// "/CACHEON", "/CACHEOFF", "/CLRFLG", "/MODIFY"; the board tells no accesses: "/READ", "/WRITE",
// "/READWRITE" are refused.
int32_t RamMonitor(CTargetSock&, const char16_t* arguments, CKWStr& result, int32_t) {
    const std::u16string form = ToLowerAscii(TrimBlanks(std::u16string_view(arguments)));
    CRamMonitor& monitor = CRamMonitor::Instance();
    if (form == u"/cacheon") {
        monitor.CacheOn();
        CWatchBatch::Open();
    } else if (form == u"/cacheoff") {
        monitor.CacheOff();
        CWatchBatch::Close();
    }
    else if (form == u"/clrflg") {
        if (!CTargetSession::Instance().Connected())
            return Refuse(result, CalcMessage(u"Target_Not_Connected"));
        monitor.TakeReference();
    } else if (form == u"/read" || form == u"/write" || form == u"/readwrite")
        return Refuse(result, CalcMessage(u"MemRows_Access_Unavailable"));
    else if (form != u"/modify")
        return kKWUnknown;
    return kKWDone;
}

// Where a dump without an address goes on: after the last one's end.
uint64_t g_nextDump = 0;

// "<addr>[,<rows>]" of the command window's D, DB, DW, DD, DS, DL, DA: rows as the memory window shows
// them, joined by LF.
int32_t Dump(const char16_t* name, const char16_t* arguments, CKWStr& result) {
    const KWRowRequest request = Request(arguments, kMemoryWindow);
    const std::optional<KWDumpMode> mode = CommandWindowMode(name);
    uint64_t address = g_nextDump;
    if (!request.words.empty() && !request.words[0].empty()) {
        const kwcalc::KWCalcAnswer answer = kwcalc::Evaluate(request.words[0]);
        if (!answer.value)
            return Refuse(result, answer.error);
        if (answer.value->value >= (uint64_t(1) << 32))
            return Refuse(result, CalcMessage(u"MemRows_Bad_Address", request.words[0]));
        address = answer.value->value;
    }
    uint64_t count = kDumpRows;
    if (request.words.size() > 1) {
        const std::optional<uint64_t> rows = RowCountOf(request.words[1]);
        if (!rows)
            return Refuse(result, CalcMessage(u"MemRows_Bad_Count", request.words[1]));
        count = *rows;
    }
    if (request.words.size() > 2)
        return Refuse(result, CalcMessage(u"MemRows_Bad_Option", request.words[2]));
    if (!CTargetSession::Instance().Connected())
        return Refuse(result, CalcMessage(u"Target_Not_Connected"));
    const std::vector<KWDumpRow> rows = RowsAround(*mode, KWRowArea{}, address, count, false);
    const KWMemorySpan span = SpanOf(rows, false);
    std::u16string text;
    for (const KWDumpRow& row : rows) {
        if (!text.empty())
            text += u'\n';
        text += RowContent(*mode, row.start, row.length, span);
    }
    g_nextDump = (uint64_t(rows.back().start) + rows.back().length) % (uint64_t(1) << 32);
    result = text;
    return kKWDone;
}

int32_t DumpD(CTargetSock&, const char16_t* arguments, CKWStr& result, int32_t) { return Dump(u"D", arguments, result); }
int32_t DumpDB(CTargetSock&, const char16_t* arguments, CKWStr& result, int32_t) { return Dump(u"DB", arguments, result); }
int32_t DumpDW(CTargetSock&, const char16_t* arguments, CKWStr& result, int32_t) { return Dump(u"DW", arguments, result); }
int32_t DumpDD(CTargetSock&, const char16_t* arguments, CKWStr& result, int32_t) { return Dump(u"DD", arguments, result); }
int32_t DumpDS(CTargetSock&, const char16_t* arguments, CKWStr& result, int32_t) { return Dump(u"DS", arguments, result); }
int32_t DumpDL(CTargetSock&, const char16_t* arguments, CKWStr& result, int32_t) { return Dump(u"DL", arguments, result); }
int32_t DumpDA(CTargetSock&, const char16_t* arguments, CKWStr& result, int32_t) { return Dump(u"DA", arguments, result); }
// Instructions and the other dumps this target does not give.
int32_t DumpUnavailable(CTargetSock&, const char16_t*, CKWStr& result, int32_t) {
    return Refuse(result, CalcMessage(u"MemRows_Dump_Unavailable"));
}

constexpr KWTargetCommand kCommands[] = {
    {u"KWSETMEMWINMODE", &SetMemoryWindowMode,
     u"KWSETMEMWINMODE {DB | DW | DD | DS | DL | DA},{/H | /D | /U | /O | /B},/C<hex columns>[,/M][,/Win=<window>]"},
    {u"KWSETRAMMONWINMODE", &SetRamMonitorMode, u"KWSETRAMMONWINMODE {DB | DW | DD | DS | DL | DA},{/H | /D | /U | /O | /B},/C<hex columns>[,/M]"},
    {u"KWGETMEMWIN_DB", &GetMemoryWindowRows, u"KWGETMEMWIN_DB <hex address>,<1-4096 rows>[,/prev][,/Win=<window>]: the rows to the window's LineInfo"},
    {u"KWGETRAMMONWIN_DB", &GetRamMonitorRows, u"KWGETRAMMONWIN_DB <hex address>,<1-4096 rows>[,/prev]: the RAM monitor's rows to its LineInfo"},
    {u"KWRAMMON", &RamMonitor, u"KWRAMMON {/CACHEON | /CACHEOFF | /CLRFLG | /MODIFY}"},
    {u"D", &DumpD, u"D [<addr>][,<rows>]: one-byte hexadecimal rows; without an address, after the last dump"},
    {u"DB", &DumpDB, u"DB [<addr>][,<rows>]: one-byte hexadecimal rows, 16 a row"},
    {u"DW", &DumpDW, u"DW [<addr>][,<rows>]: two-byte hexadecimal rows, 8 a row"},
    {u"DD", &DumpDD, u"DD [<addr>][,<rows>]: four-byte hexadecimal rows, 4 a row"},
    {u"DS", &DumpDS, u"DS [<addr>][,<rows>]: floats, one a row"},
    {u"DL", &DumpDL, u"DL [<addr>][,<rows>]: doubles, one a row"},
    {u"DA", &DumpDA, u"DA [<addr>][,<rows>]: characters, 64 a row"},
    {u"DI", &DumpUnavailable, u"DI: not available on this target"},
    {u"DN", &DumpUnavailable, u"DN: not available on this target"},
};

} // namespace

std::span<const KWTargetCommand> MemoryWindowCommands() { return kCommands; }
