// CAsmScript's actions on rows: breakpoints and events, running to the cursor, moving the program
// counter, the source in the editor, the change and search dialogs, the tool tip, copying, and the
// window inside the editor.
#include "AsmScript.h"

#include "AsmChange.h"
#include "AsmDialogs.h"
#include "DefaultBreakKind.h"

#include "core/KWText.h"
#include "debugwin/MemDialogs.h"
#include "debugwin/MemProgress.h"
#include "debugwin/MemValueText.h"
#include "frameworks/DynamicListControl.h"
#include "services/KWDBAccess.h"
#include "services/KWHostSock.h"
#include "services/KWPrompt.h"
#include "services/KWStrDic.h"

#include <algorithm>

namespace {

// The code the debugger answers when a software breakpoint cannot be written at an address.
constexpr int32_t kSoftwareBreakRefused = -2263;

bool Is(std::u16string_view a, std::u16string_view b) { return SameTextNoCase(a, b); }

// Splits at every comma and trims each piece, so "a,,b" gives three fields with an empty middle
// one and an empty text gives one empty field.
std::vector<CKWStr> Fields(const CKWStr& text) {
    std::vector<CKWStr> fields;
    for (std::u16string_view rest = text.View();;) {
        const std::size_t comma = rest.find(u',');
        fields.emplace_back(TrimBlanks(rest.substr(0, comma)));
        if (comma == std::u16string_view::npos)
            return fields;
        rest.remove_prefix(comma + 1);
    }
}

// A field past the end reads as empty, so a short or missing check answer counts as nothing being
// set.
CKWStr Field(const std::vector<CKWStr>& fields, std::size_t n) { return n < fields.size() ? fields[n] : CKWStr(); }

// The address with a "0x" prefix, the form that the set commands, KWGetLin and the PC write take;
// the check commands take the bare kwmemtext::Address text.
CKWStr HexAddress(uint32_t address) {
    CKWStr text(u"0x");
    text += kwmemtext::Address(address).View();
    return text;
}

// Shows the debugger's reason on the status bar as an error, sent as "/Error,<reason>".
void StatusError(const CKWStr& reason) { SendAsHost(u"KWStatusBar", (CKWStr(u"/Error,") += reason.View()).c_str()); }

// A copied row as text: the columns after the mark column, apart by two blanks.
std::u16string CopiedRow(std::u16string_view content) {
    // One leading bar is dropped so the row does not begin with the separator; for example
    // "|1000|mov r1,r2" becomes "1000  mov r1,r2".
    if (!content.empty() && content.front() == u'|')
        content.remove_prefix(1);
    std::u16string row;
    for (;;) {
        const std::size_t bar = content.find(u'|');
        row += content.substr(0, bar);
        if (bar == std::u16string_view::npos)
            return row;
        row += u"  ";
        content.remove_prefix(bar + 1);
    }
}

} // namespace

// --- Breakpoints and events ---

bool CAsmScript::ToggleAt(Toggle kind, uint32_t address) {
    const CKWStr row = kwmemtext::Address(address);
    CKWStr state;
    // A failed check leaves no fields, so current is empty below and the toggle sets.
    const bool known = SendAsHost(kind == Toggle::Event ? u"KWEVCHECK" : u"KWBPCHECK", row.c_str(), &state) >= 0;
    const std::vector<CKWStr> fields = known ? Fields(state) : std::vector<CKWStr>();
    // The state and number of the kind toggled: the software breakpoint's fields 0 and 1, the hardware
    // one's 2 and 3 (a row with both keeps the other), the event's 0 and 1.
    const std::size_t first = kind == Toggle::Hardware ? 2 : 0;
    const CKWStr current = Field(fields, first);
    // Empty or "NONE" means nothing of this kind is at the address, so the command sets; any other
    // state clears.
    const bool set = current.IsEmpty() || Is(current.View(), u"NONE");
    // Both tables are indexed by Toggle's value, so their order must stay Software, Hardware,
    // Event.
    static constexpr const char16_t* kSet[] = {u"BP", u"BH", u"EV"};
    static constexpr const char16_t* kClear[] = {u"BC", u"BHC", u"EC"};
    const std::size_t which = std::size_t(kind);
    // Setting names the address; clearing names the number that the check answer gave in the field
    // after the state.
    const CKWStr arguments = set ? HexAddress(address) : Field(fields, first + 1);
    CKWStr reason;
    const int32_t code = SendAsHost(set ? kSet[which] : kClear[which], arguments.c_str(), &reason);
    // Only a refused software set can bring up the message box; other refusals reach the status
    // bar alone.
    if (code < 0)
        ReportRefusal(code, reason, set && kind == Toggle::Software);
    // The window is redrawn even after a refusal.
    m_window.Redraw(); // the marks follow
    return code >= 0;
}

void CAsmScript::ReportRefusal(int32_t code, const CKWStr& reason, bool softwareSet) {
    StatusError(reason);
    // Beyond the status bar, the box appears only for a refused software set with this exact code
    // and while the user has not turned it off.
    if (!softwareSet || code != kSoftwareBreakRefused || !m_showSoftBreakFailure)
        return;
    IKWPrompt* prompt = KWPrompt();
    // Without a prompt service only the status bar reports the refusal.
    if (prompt == nullptr)
        return;
    CKWStrDic& dictionary = CKWStrDic::Instance();
    KWMessageBoxRequest box; // captioned with the product's name
    box.message = dictionary.Translate(u"ERR_SBP_SETTING_FAILED");
    box.buttons = {CKWStr(u"OK"), dictionary.Translate(u"HELP")};
    box.icon = KWMessageBoxRequest::Icon::Error;
    box.modal = true;
    // The box's single check field; its value comes back as the first entry of answer->values.
    box.fields.push_back({false, dictionary.Translate(u"MSG_NOT_DISP_NEXTTIME"), false});
    const std::optional<KWMessageBoxAnswer> answer = prompt->AskMessageBox(box);
    if (!answer)
        return;
    // The flag lives in this object, so the box stays hidden for as long as the object does.
    if (!answer->values.empty() && Is(answer->values.front().View(), u"ON"))
        m_showSoftBreakFailure = false; // for this session
    // Button 1 is the second button, the translated Help one; OK is button 0.
    if (answer->button == 1)
        SendAsHost(u"KWHelp", u"/Topic=KWV5Help.chm::/SoftwareBreakError.htm");
}

namespace {

// The instruction an action names: the address given, else the selected instruction row's.
std::optional<uint32_t> NamedAddress(const CKWStr& given, const std::optional<uint32_t>& selected) {
    // Given text always wins: if it does not parse, the result is none and the selection is not
    // used instead.
    if (!TrimBlanks(given.View()).empty())
        return kwmemtext::ParseAddress(TrimBlanks(given.View()));
    return selected;
}

} // namespace

bool CAsmScript::SoftBp(const Arguments& arguments, CKWStr& result) {
    // The software, hardware and event actions differ only in kind; each answers "false" when
    // there is no address or the debugger refuses.
    const std::optional<uint32_t> address = NamedAddress(Argument(arguments, 0, nullptr), SelectedInstruction());
    result = Truth(address && ToggleAt(Toggle::Software, *address));
    return true;
}

bool CAsmScript::HardBp(const Arguments& arguments, CKWStr& result) {
    const std::optional<uint32_t> address = NamedAddress(Argument(arguments, 0, nullptr), SelectedInstruction());
    result = Truth(address && ToggleAt(Toggle::Hardware, *address));
    return true;
}

bool CAsmScript::Event(const Arguments& arguments, CKWStr& result) {
    const std::optional<uint32_t> address = NamedAddress(Argument(arguments, 0, nullptr), SelectedInstruction());
    result = Truth(address && ToggleAt(Toggle::Event, *address));
    return true;
}

// The button released over the mark column ($row): a breakpoint of the default kind on that
// instruction row is set or cleared.
bool CAsmScript::LeftUp(const Arguments&, CKWStr& result) {
    result = u"false";
    // $row is parsed as a decimal number; when it does not parse, no line is looked up.
    const std::optional<int64_t> row = kwmemtext::ParseTyped(Var(u"$row").View(), 10);
    const KWListLine* line = row ? m_window.Line(*row) : nullptr;
    // Only instruction rows take a breakpoint; clicks on source or function rows answer "false".
    if (line == nullptr || !Is(line->type.View(), u"A"))
        return true;
    const std::optional<uint32_t> address = kwmemtext::ParseAddress(line->index.View());
    if (!address)
        return true;
    // The default kind is asked for project id 0 and only ever picks a software or hardware
    // breakpoint, never an event.
    const Toggle kind = DefaultBreakKind(0) == KWBreakKind::Software ? Toggle::Software : Toggle::Hardware;
    result = Truth(ToggleAt(kind, *address));
    return true;
}

// --- Running ---

bool CAsmScript::Come(const Arguments&, CKWStr& result) {
    const std::optional<uint32_t> address = SelectedInstruction();
    result = u"false";
    // Nothing is sent while the target runs.
    if (!address || m_running)
        return true;
    CKWStr reason;
    // Runs the target with G to the selected instruction's address; on refusal the reason goes to
    // the status bar and the result stays "false".
    if (SendAsHost(u"G", kwmemtext::Address(*address).c_str(), &reason) < 0) {
        StatusError(reason);
        return true;
    }
    result = u"true";
    return true;
}

bool CAsmScript::PcCursor(const Arguments&, CKWStr& result) {
    const std::optional<uint32_t> address = SelectedInstruction();
    result = u"false";
    if (!address || m_running)
        return true;
    CKWStr reason;
    // Writes the program counter as "PC,0x<address>".
    if (SendAsHost(u"KWCPUREG", (CKWStr(u"PC,") += HexAddress(*address).View()).c_str(), &reason) < 0) {
        StatusError(reason);
        return true;
    }
    // The kept program counter is dropped so the next ProgramCounter call asks the debugger again,
    // and the redraw moves its mark.
    m_pc.reset();
    m_window.Redraw();
    result = u"true";
    return true;
}

// --- The source ---

void CAsmScript::OpenSourceOf(uint32_t address) {
    CKWStr place;
    // On failure the answer text is the debugger's reason.
    if (SendAsHost(u"KWGetLin", HexAddress(address).c_str(), &place) < 0) {
        StatusError(place);
        return;
    }
    // "<file>,<line>": the file may hold commas, the line is after the last one.
    const std::u16string_view text = TrimBlanks(place.View());
    const std::size_t comma = text.rfind(u',');
    // An answer without a comma opens nothing and reports nothing.
    if (comma == std::u16string_view::npos)
        return;
    const std::u16string_view file = WithoutQuotes(TrimBlanks(text.substr(0, comma)));
    CKWStr open(u"/OpenFile,\"");
    open += file;
    open += u"\",";
    open += TrimBlanks(text.substr(comma + 1));
    SendAsHost(u"KWEditor", open.c_str());
}

bool CAsmScript::Editor(const Arguments& arguments, CKWStr& result) {
    // Unlike the breakpoint actions this takes the first selected row of any type, so a source row
    // opens its file too.
    const std::optional<uint32_t> address = NamedAddress(Argument(arguments, 0, nullptr), SelectedAddress());
    result = Truth(address.has_value());
    if (address)
        OpenSourceOf(*address);
    return true;
}

bool CAsmScript::PcEditor(const Arguments&, CKWStr& result) {
    const std::optional<uint32_t> pc = ProgramCounter();
    result = Truth(pc.has_value());
    if (pc)
        OpenSourceOf(*pc);
    return true;
}

// --- Changing code ---

bool CAsmScript::RunChange(bool assembly) {
    const auto& run = AsmDialogRunners().change;
    const std::optional<uint32_t> address = SelectedInstruction();
    // No change is run without a dialog runner, without a selected instruction, while the target
    // runs, or when the model cannot read its code.
    if (!run || !address || m_running)
        return false;
    CAsmChange model(assembly ? CAsmChange::Kind::Assembly : CAsmChange::Kind::Code, *address);
    if (!model.Read())
        return false;
    // After a write the page is refetched so the new code shows; in either case the row at the new
    // address is then selected.
    model.onMoved = [this](uint32_t at, bool written) {
        if (written)
            Refetch();
        SelectInstruction(at);
    };
    run(model);
    return true;
}

// Selects the instruction row of address alone, bringing it to the top when it is not on the page.
void CAsmScript::SelectInstruction(uint32_t address) {
    CDynamicListControl* dynamic = Dynamic();
    if (dynamic == nullptr)
        return;
    const CKWStr index = kwmemtext::Address(address);
    // Looks only at the rows on the page for an instruction row whose index text equals the
    // address text.
    const auto rowOf = [&]() -> std::optional<int32_t> {
        for (int32_t row = 0; row < m_window.VisibleLines(); ++row)
            if (const KWListLine* line = m_window.VisibleLine(row); line != nullptr && Is(line->type.View(), u"A") && line->index == index)
                return row;
        return std::nullopt;
    };
    std::optional<int32_t> row = rowOf();
    // An address not on the page is brought to the top and looked for again; if it is still
    // missing, the selection stays as it was.
    if (!row) {
        ShowRow({index, CKWStr(u"A"), {}});
        row = rowOf();
    }
    if (!row)
        return;
    dynamic->ClearSelection();
    // Select takes the list's row number, hence the page row is offset by Top().
    dynamic->Select(dynamic->Top() + *row, true);
    m_window.Redraw();
}

bool CAsmScript::ChangeCode(const Arguments&, CKWStr& result) {
    result = Truth(RunChange(false));
    return true;
}

bool CAsmScript::ChangeAsm(const Arguments&, CKWStr& result) {
    result = Truth(RunChange(true));
    return true;
}

// --- The tool tip ---

// A word under the mouse that names a register shows its value: "<word> = <value>".
bool CAsmScript::ShowHint(const Arguments& arguments, CKWStr& result) {
    // The word comes from argument 0, else from $HitText; an empty word or a running target leaves
    // result unchanged.
    const CKWStr word(TrimBlanks(Argument(arguments, 0, u"$HitText").View()));
    if (word.IsEmpty() || m_running)
        return true;
    if (!m_registers) {
        CKWStr list;
        // The list is made before asking, so a failed REGLIST request leaves it empty and it is
        // never asked again while it is kept.
        m_registers.emplace();
        if (SendAsHost(u"KWCPUREG", u"/REGLIST", &list) >= 0)
            for (CKWStr& name : Fields(list))
                if (!name.IsEmpty())
                    m_registers->push_back(std::move(name));
    }
    // Names match without case; only a known register is read, so "r1" with a value " 0x10 " gives
    // "r1 = 0x10".
    const bool known = std::any_of(m_registers->begin(), m_registers->end(),
                                   [&](const CKWStr& name) { return Is(name.View(), word.View()); });
    CKWStr value;
    if (!known || SendAsHost(u"KWCPUREG", word.c_str(), &value) < 0)
        return true;
    result = word;
    result += u" = ";
    result += TrimBlanks(value.View());
    return true;
}

// --- Searching ---

bool CAsmScript::SearchOn(bool up) {
    if (m_running)
        return false;
    std::optional<uint32_t> from;
    int32_t selected = -1;
    // Finds the first selected instruction row on the page.
    for (int32_t row = 0; row < m_window.VisibleLines() && selected < 0; ++row)
        if (const KWListLine* line = m_window.VisibleLine(row); line != nullptr && line->selected && Is(line->type.View(), u"A"))
            selected = row;
    const auto instructionAt = [&](int32_t row) -> std::optional<uint32_t> {
        const KWListLine* line = m_window.VisibleLine(row);
        if (line == nullptr || !Is(line->type.View(), u"A"))
            return std::nullopt;
        return kwmemtext::ParseAddress(line->index.View());
    };
    // The search begins past from: the selected row, else just before the page's first row (after its
    // last one upwards).
    if (selected >= 0) {
        from = instructionAt(selected);
    } else {
        // Without a selection, scans from the page's last row upwards (or its first row downwards)
        // for the first instruction row.
        for (int32_t row = up ? m_window.VisibleLines() - 1 : 0; !from && row >= 0 && row < m_window.VisibleLines(); row += up ? -1 : 1)
            from = instructionAt(row);
        // A page without instruction rows starts from the lowest code address.
        if (!from)
            from = CodeStart();
        // Run searches past from, so from is moved one step against the direction to include the
        // edge row: a first row at 0x1000 searching down gives 0x0FFF, and the search begins at
        // 0x1000.
        if (up && *from < UINT32_MAX)
            ++*from;
        else if (!up && *from > 0)
            --*from;
    }
    // A search without a hit already reported its end through Run, so no more is shown here.
    const std::optional<uint32_t> hit = m_search.Run(*from, up);
    if (!hit)
        return false;
    // The hit's instruction row at the top, selected.
    CDynamicListControl* dynamic = Dynamic();
    if (dynamic == nullptr)
        return true;
    // The hit becomes the top row at its scroll position and is selected alone as the new top row.
    dynamic->SetTopLine(kwmemtext::Address(*hit), Position(*hit), CKWStr(u"A"), {});
    dynamic->Select(dynamic->Top(), true);
    m_window.Redraw();
    return true;
}

bool CAsmScript::FindDlg(const Arguments&, CKWStr& result) {
    const auto& ask = AsmDialogRunners().search;
    // The dialog runs only while the target is stopped, and the search runs only when the dialog
    // returns true, in the direction the last request then holds.
    result = Truth(ask && !m_running && ask(m_search) && SearchOn(m_search.Last().up));
    return true;
}

// Enter in the toolbar's search field: the text searched as the dialog last searched.
bool CAsmScript::ToolbarSearch(const Arguments& arguments, CKWStr& result) {
    // Keeps the range, case and direction of the last request and replaces only the text; Accept
    // checks it and adds it to the history.
    CDisasmSearchWin::Request request = m_search.Last();
    request.text = Argument(arguments, 0, u"$param");
    result = Truth(!m_running && m_search.Accept(request) && SearchOn(request.up));
    return true;
}

bool CAsmScript::Forward(const Arguments&, CKWStr& result) {
    // Forward and Backward work only once a request has been accepted.
    result = Truth(m_search.HasRequest() && SearchOn(false));
    return true;
}

bool CAsmScript::Backward(const Arguments&, CKWStr& result) {
    result = Truth(m_search.HasRequest() && SearchOn(true));
    return true;
}

// --- Copying ---

bool CAsmScript::Copy(const Arguments&, CKWStr& result) {
    result = u"false";
    const auto& clipboard = MemDialogRunners().clipboard;
    // Copying needs a clipboard runner and at least one selected row.
    if (!clipboard || !m_window.HasSelection())
        return true;
    const auto work = [&] {
        std::u16string text;
        const CKWStr selected = m_window.CopySelected(); // kept while its rows are read
        for (std::u16string_view rest = selected.View();;) {
            // Rows are split at CRLF, each turned into text by CopiedRow, and joined again with
            // CRLF.
            const std::size_t end = rest.find(u"\r\n");
            if (!text.empty())
                text += u"\r\n";
            text += CopiedRow(rest.substr(0, end));
            if (end == std::u16string_view::npos)
                break;
            rest.remove_prefix(end + 2);
        }
        clipboard(CKWStr(text));
    };
    // The work runs under the progress dialog when a runner exists, else directly; the result is
    // "false" only when the user cancelled.
    CMemProgress progress(u"copy");
    if (const auto& run = MemDialogRunners().progress)
        run(progress, work);
    else
        work();
    result = Truth(!progress.Cancelled());
    return true;
}

// --- Inside the editor ---

bool CAsmScript::DockedInEditor() {
    CKWStr answer;
    // True only when the request succeeds and the trimmed answer is "true", compared without case.
    return SendAsHost(u"KWIsDiasmDockingInEditor", u"", &answer) >= 0 && Is(TrimBlanks(answer.View()), u"true");
}

bool CAsmScript::DisplayInEditor(const Arguments&, CKWStr& result) {
    const CKWDBAccess& db = KWDatabase();
    // The menu state is stored as "check" before the editor is asked, so it is kept even when the
    // editor refuses.
    db.SetValue(db.GetKeyId(kMenuKey, true), u"DisplayInEditor", u"check");
    result = Truth(SendAsHost(u"KWEditor", u"/ShowDisasmWin,show") >= 0);
    return true;
}

bool CAsmScript::CancelDisplayInEditor(const Arguments&, CKWStr& result) {
    const CKWDBAccess& db = KWDatabase();
    // Stored as "uncheck" before the editor is asked, so it is kept even when the editor refuses.
    db.SetValue(db.GetKeyId(kMenuKey, true), u"DisplayInEditor", u"uncheck");
    result = Truth(SendAsHost(u"KWEditor", u"/ShowDisasmWin,hide") >= 0);
    return true;
}
