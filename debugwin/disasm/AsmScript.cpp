#include "AsmScript.h"

#include "AsmMarks.h"

#include "core/KWText.h"
#include "core/KWTokenList.h"
#include "core/KWWholeNumbers.h"
#include "debugwin/MemMessages.h"
#include "debugwin/MemValueText.h"
#include "frameworks/DynamicListControl.h"
#include "frameworks/KWLineInfoLines.h"
#include "frameworks/ListSocket.h"
#include "services/KWDBAccess.h"
#include "services/KWHostSock.h"
#include "services/KWStrDic.h"

#include <algorithm>
#include <memory>

namespace {

// The most rows one request of the debugger delivers.
constexpr int64_t kMaxRows = 4096;
// How the list framework tells a scroll to the first line and to the last page.
constexpr int32_t kScrollToFirst = 6;
constexpr int32_t kScrollToLast = 7;

const CKWDBAccess& Db() { return KWDatabase(); }
bool Is(std::u16string_view a, std::u16string_view b) { return SameTextNoCase(a, b); }

int64_t Number(const CKWStr& text, int64_t fallback) { return WholeInt64(TrimBlanks(text.View())).value_or(fallback); }

// The request of rows from a row: "<address>[/<type>[#<sub>]]".
CKWStr RowRequest(const CKWStr& index, const CKWStr& type, const CKWStr& subIndex) {
    CKWStr request = index;
    if (type.IsEmpty())
        return request;
    request += u"/";
    request += type.View();
    if (!subIndex.IsEmpty()) {
        request += u"#";
        request += subIndex.View();
    }
    return request;
}

} // namespace

uint32_t CAsmScript::Row::Address() const { return kwmemtext::ParseAddress(index.View()).value_or(0); }

CAsmScript::CAsmScript(CListViewControl& window) : m_window(window) {}

const std::map<std::u16string, CAsmScript::Handler, std::less<>>& CAsmScript::Handlers() {
    static const std::map<std::u16string, Handler, std::less<>> handlers = [] {
        const std::pair<const char16_t*, Handler> list[] = {
            {u"GetLine", &CAsmScript::GetLine},
            {u"Scroll", &CAsmScript::Scroll},
            {u"SetLine", &CAsmScript::ShowPc},
            {u"LoadObject", &CAsmScript::ShowPc},
            {u"RefreshPC", &CAsmScript::ShowPc},
            {u"LoadOption", &CAsmScript::LoadOption},
            {u"Refresh", &CAsmScript::Refresh},
            {u"TargetRun", &CAsmScript::TargetRun},
            {u"TargetStop", &CAsmScript::TargetStop},
            {u"TargetReset", &CAsmScript::TargetStop},
            {u"ChangeMem", &CAsmScript::ChangeMem},
            {u"ChangeReg", &CAsmScript::ChangeReg},
            {u"ChangeMode", &CAsmScript::ChangeMode},
            {u"ChangeOption", &CAsmScript::ChangeOption},
            {u"Marks", &CAsmScript::Marks},
            {u"Mark", &CAsmScript::Mark},
            {u"SetFocus", &CAsmScript::SetFocus},
            {u"SetAddr", &CAsmScript::SetAddr},
            {u"toolbargotoaddr", &CAsmScript::SetAddr},
            {u"Jump", &CAsmScript::Jump},
            {u"Source", &CAsmScript::Source},
            {u"SourceIs", &CAsmScript::SourceIs},
            {u"MenuEnable", &CAsmScript::MenuEnable},
            {u"Customize", &CAsmScript::Customize},
            {u"SoftBp", &CAsmScript::SoftBp},
            {u"HardBp", &CAsmScript::HardBp},
            {u"event", &CAsmScript::Event},
            {u"LeftUp", &CAsmScript::LeftUp},
            {u"Come", &CAsmScript::Come},
            {u"PCCursor", &CAsmScript::PcCursor},
            {u"Editor", &CAsmScript::Editor},
            {u"JumpToSrc", &CAsmScript::Editor},
            {u"PCEditor", &CAsmScript::PcEditor},
            {u"ChangeCode", &CAsmScript::ChangeCode},
            {u"ChangeAsm", &CAsmScript::ChangeAsm},
            {u"ShowHint", &CAsmScript::ShowHint},
            {u"FindDlg", &CAsmScript::FindDlg},
            {u"toolbarsearch", &CAsmScript::ToolbarSearch},
            {u"Forward", &CAsmScript::Forward},
            {u"Backward", &CAsmScript::Backward},
            {u"Copy", &CAsmScript::Copy},
            {u"DisplayInEditor", &CAsmScript::DisplayInEditor},
            {u"CancelDisplayInEditor", &CAsmScript::CancelDisplayInEditor},
            // The framework's own services: nothing of the window's to do.
            {u"ChangeShortcut", &CAsmScript::Nothing},
            {u"ChangeFont", &CAsmScript::Nothing},
            {u"CheckTopLast", &CAsmScript::Nothing},
            {u"ChangeSel", &CAsmScript::Nothing},
        };
        std::map<std::u16string, Handler, std::less<>> map;
        for (const auto& [name, handler] : list)
            map.emplace(ToLowerAscii(name), handler);
        return map;
    }();
    return handlers;
}

bool CAsmScript::Message(std::u16string_view message, const Arguments& arguments, CKWStr& result) {
    const auto found = Handlers().find(ToLowerAscii(message));
    if (found == Handlers().end())
        return false;
    result.Clear();
    return (this->*found->second)(arguments, result);
}

CDynamicListControl* CAsmScript::Dynamic() const { return dynamic_cast<CDynamicListControl*>(&m_window); }

CKWStr CAsmScript::Var(const char16_t* name) const { return m_window.Scope().GetVar(name); }

CKWStr CAsmScript::Argument(const Arguments& arguments, std::size_t n, const char16_t* variable) const {
    if (n < arguments.size())
        return arguments[n];
    return variable != nullptr ? Var(variable) : CKWStr();
}

// --- Rows and scrolling ---

bool CAsmScript::GetLine(const Arguments&, CKWStr&) {
    if (!m_modeSent)
        SendSourceMode();
    CKWStr request = RowRequest(Var(u"$line"), Var(u"$lineType"), Var(u"$subIndex"));
    request += u",";
    request += Var(u"$count").View();
    if (const CKWStr forward = Var(u"$forward"); !forward.IsEmpty()) {
        request += u",";
        request += forward.View();
    }
    SendAsHost(u"KWGetDisasm_DB", request.c_str());
    return true;
}

std::vector<CAsmScript::Row> CAsmScript::RowsFrom(const Row& from, int64_t count, bool back) {
    CKWStr request = RowRequest(from.index, from.type, from.subIndex);
    request += u",";
    request.AppendInt(int32_t(std::clamp<int64_t>(count, 1, kMaxRows)));
    if (back)
        request += u",/prev";
    request += u",/KEYID";
    std::vector<Row> rows;
    if (SendAsHost(u"KWGetDisasm_DB", request.c_str()) < 0)
        return rows;
    // Looked up after the request: the debugger may have made the key anew.
    for (KWLineInfoLine& line : ReadLineInfoLines(Db().GetKeyId(kScratchKey)))
        rows.push_back({std::move(line.index), std::move(line.type), std::move(line.subIndex)});
    return rows;
}

uint32_t CAsmScript::CodeStart() {
    if (!m_codeStart) {
        // Every fetch tells where the code starts ("First"): one row is asked for into the scratch key.
        if (RowsFrom({CKWStr(u"00000000"), {}, {}}, 1, false).empty())
            return 0; // asked again next time: the program may not be loaded yet
        m_codeStart = kwmemtext::ParseAddress(Db().GetStr(Db().GetKeyId(kScratchKey), u"First").View());
        if (!m_codeStart)
            return 0;
    }
    return *m_codeStart;
}

// A row's place on the scroll bar: two bytes a row from the code's start, within the last page.
int64_t CAsmScript::Position(uint32_t address) {
    const uint32_t start = CodeStart();
    int64_t position = address > start ? int64_t(address - start) / 2 : 0;
    if (const int64_t total = m_window.LineCount(); total > 0)
        position = std::min(position, std::max<int64_t>(total - m_window.VisibleLines(), 0));
    return position;
}

// While the target runs the debugger answers only the rows it holds already: a page it cannot answer
// would leave the window empty, so the window keeps the rows it shows.
bool CAsmScript::PageReadable(const Row& row) {
    return !m_running || !RowsFrom(row, std::max<int64_t>(m_window.VisibleLines(), 1), false).empty();
}

void CAsmScript::ShowRow(const Row& row) {
    CDynamicListControl* dynamic = Dynamic();
    if (dynamic != nullptr && PageReadable(row))
        dynamic->SetTopLine(row.index, Position(row.Address()), row.type, row.subIndex);
}

void CAsmScript::ShowAddress(uint32_t address, bool placeOnly) {
    CDynamicListControl* dynamic = Dynamic();
    if (dynamic == nullptr)
        return;
    const CKWStr index = kwmemtext::Address(address);
    const int64_t position = Position(address);
    if (placeOnly || !m_window.IsShown()) {
        dynamic->PlaceTopLine(index, position, {}, {}); // read once the window shows
        return;
    }
    if (!PageReadable({index, {}, {}}))
        return;
    dynamic->SetTopLine(index, position, {}, {});
    m_window.Redraw();
}

bool CAsmScript::Scroll(const Arguments&, CKWStr&) {
    if (Dynamic() == nullptr)
        return true;
    const int64_t by = Number(Var(u"$scrollPos"), 0);
    const int64_t visible = std::max<int64_t>(Number(Var(u"$visibleLines"), m_window.VisibleLines()), 1);
    if (!Is(Var(u"$offset").View(), u"true")) {
        // To a place of the scroll bar: its address, two bytes a row; the ends by their rows.
        const int64_t total = m_window.LineCount();
        const int64_t last = std::max<int64_t>(total - visible, 0);
        const int32_t kind = int32_t(Number(Var(u"$scrollAction"), 0));
        if (kind == kScrollToFirst || by <= 0) {
            ShowRow({kwmemtext::Address(CodeStart()), {}, {}});
            return true;
        }
        if (kind == kScrollToLast || (total > 0 && by >= last)) {
            const uint64_t end = uint64_t(CodeStart()) + uint64_t(std::max<int64_t>(total - 1, 0)) * 2;
            const std::vector<Row> rows = RowsFrom({kwmemtext::Address(std::min<uint64_t>(end, UINT32_MAX)), {}, {}}, visible, true);
            if (!rows.empty())
                ShowRow(rows.front());
            return true;
        }
        ShowRow({kwmemtext::Address(std::min<uint64_t>(uint64_t(CodeStart()) + uint64_t(by) * 2, UINT32_MAX)), {}, {}});
        return true;
    }
    const KWListLine* top = m_window.VisibleLine(0);
    if (by == 0 || top == nullptr)
        return true;
    const Row topRow{top->index, top->type, top->subIndex};
    if (by < 0) {
        // The rows before the top, counted back from it.
        const std::vector<Row> rows = RowsFrom(topRow, -by + 1, true);
        const bool moves = !rows.empty() && !(rows.front().index == topRow.index && rows.front().type == topRow.type &&
                                              rows.front().subIndex == topRow.subIndex);
        if (moves) // else the top is the code's first row
            ShowRow(rows.front());
        return true;
    }
    const KWListLine* bottom = m_window.VisibleLine(int32_t(visible - 1));
    if (bottom == nullptr)
        return true; // the page is not full: the code ends on it
    if (by < visible) {
        const KWListLine* row = m_window.VisibleLine(int32_t(by));
        ShowRow({row->index, row->type, row->subIndex});
        FillLastPage();
        return true;
    }
    // Beyond the page: counted on from its last row; at the code's end its last page.
    const int64_t wanted = by - (visible - 1) + 1;
    std::vector<Row> rows = RowsFrom({bottom->index, bottom->type, bottom->subIndex}, wanted, false);
    if (rows.empty())
        return true;
    if (int64_t(rows.size()) < wanted) {
        rows = RowsFrom(rows.back(), visible, true);
        if (rows.empty())
            return true;
        ShowRow(rows.front());
        return true;
    }
    ShowRow(rows.back());
    FillLastPage();
    return true;
}

// Scrolled down onto the code's end, the page shows the last rows whole rather than a few of them.
void CAsmScript::FillLastPage() {
    const int32_t visible = m_window.VisibleLines();
    if (visible <= 0 || m_window.VisibleLine(visible - 1) != nullptr)
        return;
    const KWListLine* last = nullptr;
    for (int32_t row = 0; row < visible; ++row)
        if (const KWListLine* line = m_window.VisibleLine(row))
            last = line;
    if (last == nullptr)
        return;
    const std::vector<Row> rows = RowsFrom({last->index, last->type, last->subIndex}, visible, true);
    if (!rows.empty())
        ShowRow(rows.front());
}

void CAsmScript::Refetch() {
    if (!m_window.IsShown())
        return; // a hidden window reads nothing; it reads its page when shown
    if (const KWListLine* top = m_window.VisibleLine(0); top != nullptr && !PageReadable({top->index, top->type, top->subIndex}))
        return; // the running target cannot answer the page again: the rows shown stay
    m_window.Refresh();
    m_window.Redraw();
}

bool CAsmScript::Refresh(const Arguments& arguments, CKWStr&) {
    if (Is(Argument(arguments, 0, u"$param").View(), u"true")) {
        SendAsHost(u"KWCACHECLEAR", u"/DISASM");
        m_codeStart.reset();
    }
    Refetch();
    return true;
}

std::optional<uint32_t> CAsmScript::ProgramCounter() {
    if (m_running)
        return std::nullopt;
    if (!m_pc) {
        CKWStr answer;
        m_pc = SendAsHost(u"KWGetPC", u"", &answer) >= 0 ? kwmemtext::ParseAddress(TrimBlanks(answer.View())) : std::nullopt;
    }
    return *m_pc;
}

bool CAsmScript::ShowPc(const Arguments&, CKWStr& result) {
    m_pc.reset();
    m_codeStart.reset(); // a load may have brought other code
    const std::optional<uint32_t> pc = ProgramCounter();
    result = Truth(pc.has_value());
    if (pc)
        ShowAddress(*pc);
    return true;
}

bool CAsmScript::LoadOption(const Arguments& arguments, CKWStr& result) {
    m_modeSent = false;
    // Being shown ("init"): the page the framework reads next starts at the program counter.
    const bool init = Is(Argument(arguments, 0, u"$param").View(), u"init");
    m_pc.reset();
    const std::optional<uint32_t> pc = ProgramCounter();
    result = Truth(pc.has_value());
    if (pc)
        ShowAddress(*pc, init);
    return true;
}

void CAsmScript::SetRunning(bool running) {
    m_running = running;
    m_pc.reset();
    m_window.SetGreyed(running); // the rows stay as they were, greyed
}

bool CAsmScript::TargetRun(const Arguments&, CKWStr&) {
    SetRunning(true);
    m_window.Redraw(); // the program counter's mark goes
    return true;
}

bool CAsmScript::TargetStop(const Arguments&, CKWStr&) {
    SetRunning(false);
    const std::optional<uint32_t> pc = ProgramCounter();
    if (!pc) {
        Refetch();
        return true;
    }
    if (!m_window.IsShown()) {
        ShowAddress(*pc, true);
        return true;
    }
    // The program counter's row on the page: the page is read again in place; else it moves there.
    for (int32_t row = 0; row < m_window.VisibleLines(); ++row) {
        const KWListLine* line = m_window.VisibleLine(row);
        if (line != nullptr && Is(line->type.View(), u"A") && kwmemtext::ParseAddress(line->index.View()) == pc) {
            Refetch();
            return true;
        }
    }
    ShowAddress(*pc);
    return true;
}

bool CAsmScript::ChangeMem(const Arguments&, CKWStr&) {
    if (!m_running)
        Refetch();
    return true;
}

bool CAsmScript::ChangeReg(const Arguments&, CKWStr&) {
    m_pc.reset(); // the program counter may have moved
    m_window.Redraw();
    return true;
}

bool CAsmScript::ChangeMode(const Arguments& arguments, CKWStr&) {
    m_registers.reset(); // asked again in the next session
    m_modeSent = false;
    if (Is(Argument(arguments, 0, u"$param").View(), u"design"))
        SetRunning(false);
    m_pc.reset();
    m_window.Redraw();
    return true;
}

bool CAsmScript::ChangeOption(const Arguments&, CKWStr&) {
    m_modeSent = false;
    Refetch();
    return true;
}

bool CAsmScript::Marks(const Arguments&, CKWStr&) {
    m_window.Redraw(); // each row on screen asks its mark again
    return true;
}

bool CAsmScript::Mark(const Arguments&, CKWStr& result) {
    if (!Is(Var(u"$lineType").View(), u"A"))
        return true;
    const CKWStr index = Var(u"$index");
    const std::optional<uint32_t> address = kwmemtext::ParseAddress(index.View());
    if (!address)
        return true;
    CKWStr breakpoints, event;
    const bool breakpointsKnown = SendAsHost(u"KWBPCHECK", index.c_str(), &breakpoints) >= 0;
    const std::optional<uint32_t> pc = ProgramCounter();
    const bool eventKnown = SendAsHost(u"KWEVCHECK", index.c_str(), &event) >= 0;
    const KWAsmMark mark = AsmMark(breakpointsKnown ? std::optional(breakpoints.View()) : std::nullopt, pc == address,
                                   eventKnown ? std::optional(event.View()) : std::nullopt);
    result = CKWStr(mark.image);
    return true;
}

bool CAsmScript::SetFocus(const Arguments&, CKWStr&) {
    SendAsHost(u"KWSTEPMODE", u"ASM"); // steps follow instructions while the window has the focus
    return true;
}

// "<expression>[,/SetFocus]" or "/PC": the address shown at the top.
bool CAsmScript::SetAddr(const Arguments& arguments, CKWStr& result) {
    const CKWStr text = Argument(arguments, 0, u"$param");
    const CKWTokenList tokens(text.c_str(), u',', true, true, false);
    CKWStr expression;
    bool focus = false;
    for (int i = 0; i < tokens.Count(); ++i) {
        const std::u16string_view token = TrimBlanks(tokens.GetToken(i));
        if (Is(token, u"/PC"))
            return ShowPc(arguments, result);
        if (Is(token, u"/SetFocus"))
            focus = true;
        else if (expression.IsEmpty())
            expression = CKWStr(token);
    }
    CKWStr answer;
    const int32_t code = expression.IsEmpty() ? -1 : SendAsHost(u"KWCALC", expression.c_str(), &answer);
    const std::optional<uint32_t> address = code >= 0 ? kwmemtext::ParseAddress(TrimBlanks(answer.View())) : std::nullopt;
    // An address where no code can be read would leave the window empty: it is refused as one that does
    // not evaluate (while the target runs the window keeps its page anyway).
    const bool readable = address && (m_running || !RowsFrom({kwmemtext::Address(*address), {}, {}}, 1, false).empty());
    result = Truth(readable);
    if (!readable) {
        kwmemmsg::ShowNamed(nullptr, u"ERROR_ADDRESS", kwmemmsg::Kind::Error);
        return true;
    }
    if (focus)
        SendAsHost(u"KWGui", (CKWStr(u"/ShowView,") += kWindowName).c_str());
    ShowAddress(*address);
    return true;
}

bool CAsmScript::Jump(const Arguments&, CKWStr& result) {
    CKWStr answer;
    const int32_t code = SendAsHost(u"KWSymAddrSelect_Show", u"Address_specification,/Addr", &answer);
    const std::optional<uint32_t> address = code >= 0 ? kwmemtext::ParseAddress(TrimBlanks(answer.View())) : std::nullopt;
    result = Truth(address.has_value());
    if (address)
        ShowAddress(*address);
    return true;
}

bool CAsmScript::SourceShown() const {
    return !Is(Db().GetStr(Db().GetKeyId(kMenuKey), u"Source_code_display").View(), u"uncheck");
}

void CAsmScript::SendSourceMode() {
    SendAsHost(u"KWSETDISASMMODE", SourceShown() ? u"LABLESRCDISP,ON" : u"LABLESRCDISP,OFF");
    m_modeSent = true;
}

// The check item "Source_code_display": $CheckValue "check" shows the source and function rows.
bool CAsmScript::Source(const Arguments& arguments, CKWStr& result) {
    const CKWStr value = Argument(arguments, 0, u"$CheckValue");
    const bool shown = value.IsEmpty() ? !SourceShown() : Is(value.View(), u"check");
    Db().SetValue(Db().GetKeyId(kMenuKey, true), u"Source_code_display", shown ? u"check" : u"uncheck");
    SendSourceMode();
    Refetch();
    result = Truth(shown);
    return true;
}

bool CAsmScript::SourceIs(const Arguments&, CKWStr& result) {
    result = Truth(SourceShown());
    return true;
}

// The enabling questions: $AsmScript(MenuEnable[, <item>]); an item that acts on a row needs an
// instruction row, one that reaches the target a stopped target.
bool CAsmScript::MenuEnable(const Arguments& arguments, CKWStr& result) {
    const CKWStr item = Argument(arguments, 0, nullptr);
    const bool stopped = !m_running;
    const std::u16string_view name = item.View();
    bool enabled = SelectedInstruction().has_value();
    for (const char16_t* rowItem : {u"Code", u"Asm", u"SBreak", u"HBreak", u"EBreak", u"Come", u"PCCursor"})
        if (Is(name, rowItem))
            enabled = stopped && SelectedInstruction().has_value();
    if (Is(name, u"Standard"))
        enabled = stopped;
    else if (Is(name, u"StdEsc"))
        enabled = true;
    else if (Is(name, u"PCEditor"))
        enabled = ProgramCounter().has_value();
    else if (Is(name, u"Editor") || Is(name, u"JumpToSrc"))
        enabled = stopped && SelectedAddress().has_value(); // the source line is asked of the stopped target
    else if (Is(name, u"Forward") || Is(name, u"Backward"))
        enabled = stopped && m_search.HasRequest();
    else if (Is(name, u"DisplayInEditor"))
        enabled = !DockedInEditor();
    else if (Is(name, u"CancelDisplayInEditor"))
        enabled = DockedInEditor();
    result = Truth(enabled);
    return true;
}

bool CAsmScript::Customize(const Arguments&, CKWStr& result) {
    result = Truth(SendAsHost(u"KWFont", (CKWStr(u"/ShowDialog,") += kWindowName).c_str()) >= 0);
    return true;
}

bool CAsmScript::Nothing(const Arguments&, CKWStr&) { return true; }

std::optional<uint32_t> CAsmScript::SelectedInstruction() const {
    for (int32_t row = 0; row < m_window.VisibleLines(); ++row)
        if (const KWListLine* line = m_window.VisibleLine(row); line != nullptr && line->selected && Is(line->type.View(), u"A"))
            return kwmemtext::ParseAddress(line->index.View());
    return std::nullopt;
}

std::optional<uint32_t> CAsmScript::SelectedAddress() const {
    for (int32_t row = 0; row < m_window.VisibleLines(); ++row)
        if (const KWListLine* line = m_window.VisibleLine(row); line != nullptr && line->selected)
            return kwmemtext::ParseAddress(line->index.View());
    return std::nullopt;
}

// --- The window's $AsmScript ---

namespace {

int32_t AsmScriptCall(void* object, const KWScriptCall* call, CKWStr* result) {
    if (call->argc < 1)
        return 0;
    std::vector<CKWStr> arguments;
    for (int32_t i = 1; i < call->argc; ++i)
        arguments.emplace_back(call->argv[i]);
    return static_cast<CAsmScript*>(object)->Message(call->argv[0], arguments, *result) ? 1 : 0;
}

} // namespace

void OfferAsmScript(CListSocket& lists) {
    lists.AddWindowFitter([](CListViewControl& window) {
        if (!Is(window.Name().View(), CAsmScript::kWindowName))
            return;
        auto script = std::make_shared<CAsmScript>(window);
        window.Scope().SetCallBack(u"$AsmScript", &AsmScriptCall, script.get());
        window.Keep(std::move(script));
    });
}
