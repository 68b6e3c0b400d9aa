/*
 * Serves the $MemScript callback of the memory windows MemWin to MemWin8 and of the RAM monitor.
 * Each script message is looked up case-insensitively in one static handler table and run on the
 * window's own CMemScript. GetLine sends the display mode and then the fetch; Scroll and ShowAt
 * turn addresses into top lines; PlaceCursor maps the remembered cursor address back onto the
 * visible rows. The RAM monitor's rows cover only an area starting at FirstRowAddress, and it
 * re-reads on a timer while the target runs. Relayout keeps the top address on screen across a
 * change of unit, radix or columns.
 */
#include "MemScript.h"

#include "MemDialogs.h"
#include "MemMessages.h"
#include "MemValueText.h"

#include "core/KWNoCase.h"
#include "core/KWText.h"
#include "frameworks/DynamicListControl.h"
#include "frameworks/ListSocket.h"
#include "services/KWDBAccess.h"
#include "services/KWHostSock.h"
#include "services/KWStrDic.h"

#include <algorithm>
#include <memory>

namespace {

// The whole 32-bit address space, held in 64 bits so the row count in LastTopLine cannot overflow.
constexpr uint64_t kMemoryBytes = uint64_t(1) << 32;

// The RAM monitor's refresh interval in tenths of a second: "Interval" of \DB_ProjGrpSet\RamWin\Menu.
int32_t StoredInterval() {
    const CKWDBAccess& db = KWDatabase();
    // A missing or unparsable value gives 3 (0.3 s), and any stored value is clamped into the
    // 1..20 the interval dialog allows.
    const int32_t tenths = ParseWholeNumber(
        db.GetStr(db.GetKeyId(u"\\DB_ProjGrpSet\\RamWin\\Menu"), u"Interval").c_str(), 10, 3);
    return std::clamp(tenths, 1, 20);
}

// Whether memory may be read while the target runs: a simulator always; another target when the
// user's setting OtfMode says so.
bool ReadsWhileRunning() {
    const CKWDBAccess& db = KWDatabase();
    const int32_t project = db.ProjectTop(u"GetCurrentDBProjTop", 0);
    // Without a current project or a Target key, the simulator test is skipped and the user's
    // setting alone decides.
    const int32_t target = project != 0 ? db.GetKeyIdByName(project, u"Target") : 0;
    if (target != 0 && EqualsNoCase(db.GetStr(target, u"TargetType").c_str(), u"Sim"))
        return true;
    return EqualsNoCase(db.GetStr(db.GetKeyId(u"\\DB_Customize\\Debug\\General"), u"OtfMode").c_str(),
                        u"true");
}

int64_t Number(const CKWStr& text, int64_t fallback) {
    // Read as decimal; any text ParseTyped does not accept gives the fallback.
    const std::optional<int64_t> value = kwmemtext::ParseTyped(text.View(), 10);
    return value.value_or(fallback);
}

} // namespace

CMemScript::CMemScript(CListViewControl& window)
    : m_window(window), m_ramMonitor(EqualsNoCase(window.Name().c_str(), u"RammonWin")),
      m_interval(StoredInterval()) {}

bool CMemScript::Serves(std::u16string_view name) {
    if (NoCaseEqual{}(name, u"MemWin") || NoCaseEqual{}(name, u"RammonWin"))
        return true;
    // Exactly seven characters, so MemWin2 to MemWin8 are served and names like MemWin9 or
    // MemWin10 are not.
    return name.size() == 7 && NoCaseEqual{}(name.substr(0, 6), u"MemWin") && name[6] >= u'2' &&
           name[6] <= u'8';
}

const std::map<std::u16string, CMemScript::Handler, std::less<>>& CMemScript::Handlers() {
    // Built once on first use, with every key lower-cased, so Message can find a name in any
    // casing by a plain lookup.
    static const std::map<std::u16string, Handler, std::less<>> handlers = [] {
        const std::pair<const char16_t*, Handler> list[] = {
            {u"GetLine", &CMemScript::GetLine},
            {u"Scroll", &CMemScript::Scroll},
            {u"Refresh", &CMemScript::Refresh},
            {u"DataComp", &CMemScript::DataComp},
            {u"TargetRun", &CMemScript::TargetRun},
            {u"TargetStop", &CMemScript::TargetStop},
            {u"TargetReset", &CMemScript::TargetStop},
            {u"OnTimer", &CMemScript::OnTimer},
            {u"ChangeMode", &CMemScript::ChangeMode},
            {u"LoadOption", &CMemScript::LoadOption},
            {u"MsgLoadObj", &CMemScript::MsgLoadObj},
            {u"Jump", &CMemScript::Jump},
            {u"ToolBarJumpAddr", &CMemScript::ToolBarJumpAddr},
            {u"LeftUp", &CMemScript::LeftUp},
            {u"DoubleClick", &CMemScript::DoubleClick},
            {u"ChangeData", &CMemScript::ChangeData},
            {u"ChangeDispMode", &CMemScript::ChangeDispMode},
            {u"ChangeCardinal", &CMemScript::ChangeCardinal},
            {u"ChangeColumn", &CMemScript::ChangeColumn},
            {u"UnitIs", &CMemScript::UnitIs},
            {u"RadixIs", &CMemScript::RadixIs},
            {u"MemoryFill", &CMemScript::MemoryFill},
            {u"MemoryMove", &CMemScript::MemoryMove},
            {u"SaveToFile", &CMemScript::SaveToFile},
            {u"LoadFromFile", &CMemScript::LoadFromFile},
            {u"FindDlg", &CMemScript::FindDlg},
            {u"Forward", &CMemScript::Forward},
            {u"Backward", &CMemScript::Backward},
            {u"Copy", &CMemScript::Copy},
            {u"Rammon", &CMemScript::Rammon},
            {u"RammonIs", &CMemScript::RammonIs},
            {u"SetInterval", &CMemScript::SetInterval},
            {u"ClearChange", &CMemScript::ClearChange},
            {u"Customize", &CMemScript::Customize},
            {u"Cardinal", &CMemScript::Cardinal},
            {u"Binary", &CMemScript::Binary},
            {u"DMWhenBinary", &CMemScript::DMWhenBinary},
            {u"ChangeCol", &CMemScript::ChangeCol},
            {u"MemRW", &CMemScript::MenuEnable},
            {u"Memory", &CMemScript::MenuEnable},
            {u"ChangeMem", &CMemScript::MenuEnable},
            {u"Change", &CMemScript::MenuEnable},
            {u"MenuEnable", &CMemScript::MenuEnable},
            // The framework's own services: nothing of the window's to do.
            {u"InitLinePos", &CMemScript::Nothing},
            {u"SaveSetting", &CMemScript::Nothing},
            {u"ChangeFont", &CMemScript::Nothing},
            {u"ChangeColor", &CMemScript::Nothing},
            {u"CheckTopLast", &CMemScript::Nothing},
        };
        std::map<std::u16string, Handler, std::less<>> map;
        for (const auto& [name, handler] : list) {
            std::u16string key(name);
            // Only ASCII A..Z is folded, the same folding Message applies to the incoming name, so
            // the two always agree.
            for (char16_t& c : key)
                c = c >= u'A' && c <= u'Z' ? char16_t(c - u'A' + u'a') : c;
            map.emplace(std::move(key), handler);
        }
        return map;
    }();
    return handlers;
}

bool CMemScript::Message(std::u16string_view message, const std::vector<CKWStr>& arguments, CKWStr& result) {
    std::u16string key(message);
    for (char16_t& c : key)
        c = c >= u'A' && c <= u'Z' ? char16_t(c - u'A' + u'a') : c;
    const auto found = Handlers().find(key);
    // Unknown messages answer false and leave result untouched; known ones start from an empty
    // result, which each handler may fill.
    if (found == Handlers().end())
        return false;
    result.Clear();
    // Calls the member function pointer from the table on this window's script.
    return (this->*found->second)(arguments, result);
}

CKWStr CMemScript::WindowOption() const {
    // The first memory window and the RAM monitor send no window option; the others name
    // themselves, e.g. ",/Win=MemWin3".
    if (m_ramMonitor || EqualsNoCase(m_window.Name().c_str(), u"MemWin"))
        return {};
    CKWStr option(u",/Win=");
    option += m_window.Name().View();
    return option;
}

CKWStr CMemScript::Var(const char16_t* name) const { return m_window.Scope().GetVar(name); }

// --- Fetching and placing rows ---

bool CMemScript::GetLine(const std::vector<CKWStr>&, CKWStr&) {
    if (m_running)
        SetRunning(true); // the setting may have changed since the target started
    CKWStr fetch = Var(u"$line");
    fetch += u",";
    fetch += Var(u"$count").View();
    // The forward value is a third field, added only when the variable is set.
    if (const CKWStr forward = Var(u"$forward"); !forward.IsEmpty()) {
        fetch += u",";
        fetch += forward.View();
    }
    SendFetch(fetch);
    return true;
}

void CMemScript::SendFetch(CKWStr fetch) {
    // The RAM monitor's mode is sent between /CACHEON and /CACHEOFF and carries the /M mark;
    // neither its mode nor its fetch carries a window option.
    if (m_ramMonitor) {
        SendAsHost(u"KWRAMMON", u"/CACHEON");
        SendAsHost(u"KWSETRAMMONWINMODE", m_mode.ModeText(m_marked).c_str());
        SendAsHost(u"KWRAMMON", u"/CACHEOFF");
        SendAsHost(u"KWGETRAMMONWIN_DB", fetch.c_str());
        return;
    }
    // Both the mode and the fetch carry the window option, and the mode always goes first, since
    // the rows are laid out by the mode the debugger was told last.
    CKWStr mode = m_mode.ModeText();
    mode += WindowOption().View();
    fetch += WindowOption().View();
    SendAsHost(u"KWSETMEMWINMODE", mode.c_str());
    SendAsHost(u"KWGETMEMWIN_DB", fetch.c_str());
}

uint32_t CMemScript::FirstRowAddress() const {
    // A memory window's rows start at address 0, so line n is address n * RowBytes.
    if (!m_ramMonitor)
        return 0;
    if (m_relayout)
        return m_base; // the lines on screen have the old row size
    // The RAM monitor's rows cover its area: line 0 is the area's first row.
    const KWListLine* top = m_window.VisibleLine(0);
    const std::optional<uint32_t> address =
        top != nullptr ? kwmemtext::ParseAddress(top->index.View()) : std::nullopt;
    if (!address)
        return 0;
    const int64_t first = int64_t(*address) - int64_t(m_window.Top()) * m_mode.RowBytes();
    return first > 0 ? uint32_t(first) : 0;
}

uint32_t CMemScript::TopAddress() const {
    const KWListLine* top = m_window.VisibleLine(0);
    const std::optional<uint32_t> address =
        top != nullptr ? kwmemtext::ParseAddress(top->index.View()) : std::nullopt;
    // Without a visible line whose index parses, this is the first row's address.
    return address.value_or(FirstRowAddress());
}

int64_t CMemScript::LineOf(uint32_t address) const {
    const uint32_t first = FirstRowAddress();
    return address < first ? 0 : int64_t(address - first) / m_mode.RowBytes();
}

int64_t CMemScript::LastTopLine(int64_t visible) const {
    // The memory window's rows cover 4 GiB; the RAM monitor's its area, as many as the debugger says.
    const int64_t rows =
        m_ramMonitor
            ? int64_t(m_window.LineCount())
            : int64_t((kMemoryBytes + uint64_t(m_mode.RowBytes()) - 1) / uint64_t(m_mode.RowBytes()));
    return std::max<int64_t>(rows - visible, 0);
}

void CMemScript::ShowAt(uint32_t address) {
    // Only a dynamic list can be moved to a line; any other list ignores the call.
    auto* dynamic = dynamic_cast<CDynamicListControl*>(&m_window);
    if (dynamic == nullptr)
        return;
    const uint32_t first = FirstRowAddress();
    const int64_t line = LineOf(address);
    // Snapped to the start of the row holding the address, in 64 bits so the last row does not
    // wrap.
    const uint64_t rowStart = uint64_t(first) + uint64_t(line) * uint64_t(m_mode.RowBytes());
    if (!m_window.IsShown()) {
        dynamic->PlaceTopLine(kwmemtext::Address(rowStart), line); // read once the window shows
        return;
    }
    // The top is set before the cursor, because PlaceCursor works from the first row's address.
    dynamic->SetTopLine(kwmemtext::Address(rowStart), line);
    PlaceCursor();
    m_window.Redraw();
}

bool CMemScript::Scroll(const std::vector<CKWStr>&, CKWStr&) {
    auto* dynamic = dynamic_cast<CDynamicListControl*>(&m_window);
    if (dynamic == nullptr)
        return true;
    const int64_t by = Number(Var(u"$scrollPos"), 0);
    const int64_t visible = std::max<int64_t>(Number(Var(u"$visibleLines"), m_window.VisibleLines()), 1);
    // "$offset" true makes the position relative to the current top; otherwise it is the line
    // itself.
    int64_t top = EqualsNoCase(Var(u"$offset").c_str(), u"true") ? int64_t(m_window.Top()) + by : by;
    top = std::clamp<int64_t>(top, 0, LastTopLine(visible));
    const uint64_t address = uint64_t(FirstRowAddress()) + uint64_t(top) * uint64_t(m_mode.RowBytes());
    // Capped at the last address, so the index text stays within 32 bits.
    dynamic->SetTopLine(kwmemtext::Address(std::min<uint64_t>(address, UINT32_MAX)), top);
    PlaceCursor();
    return true;
}

void CMemScript::Refetch(bool comparing) {
    if (!m_window.IsShown())
        return; // a hidden window reads nothing; it reads its page when shown
    if (comparing)
        m_window.RefreshComparing();
    else
        m_window.Refresh();
    // The cursor is kept as an address, not a line, so it is placed again after every refresh.
    PlaceCursor();
    m_window.Redraw();
}

bool CMemScript::Refresh(const std::vector<CKWStr>&, CKWStr&) {
    Refetch(false);
    return true;
}

// The cells whose text differs from the row's text before: "start,length[;start,length...]".
bool CMemScript::DataComp(const std::vector<CKWStr>&, CKWStr& result) {
    // The row's text before and now, as the window hands them over.
    const CKWStr before = Var(u"$BackUpStr");
    const CKWStr now = Var(u"$Content");
    const std::u16string_view a = before.View(), b = now.View();
    const int32_t width = m_mode.CellWidth();
    for (int32_t cell = 0; cell < m_mode.Columns(); ++cell) {
        const std::size_t start = std::size_t(m_mode.CellStart(cell));
        // Cells at or past the end of the new text end the scan; when the old text is shorter,
        // each cell past its end counts as changed.
        if (start >= b.size())
            break;
        const std::u16string_view was =
            start < a.size() ? a.substr(start, std::size_t(width)) : std::u16string_view();
        if (was == b.substr(start, std::size_t(width)))
            continue;
        if (!result.IsEmpty())
            result += u";";
        // E.g. one-byte hex rows where only cell 1 changed give "12,2": cell 1 starts at 12 and is
        // 2 wide.
        result.AppendInt(int32_t(start));
        result += u",";
        // The last cell's length is cut at the text's end when that text is shorter.
        result.AppendInt(int32_t(std::min<std::size_t>(std::size_t(width), b.size() - start)));
    }
    return true;
}

// --- Target state ---

void CMemScript::SetRunning(bool running) {
    m_running = running;
    // Greyed only while running and reading is not allowed, worked out again on each call so a
    // changed setting takes effect.
    m_greyed = running && !ReadsWhileRunning();
    m_window.SetGreyed(m_greyed);
}

bool CMemScript::SetIntervalTimer() {
    if (!m_ramMonitor)
        return false;
    CKWListWindowTimers& timers = m_window.Timers();
    // The interval is in tenths of a second, so 3 gives 300 ms on timer 1; only the RAM monitor
    // has a timer.
    timers.SetInterval(1, m_interval * 100);
    return true;
}

bool CMemScript::TargetRun(const std::vector<CKWStr>&, CKWStr&) {
    SetRunning(true);
    // The timers start only for a RAM monitor that is shown; a hidden one sets its interval but
    // stays stopped.
    if (SetIntervalTimer() && m_window.IsShown())
        m_window.Timers().StartAll();
    return true;
}

bool CMemScript::TargetStop(const std::vector<CKWStr>&, CKWStr&) {
    SetRunning(false);
    // The RAM monitor's timer stops with the target, and a shown window reads its rows once,
    // comparing them with the rows before.
    if (m_ramMonitor)
        m_window.Timers().StopAll();
    if (m_window.IsShown())
        Refetch(true);
    return true;
}

bool CMemScript::OnTimer(const std::vector<CKWStr>&, CKWStr& result) {
    if (!m_running) {
        result = u"false"; // the timer stays stopped until the target runs again
        return true;
    }
    // While greyed, nothing is read, but the timer keeps running.
    if (!m_greyed)
        Refetch(false);
    return true;
}

bool CMemScript::ChangeMode(const std::vector<CKWStr>& arguments, CKWStr&) {
    const CKWStr mode = arguments.empty() ? Var(u"$param") : arguments[0];
    // Design mode stops the RAM monitor's timer and clears the running state; any other mode
    // reloads the stored interval and sets it on the timer without starting it.
    if (EqualsNoCase(mode.c_str(), u"design")) {
        if (m_ramMonitor)
            m_window.Timers().StopAll();
        SetRunning(false);
        return true;
    }
    m_interval = StoredInterval();
    SetIntervalTimer();
    return true;
}

bool CMemScript::LoadOption(const std::vector<CKWStr>& arguments, CKWStr&) {
    const CKWStr param = arguments.empty() ? Var(u"$param") : arguments[0];
    // Only "init" resets the mode; other options keep it.
    if (EqualsNoCase(param.c_str(), u"init"))
        m_mode.Reset();
    return true;
}

bool CMemScript::MsgLoadObj(const std::vector<CKWStr>&, CKWStr&) {
    const CKWDBAccess& db = KWDatabase();
    const int32_t project = db.ProjectTop(u"GetCurrentDBDftTop", 0);
    // Looked up under the current project's DebugSetting and LoadInfo; without a project or a
    // start value, nothing moves.
    const int32_t info =
        project != 0 ? db.GetKeyIdByName(db.GetKeyIdByName(project, u"DebugSetting"), u"LoadInfo") : 0;
    const CKWStr start = info != 0 ? db.GetStr(info, u"start") : CKWStr();
    if (start.IsEmpty())
        return true;
    // Written as the rows write addresses: "%08X", hexadecimal without "0x".
    if (const std::optional<uint32_t> address = kwmemtext::ParseAddress(start.View()))
        ShowAt(*address);
    return true;
}

// --- Going to an address ---

bool CMemScript::Jump(const std::vector<CKWStr>&, CKWStr& result) {
    CKWStr answer;
    const int32_t code = SendAsHost(u"KWSymAddrSelect_Show", u"Address_specification,/Addr", &answer);
    const std::optional<uint32_t> address = code >= 0 ? kwmemtext::ParseAddress(answer.View()) : std::nullopt;
    result = Truth(address.has_value());
    if (address) {
        // The cursor is set before ShowAt, so the PlaceCursor inside ShowAt shows it at the chosen
        // address.
        m_cursor = address;
        ShowAt(*address);
    }
    return true;
}

bool CMemScript::ToolBarJumpAddr(const std::vector<CKWStr>& arguments, CKWStr& result) {
    const CKWStr text = arguments.empty() ? Var(u"$param") : arguments[0];
    CKWStr answer;
    // Blank text skips KWCalc and counts as a failure with no reason to show.
    const int32_t code = TrimBlanks(text.View()).empty() ? -1 : SendAsHost(u"KWCalc", text.c_str(), &answer);
    const std::optional<uint32_t> address = code >= 0 ? kwmemtext::ParseAddress(answer.View()) : std::nullopt;
    result = Truth(address.has_value());
    if (!address) {
        if (code < 0 && !answer.IsEmpty())
            SendAsHost(u"KWStatusBar", (CKWStr(u"/Error,") += answer.View()).c_str()); // why the expression failed
        return true;
    }
    m_cursor = address;
    ShowAt(*address);
    return true;
}

bool CMemScript::LeftUp(const std::vector<CKWStr>&, CKWStr& result) {
    // A missing position parses to -1, which falls before the first cell and gives none.
    const std::optional<int32_t> cell = m_mode.CellAt(int32_t(Number(Var(u"$strPos"), -1)));
    const std::optional<uint32_t> row = kwmemtext::ParseAddress(Var(u"$index").View());
    result = Truth(cell && row);
    if (!cell || !row)
        return true;
    // E.g. row 0x1000 in two-byte mode with cell 3 gives 0x1006; an address past 32 bits is
    // ignored.
    const uint64_t address = uint64_t(*row) + uint64_t(*cell) * uint64_t(m_mode.BytesPerCell());
    if (address > UINT32_MAX)
        return true;
    m_cursor = uint32_t(address);
    PlaceCursor();
    return true;
}

void CMemScript::PlaceCursor() {
    if (!m_cursor) {
        m_window.SetCellCursor(std::nullopt);
        return;
    }
    const uint32_t first = FirstRowAddress();
    // Before the RAM monitor's area, there is no line to put the cursor on.
    if (*m_cursor < first) {
        m_window.SetCellCursor(std::nullopt);
        return;
    }
    const uint32_t offset = *m_cursor - first;
    KWCellCursor cursor;
    cursor.line = int64_t(offset / uint32_t(m_mode.RowBytes()));
    cursor.start = m_mode.CellStart(int32_t(offset % uint32_t(m_mode.RowBytes())) / m_mode.BytesPerCell());
    cursor.length = m_mode.CellWidth();
    m_window.SetCellCursor(cursor);
}

bool CMemScript::DoubleClick(const std::vector<CKWStr>& arguments, CKWStr& result) {
    // The clicked cell becomes the cursor first; ChangeData then runs with the same arguments and
    // result.
    LeftUp(arguments, result);
    return ChangeData(arguments, result);
}

// --- The display ---

void CMemScript::Relayout(const std::function<void()>& change) {
    // Read while the lines on screen still have the old layout; FirstRowAddress is saved into
    // m_base for the same reason.
    const uint32_t top = TopAddress();
    m_base = FirstRowAddress();
    // While set, FirstRowAddress returns m_base, because the lines on screen keep the old row size
    // until ShowAt places the new layout at the saved top address.
    m_relayout = true;
    change();
    ShowAt(top);
    m_relayout = false;
}

bool CMemScript::ChangeDispMode(const std::vector<CKWStr>& arguments, CKWStr&) {
    const CKWStr item = arguments.empty() ? CKWStr() : arguments[0];
    Relayout([&] {
        if (const std::optional<int64_t> number = kwmemtext::ParseTyped(item.View(), 10))
            m_mode.SetUnit(int32_t(*number)); // unit 7 is reachable only by its number
        else
            m_mode.SetUnitByName(item.View());
    });
    return true;
}

bool CMemScript::ChangeCardinal(const std::vector<CKWStr>& arguments, CKWStr&) {
    // A missing argument is an unknown name, which means hexadecimal.
    Relayout([&] { m_mode.SetRadixByName(arguments.empty() ? u"" : arguments[0].View()); });
    return true;
}

bool CMemScript::ChangeColumn(const std::vector<CKWStr>&, CKWStr& result) {
    // The answer stays false unless the columns change; with no runner, or where columns cannot
    // change, no dialog is shown.
    result = u"false";
    const auto& ask = MemDialogRunners().columns;
    if (!ask || !m_mode.ColumnChangeEnabled())
        return true;
    CKWStrDic& dictionary = CKWStrDic::Instance();
    const CKWStr caption = dictionary.Translate(u"MemWin_Dlg_ChangeColCaption");
    CKWStr label = dictionary.Translate(u"MemWin_Dlg_ChangeColLbl");
    // The label ends with the allowed range, from 1 to the current shape's maximum.
    label += u" (1 ～ ";
    label.AppendInt(m_mode.MaxColumns());
    label += u")";
    for (;;) {
        const std::optional<CKWStr> typed = ask(caption, label, m_mode.Columns());
        if (!typed)
            return true;
        // Text that is not a whole number parses to 0 and fails the range test, so the error box
        // shows and the dialog is asked again until a valid count or a cancel.
        const int32_t columns = ParseWholeNumber(CKWStr(TrimBlanks(typed->View())).c_str(), 10, 0);
        if (columns >= 1 && columns <= m_mode.MaxColumns()) {
            Relayout([&] { m_mode.SetColumns(columns); });
            result = u"true";
            return true;
        }
        kwmemmsg::ShowNamed(u"MemWin_Dlg_ChangeColCaption", u"Input_Range_Error", kwmemmsg::Kind::Error);
    }
}

bool CMemScript::UnitIs(const std::vector<CKWStr>& arguments, CKWStr& result) {
    // A fresh mode takes the name, so an unknown name is one byte and matches when one byte is
    // shown.
    CMemDisplayMode probe;
    probe.SetUnitByName(arguments.empty() ? u"" : arguments[0].View());
    result = Truth(probe.Unit() == m_mode.Unit());
    return true;
}

bool CMemScript::RadixIs(const std::vector<CKWStr>& arguments, CKWStr& result) {
    CMemDisplayMode probe;
    probe.SetRadixByName(arguments.empty() ? u"" : arguments[0].View());
    result = Truth(probe.Radix() == m_mode.Radix());
    return true;
}

// --- The RAM monitor ---

bool CMemScript::Rammon(const std::vector<CKWStr>& arguments, CKWStr& result) {
    const CKWStr item = arguments.empty() ? CKWStr() : arguments[0];
    if (EqualsNoCase(item.c_str(), u"Modify")) {
        // The mark goes out as ",/M" in the RAM monitor's mode text, so the rows are fetched again
        // to show it.
        m_marked = !m_marked;
        Refetch(false);
        result = Truth(m_marked);
        return true;
    }
    const char16_t* option = EqualsNoCase(item.c_str(), u"read")         ? u"/READ"
                             : EqualsNoCase(item.c_str(), u"write")      ? u"/WRITE"
                             : EqualsNoCase(item.c_str(), u"read_write") ? u"/READWRITE"
                                                                         : nullptr;
    // Any other item is not handled, and the message answers false.
    if (option == nullptr)
        return false;
    CKWStr answer;
    if (SendAsHost(u"KWRAMMON", option, &answer) < 0) {
        // The target cannot tell accesses: the reason is shown.
        kwmemmsg::Show(u"MemWin_RamMonitor", answer, kwmemmsg::Kind::Information);
        result = u"false";
        return true;
    }
    // Choosing the current access again clears it; another one replaces it, compared without case.
    m_access = EqualsNoCase(m_access.c_str(), item.c_str()) ? CKWStr() : item;
    Refetch(false);
    result = u"true";
    return true;
}

bool CMemScript::RammonIs(const std::vector<CKWStr>& arguments, CKWStr& result) {
    const CKWStr item = arguments.empty() ? CKWStr() : arguments[0];
    // "Modify" answers the mark; any other item is true only when it is the current access.
    result = Truth(EqualsNoCase(item.c_str(), u"Modify")
                       ? m_marked
                       : !m_access.IsEmpty() && EqualsNoCase(item.c_str(), m_access.c_str()));
    return true;
}

bool CMemScript::SetInterval(const std::vector<CKWStr>&, CKWStr& result) {
    result = u"false";
    const auto& ask = MemDialogRunners().interval;
    if (!ask)
        return true;
    const std::optional<int32_t> chosen = ask(m_interval);
    // A value outside 1..20 is treated as a cancel and nothing changes.
    if (!chosen || *chosen < 1 || *chosen > 20)
        return true;
    m_interval = *chosen;
    const CKWDBAccess& db = KWDatabase();
    // Stored where StoredInterval reads it, so ChangeMode and later windows pick it up.
    db.SetInt(db.GetKeyId(u"\\DB_ProjGrpSet\\RamWin\\Menu", true), u"Interval", m_interval);
    // The timers are restarted to take up the new interval, but only while the target runs and the
    // window is shown.
    if (SetIntervalTimer() && m_running && m_window.IsShown()) {
        m_window.Timers().StopAll();
        m_window.Timers().StartAll();
    }
    result = u"true";
    return true;
}

bool CMemScript::ClearChange(const std::vector<CKWStr>&, CKWStr&) {
    // The flags are cleared first, then the rows are read again to show it.
    SendAsHost(u"KWRAMMON", u"/CLRFLG");
    Refetch(false);
    return true;
}

bool CMemScript::Customize(const std::vector<CKWStr>&, CKWStr&) {
    SendAsHost(u"KWSettingDlg_Show", u",Customize_ColorFont,");
    return true;
}

// --- The enabling questions ---

bool CMemScript::Cardinal(const std::vector<CKWStr>&, CKWStr& result) {
    result = Truth(m_mode.RadixEnabled());
    return true;
}

bool CMemScript::Binary(const std::vector<CKWStr>&, CKWStr& result) {
    result = Truth(m_mode.BinaryEnabled());
    return true;
}

bool CMemScript::DMWhenBinary(const std::vector<CKWStr>&, CKWStr& result) {
    // A data change needs a non-binary display as well as accessible memory.
    result = Truth(m_mode.DataChangeEnabled() && MemoryAccessible());
    return true;
}

bool CMemScript::ChangeCol(const std::vector<CKWStr>&, CKWStr& result) {
    result = Truth(m_mode.ColumnChangeEnabled());
    return true;
}

// MemRW, Memory, ChangeMem and Change share this one answer through the handler table.
bool CMemScript::MenuEnable(const std::vector<CKWStr>&, CKWStr& result) {
    result = Truth(MemoryAccessible());
    return true;
}

bool CMemScript::Nothing(const std::vector<CKWStr>&, CKWStr&) { return true; }

// --- The window's $MemScript ---

namespace {

int32_t MemScriptCall(void* object, const KWScriptCall* call, CKWStr* result) {
    // argv[0] is the message name and the rest are its arguments; a call with no name answers 0.
    if (call->argc < 1)
        return 0;
    std::vector<CKWStr> arguments;
    for (int32_t i = 1; i < call->argc; ++i)
        arguments.emplace_back(call->argv[i]);
    // 1 when a handler took the message, 0 when none is known for it.
    return static_cast<CMemScript*>(object)->Message(call->argv[0], arguments, *result) ? 1 : 0;
}

} // namespace

void OfferMemScript(CListSocket& lists) {
    lists.AddWindowFitter([](CListViewControl& window) {
        // The fitter sees every list window; only the served names get a script.
        if (!CMemScript::Serves(window.Name().View()))
            return;
        auto script = std::make_shared<CMemScript>(window);
        // The callback gets the raw pointer; it is taken before the shared pointer is moved into
        // the window.
        window.Scope().SetCallBack(u"$MemScript", &MemScriptCall, script.get());
        window.Keep(std::move(script));
    });
}
