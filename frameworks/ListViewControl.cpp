/*
 * Carries out the list window's behaviour on the scope and definition tables it reads once in the
 * constructor: columns, toolbar buttons, menu, fonts and timers, with four script functions bound
 * to the window. Every event handler (column clicks, mouse moves, menu and toolbar commands, check
 * boxes, Init) turns into a script named in the definition, run through RunScript after its
 * variables are set. RunScript compiles each distinct text once per window and logs a text that
 * fails to compile only the first time. Shown runs Init, keeps the memory windows' menu entries
 * and restarts the timers, then refreshes. Line conditions lend a line's values to the scope and
 * restore the window's own values afterwards.
 */
#include "ListViewControl.h"

#include <algorithm>

#include "KWGuiDefinitions.h"
#include "KWLineNumbers.h"

#include "core/KWText.h"
#include "services/KWCommandKit.h"
#include "services/KWDBAccess.h"
#include "services/KWHostSock.h"
#include "services/KWScriptEngine.h"
#include "services/KWStrDic.h"

namespace {

// $Command(line): runs a command line as the host; its result text, its code in $code.
int32_t Command(void* object, const KWScriptCall* call, CKWStr* result) {
    // Without an argument it answers 0, sends nothing and leaves $code as it was.
    if (call->argc < 1)
        return 0;
    const int32_t code = SendLineAsHost(call->argv[0], result);
    // object is the window bound in the constructor, so $code lands in this window's scope and not
    // in a shared one.
    static_cast<CListViewControl*>(object)->Scope().SetVar(u"$code", CKWStr(code).c_str());
    return 1;
}

// $Translate(name): the dictionary's text for the current language.
int32_t Translate(void*, const KWScriptCall* call, CKWStr* result) {
    if (call->argc < 1)
        return 0;
    *result = CKWStrDic::Instance().Translate(call->argv[0]);
    return 1;
}

// $RefreshWin(["compare"]): the page at the top fetched again and drawn; with "compare" the lines are
// compared with the page before (a stop, a reset, a changed register).
int32_t RefreshWin(void* object, const KWScriptCall* call, CKWStr*) {
    auto& window = *static_cast<CListViewControl*>(object);
    // Any first argument other than "compare" (case ignored) does a plain refetch; either way the
    // view is told to redraw.
    if (call->argc > 0 && EqualsNoCase(call->argv[0], u"compare"))
        window.RefreshComparing();
    else
        window.Refresh();
    window.Redraw();
    return 1;
}

// $DBKeyLines(path, line, count, forward): LineInfo filled with the sub-keys of the key at path, from
// sub-key number line on (back to it with "/prev"): index = the position, content = the name and the
// first value at the window's Delimiter, type "Branch" for a key with sub-keys and "Key" for one
// without. Answers the number of sub-keys.
int32_t DBKeyLines(void* object, const KWScriptCall* call, CKWStr* result) {
    if (call->argc < 1)
        return 0;
    auto& window = *static_cast<CListViewControl*>(object);
    const CKWDBAccess& db = KWDatabase();
    const int32_t key = db.GetKeyId(call->argv[0]);
    // An unknown path gives key 0 and so total 0; the clamps below then give first 0 and last -1,
    // and no line is written.
    const int32_t total = key != 0 ? db.GetKeyCount(key) : 0;
    // Whatever numbers a script passes, the range is worked out without overflow.
    const int64_t line = call->argc > 1 ? ParseWholeNumber(call->argv[1], 10, 0) : 0;
    // A negative count is treated as 0, which only answers the total.
    const int64_t count = call->argc > 2 ? std::max(ParseWholeNumber(call->argv[2], 10, 0), 0) : 0;
    const bool back = call->argc > 3 && std::u16string_view(call->argv[3]) == u"/prev";
    const int32_t first = int32_t(std::clamp<int64_t>(back ? line - count + 1 : line, 0, total));
    const int32_t last = int32_t(std::clamp<int64_t>(back ? line : line + count - 1, -1, total - 1));
    *result = CKWStr(total);
    if (count == 0)
        return 1; // only the number of sub-keys was asked
    const int32_t info = window.LineInfoKey();
    CKWStr delimiter = window.Property(u"Delimiter");
    if (delimiter.IsEmpty())
        delimiter = u"\t";
    // Each sub-key appends the same five values in the same order, so a reader can take the lines
    // in groups of five.
    for (int32_t i = first; i <= last; ++i) {
        const int32_t child = db.GetKeyIdByIndex(key, i);
        CKWStr content = db.GetKeyName(child);
        content += delimiter.View();
        if (db.GetValueCount(child) > 0)
            content += db.GetStrByIndex(child, 0).View();
        db.AddValue(info, u"Type", db.GetKeyCount(child) > 0 ? u"Branch" : u"Key");
        db.AddValue(info, u"status", u"");
        db.AddValue(info, u"Content", content.c_str());
        db.AddValue(info, u"Index", CKWStr(i).c_str());
        db.AddValue(info, u"SubIndex", u"");
    }
    // Count is the number of lines appended here: 2 in the example above with total 12, and 0 for
    // an empty range.
    db.SetInt(info, u"Count", last >= first ? last - first + 1 : 0);
    db.SetInt(info, u"Total", total);
    return 1;
}

} // namespace

int32_t CListViewControl::LineInfoKey() const {
    const CKWDBAccess& db = KWDatabase();
    const int32_t project = db.ProjectTop(u"GetCurrentDBViewTop", 0);
    // With no project top (0), the view root stands in, which gives the path without a project.
    const int32_t top = project != 0 ? project : db.Root(KWRoot::View);
    return db.GetKeyIdByName(db.GetKeyIdByName(top, m_name.c_str(), true), u"LineInfo", true);
}

// m_viewTable is set in the initializer list because the Property calls below read it; it comes
// before m_scope in member order, so it is ready in time.
CListViewControl::CListViewControl(const CKWStr& windowName, int32_t definition)
    : m_name(windowName), m_definition(definition), m_viewTable(kwguidef::FindTable(definition, u"ListViewTable")),
      m_scope(windowName) {
    // Each function is bound with this, which is how the callbacks above cast object back to the
    // window.
    m_scope.SetCallBack(u"$Command", &Command, this);
    m_scope.SetCallBack(u"$Translate", &Translate, this);
    m_scope.SetCallBack(u"$DBKeyLines", &DBKeyLines, this);
    m_scope.SetCallBack(u"$RefreshWin", &RefreshWin, this);
    m_columns = kwguidef::Rows(kwguidef::FindTable(definition, u"ColumnTable"));
    // Setting $WinID here lets scripts that run before the menu first opens, such as timers and
    // Init, already see it.
    MenuOpening(); // $WinID from the start
    m_checkBoxes = kwguidef::IsOn(Property(u"CheckBox"));
    m_toolButtons = ReadToolButtons(kwguidef::FindTable(definition, u"toolBarTable"), Property(u"ToolBarID"));
    m_menu = std::make_unique<CKWListWindowMenu>(kwguidef::FindTable(definition, u"ListGUIMenuTable"), Property(u"MenuID"),
                                                 ParseWholeNumber(Property(u"MenuComIDStart").c_str(), 0, 0),
                                                 ParseWholeNumber(Property(u"MenuComIDEnd").c_str(), 0, 0));
    kwguidef::RegisterFonts(m_name, CKWStrDic::Instance().Translate(Property(u"Caption").View()),
                            kwguidef::FindTable(definition, u"FontColorTable"));
    // Timer scripts go through RunScript, so a timer row that does not compile is logged once as
    // "TimerTable <rowId>".
    m_timers = std::make_unique<CKWListWindowTimers>(
        kwguidef::FindTable(definition, u"TimerTable"), [this](const CKWStr& script, int32_t rowId) {
            CKWStr place(u"TimerTable ");
            place.AppendInt(rowId);
            return RunScript(script, place.c_str());
        });
}

// Members are destroyed in reverse order of declaration, so m_kept and m_timers (whose callback
// calls RunScript) are released before m_scope.
CListViewControl::~CListViewControl() = default;

CKWStr CListViewControl::Property(const char16_t* name) const { return kwguidef::Value(m_viewTable, name); }

CKWStr CListViewControl::TextOf(int64_t n) const {
    const KWListLine* line = Line(n);
    return line != nullptr ? line->content : CKWStr();
}

CKWStr CListViewControl::CopySelected() const {
    // CR LF goes only between lines: two selected lines "a" and "b" give "a\r\nb", with nothing
    // trailing.
    CKWStr text;
    bool first = true;
    for (const KWListLine& line : KeptLines())
        if (line.selected) {
            if (!first)
                text += u"\r\n";
            text += line.content.View();
            first = false;
        }
    return text;
}

void CListViewControl::Select(int64_t n, bool selected) {
    // A line the controller does not keep has no record, and the call does nothing.
    if (KWListLine* line = MutableLine(n))
        line->selected = selected;
}

void CListViewControl::ClearSelection() {
    for (KWListLine& line : KeptLines())
        line.selected = false;
}

void CListViewControl::DeselectOutsidePage() {
    const std::span<KWListLine> lines = KeptLines();
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (const int64_t n = FirstKept() + int64_t(i); n < Top() || n >= Top() + VisibleLines())
            lines[i].selected = false;
}

CKWStr CListViewControl::RunScript(const CKWStr& text, const char16_t* place,
                                   const std::map<std::u16string, CKWStr>& variables) {
    // Cleared first so that an empty script, or a scope without a handle, leaves LastFailure
    // empty.
    m_lastFailure.Clear();
    if (text.IsEmpty() || m_scope.Handle() < 0)
        return {};
    // Keyed by the script text itself, so identical texts in different places share one
    // compilation; -1 is only a placeholder until Compile answers.
    auto [compiled, fresh] = m_compiled.try_emplace(text.Text(), -1);
    if (fresh) {
        compiled->second = m_scope.Compile(text.c_str());
        // A negative result means the text did not compile; the message is kept so later runs can
        // report it without logging it again.
        if (compiled->second < 0) {
            // Named once with its place; the window does without it.
            CKWStr line = m_name;
            line += u" ";
            line += place;
            line += u": ";
            line += CKWScriptEngine::Instance().GetErrStr().View();
            SendAsHost(u"KWAddCmdLog", line.c_str());
            m_compileFailures[text.Text()] = line;
        }
    }
    // Every later run of a failed text answers empty and repeats the stored message in
    // LastFailure.
    if (compiled->second < 0) {
        m_lastFailure = m_compileFailures[text.Text()];
        return {};
    }
    // These variables stay set in the scope after the run; they are not restored.
    for (const auto& [name, value] : variables)
        m_scope.SetVar(name.c_str(), value.c_str());
    // The depth is counted around the run, so a script started while another one runs sees
    // ScriptDepth 2.
    ++m_scriptDepth;
    CKWStr result = m_scope.RunForText(compiled->second);
    --m_scriptDepth;
    // The engine's error text after the run becomes LastFailure, so it reflects only the latest
    // script.
    m_lastFailure = CKWScriptEngine::Instance().GetErrStr();
    return result;
}

namespace {

// Whether the target runs: "KWGETBIOSSTATUS /RUN" answers a positive code or "RUN"; without a debugger
// (a negative code) it does not.
bool TargetRuns() {
    CKWStr answer;
    const int32_t code = SendAsHost(u"KWGETBIOSSTATUS", u"/RUN", &answer);
    // A code of 0 counts as running only when the answer is "RUN" (case ignored); any negative
    // code means not running.
    return code > 0 || (code >= 0 && EqualsNoCase(answer.c_str(), u"RUN"));
}

// The RAM monitor's refresh: "Interval" of \DB_ProjGrpSet\RamWin\Menu, in tenths of a second (3 when
// absent).
int32_t RamMonitorInterval() {
    const CKWDBAccess& db = KWDatabase();
    const int32_t menu = db.GetKeyId(u"\\DB_ProjGrpSet\\RamWin\\Menu");
    const int32_t tenths = ParseWholeNumber(db.GetStr(menu, u"Interval").c_str(), 10, 3);
    // An Interval of 5 gives 500; an absent, zero or negative value gives 300.
    return (tenths > 0 ? tenths : 3) * 100;
}

} // namespace

void CListViewControl::Shown(bool shown) {
    // Init may show its own window; m_showing stops that nested call from running Init and the
    // timers again.
    if (m_showing && shown)
        return; // asked again by the window's own Init while it is being shown
    const bool wasShown = m_shown;
    m_shown = shown;
    const bool memoryWindow = StartsWithNoCase(m_name.c_str(), u"MemWin");
    if (!shown) {
        // Hiding a window that was never shown removes no menu entry and stops nothing.
        if (!wasShown)
            return; // nothing was shown: nothing to take back
        if (memoryWindow)
            SendAsHost(u"KWMainMenu", (CKWStr(u"/delete,") += m_name.View()).c_str());
        if (Equals(m_name.c_str(), u"DisasmWin"))
            SendAsHost(u"KWSTEPMODE", u"SRC");
        m_timers->StopAll();
        return;
    }
    m_showing = true;
    RunInit(CKWStr(u"init"));
    m_showing = false;
    // The menu entry is added only on the first showing; showing an already shown window runs Init
    // and refreshes again without adding a second entry.
    if (memoryWindow && !wasShown) {
        // A new item after ViewWinMemCre, named and captioned by the window, that shows it. The command
        // is quoted whole: its comma would otherwise end it, leaving "KWGui /showview" without a window.
        const std::u16string name = m_name.Text();
        // For MemWin1 this starts "/addlast,ViewWinMemCre,MemWin1,MemWin1," and ends with the
        // quoted show command.
        CKWStr entry(u"/addlast,ViewWinMemCre," + name + u"," + name + u",");
        entry += KWQuoted(u"KWGui /ShowView," + name).View();
        SendAsHost(u"KWMainMenu", entry.c_str());
    }
    // The timers are stopped before they are started, so a repeated show restarts them; while the
    // target does not run they stay as they were.
    if (TargetRuns()) {
        m_timers->StopAll();
        if (Equals(m_name.c_str(), u"RammonWin"))
            m_timers->SetInterval(1, RamMonitorInterval());
        m_timers->StartAll();
    }
    // A page is fetched on every show, whether or not the target runs.
    Refresh();
}

void CListViewControl::RunInit(const CKWStr& param) {
    RunScript(Property(u"Init"), u"ListViewTable Init", {{u"$param", param}});
}

CKWStr CListViewControl::ColumnScript(int32_t column, const char16_t* event) const {
    // A column outside the ColumnTable gives an empty script, which RunScript skips.
    return column >= 0 && std::size_t(column) < m_columns.size() ? kwguidef::Value(m_columns[std::size_t(column)], event) : CKWStr();
}

CKWStr CListViewControl::ColumnPlace(int32_t column, const char16_t* event) {
    CKWStr place(u"ColumnTable row ");
    // Places count rows from 1: column 0 gives "ColumnTable row 1 Click".
    place.AppendInt(column + 1);
    place += u" ";
    place += event;
    return place;
}

void CListViewControl::ColumnClicked(int32_t column, int32_t buttonKind, int64_t row, int32_t textPosition) {
    // Unlike the line events, a plain click passes no $index.
    RunScript(ColumnScript(column, u"Click"), ColumnPlace(column, u"Click").c_str(),
              {{u"$strPos", CKWStr(textPosition)}, {u"$row", LineNumberText(row)}, {u"$BtnType", CKWStr(buttonKind)}});
}

void CListViewControl::ColumnLineEvent(int32_t column, int32_t textPosition, int64_t row, bool ctrl) {
    const char16_t* event = ctrl ? u"CtrlClick" : u"DoubleClick";
    RunScript(ColumnScript(column, event), ColumnPlace(column, event).c_str(), LineEventVariables(textPosition, row));
    // A double click also opens the column's child window, when it has one.
    if (!ctrl)
        RunScript(ColumnScript(column, u"ChildWin"), ColumnPlace(column, u"ChildWin").c_str());
}

void CListViewControl::ColumnMouseUp(int32_t column, int32_t textPosition, int64_t row) {
    RunScript(ColumnScript(column, u"MouseLeftUp"), ColumnPlace(column, u"MouseLeftUp").c_str(), LineEventVariables(textPosition, row));
}

std::map<std::u16string, CKWStr> CListViewControl::LineEventVariables(int32_t textPosition, int64_t row) const {
    const KWListLine* line = Line(row);
    return {{u"$strPos", CKWStr(textPosition)}, {u"$index", line != nullptr ? line->index : CKWStr()}, {u"$row", LineNumberText(row)}};
}

CKWStr CListViewControl::MouseMoved(int32_t column, const CKWStr& hitText) {
    // Cleared first so a tool tip from the previous move is not answered when the script sets
    // none.
    m_scope.SetVar(u"$Hint", u"");
    RunScript(ColumnScript(column, u"MouseMove"), ColumnPlace(column, u"MouseMove").c_str(), {{u"$HitText", hitText}});
    // The MouseMove script runs even when the window shows no hints; only the answer is dropped.
    if (!kwguidef::IsOn(Property(u"ShowHint")))
        return {};
    return m_scope.GetVar(u"$Hint");
}

void CListViewControl::FocusGained() { RunScript(Property(u"SetFocus"), u"ListViewTable SetFocus"); }

void CListViewControl::SelectionChanged() { RunScript(Property(u"OnChangeSelLine"), u"ListViewTable OnChangeSelLine"); }

void CListViewControl::LineTyped(const CKWStr& text) { RunScript(Property(u"InputLine"), u"ListViewTable InputLine", {{u"$param", text}}); }

// A condition script is true unless its result is empty, "0" or "false"; no script (or no engine)
// answers empty.
bool CListViewControl::Truth(const CKWStr& script, const char16_t* place, bool empty) {
    if (script.IsEmpty() || m_scope.Handle() < 0)
        return empty; // without the engine windows show their defaults
    const CKWStr result = RunScript(script, place);
    // "FALSE" is false, while "00" and " 0" count as true. A script that fails to compile answers
    // empty and so is false.
    return !(result.IsEmpty() || Equals(result.c_str(), u"0") || EqualsNoCase(result.c_str(), u"false"));
}

bool CListViewControl::LineCondition(const CKWStr& condition, const char16_t* place, const KWListLine& line, int64_t n) {
    // An empty condition holds without touching the scope's variables.
    if (condition.IsEmpty())
        return true;
    bool holds = true;
    WithLineValues(line, n, [&] { holds = Truth(condition, place, true); });
    return holds;
}

CKWStr CListViewControl::LineScript(const CKWStr& script, const char16_t* place, const KWListLine& line, int64_t n) {
    CKWStr result;
    if (!script.IsEmpty())
        WithLineValues(line, n, [&] { result = RunScript(script, place); });
    return result;
}

void CListViewControl::WithLineValues(const KWListLine& line, int64_t n, const std::function<void()>& run) {
    const std::pair<const char16_t*, CKWStr> lineValues[] = {{u"$index", line.index},   {u"$lineType", line.type},
                                                             {u"$subIndex", line.subIndex}, {u"$status", line.status},
                                                             {u"$row", LineNumberText(n)}};
    std::vector<CKWStr> own;
    for (const auto& [name, value] : lineValues) {
        // The window's own values are read first, in the same order, so the loop below can put
        // each one back after run.
        own.push_back(m_scope.GetVar(name));
        m_scope.SetVar(name, value.c_str());
    }
    run();
    for (std::size_t i = 0; i < own.size(); ++i)
        m_scope.SetVar(lineValues[i].first, own[i].c_str());
}

void CListViewControl::CheckLine(int64_t n, bool checked) {
    KWListLine* line = MutableLine(n);
    // Nothing is stored when the window has no check boxes or the line is not kept.
    if (line == nullptr || !m_checkBoxes)
        return;
    line->checked = checked;
    const CKWStr script = Property(u"CheckBox");
    // Compared with case ignored: a CheckBox of "TRUE" is only a switch, so the state is stored
    // and no script runs.
    for (const char16_t* onlySwitch : {u"true", u"1", u"yes"})
        if (EqualsNoCase(script.c_str(), onlySwitch))
            return;
    RunScript(script, u"ListViewTable CheckBox",
              {{u"$index", line->index}, {u"$row", LineNumberText(n)}, {u"$CheckValue", CKWStr(checked ? u"check" : u"uncheck")}});
}

bool CListViewControl::HasSelection() const {
    const auto lines = KeptLines();
    return std::any_of(lines.begin(), lines.end(), [](const KWListLine& line) { return line.selected; });
}

void CListViewControl::MenuOpening() {
    const CKWStr listId = Property(u"ListID");
    // An empty ListID falls back to the window's name.
    m_scope.SetVar(u"$WinID", (listId.IsEmpty() ? m_name : listId).c_str());
}

bool CListViewControl::ToolBarShown(const CKWStr& windowName) {
    const CKWDBAccess& db = KWDatabase();
    const int32_t windows = db.GetKeyId(u"\\DB_Customize\\WindowToolBar");
    // Without the WindowToolBar key every window shows its toolbar.
    if (windows == 0)
        return true;
    int32_t entry = 0;
    for (const int32_t child : db.GetKeyIdList(windows))
        if (EqualsNoCase(db.GetStr(child, u"name").c_str(), windowName.c_str())) {
            entry = child;
            break;
        }
    // An entry without a name goes by its key's; one that names another window is that window's.
    if (entry == 0)
        if (const int32_t named = db.GetKeyIdByName(windows, windowName.c_str()); named != 0 && db.GetStr(named, u"name").IsEmpty())
            entry = named;
    // Any value other than "false" (case ignored), an absent one included, shows the toolbar.
    return entry == 0 || !EqualsNoCase(db.GetStr(entry, u"showtoolbar").c_str(), u"false");
}

namespace {

bool IsPaste(const KWListMenuItem& item) { return item.Is(u"Paste") || item.Is(u"PASTE_SPECIAL"); }

} // namespace

bool CListViewControl::ItemShows(const KWListMenuItem& item) { return Truth(item.displayCondition, u"ListGUIMenuTable dispcond", true); }

bool CListViewControl::ItemEnabled(const KWListMenuItem& item, bool clipboardHasText) {
    // Copy and Cut are disabled without a selected line before their EnableCond runs, so the
    // script is not run for them then.
    if ((item.Is(u"Copy") || item.Is(u"Cut")) && !HasSelection())
        return false;
    if (IsPaste(item) && !clipboardHasText)
        return false;
    return Truth(item.enableCondition, u"ListGUIMenuTable EnableCond", true);
}

bool CListViewControl::ToolButtonEnabled(std::size_t button) {
    // A button number past the end is disabled rather than read out of range.
    return button < m_toolButtons.size() && Truth(m_toolButtons[button].enableCondition, u"toolBarTable EnableCond", true);
}

void CListViewControl::ToolButtonClicked(std::size_t button) {
    // Edit buttons do not run on a click; their script runs only from ToolBarTextEntered, with the
    // text.
    if (button < m_toolButtons.size() && !m_toolButtons[button].edit)
        RunScript(m_toolButtons[button].onClick, u"toolBarTable OnClickScript");
}

void CListViewControl::ToolBarTextEntered(std::size_t button, const CKWStr& text) {
    if (button < m_toolButtons.size() && m_toolButtons[button].edit)
        RunScript(m_toolButtons[button].onClick, u"toolBarTable OnClickScript", {{u"$param", text}});
}
// Without a ReadScript an item reads as unchecked, unlike the show and enable conditions, which
// default to true.
bool CListViewControl::ItemChecked(const KWListMenuItem& item) { return Truth(item.readScript, u"ListGUIMenuTable ReadScript", false); }

bool CListViewControl::MenuCommand(int32_t commandId, const CKWStr& pasted) {
    // The help id is checked before the menu's items, so it works even though the menu has no item
    // with that id.
    if (commandId == CKWListWindowMenu::kHelpCommandId) {
        SendAsHost(u"KWHelp", (CKWStr(u"/Topic=KWV5Help.chm::/") += Property(u"Help").View()).c_str());
        return true;
    }
    const KWListMenuItem* item = m_menu->ItemOf(commandId);
    if (item == nullptr)
        return false;
    const KWListMenuItem chosen = *item; // the scripts may change the menu
    if (chosen.Is(u"Check") || chosen.Is(u"Radio")) {
        // A Radio item always writes "check"; a Check item toggles, reading its current state with
        // ReadScript first.
        const bool check = chosen.Is(u"Radio") || !ItemChecked(chosen);
        RunScript(chosen.writeScript, u"ListGUIMenuTable WriteScript", {{u"$CheckValue", CKWStr(check ? u"check" : u"uncheck")}});
    }
    // For a check or radio item OnClickScript runs after WriteScript; only Paste items get $param.
    if (IsPaste(chosen))
        RunScript(chosen.onClick, u"ListGUIMenuTable OnClickScript", {{u"$param", pasted}});
    else
        RunScript(chosen.onClick, u"ListGUIMenuTable OnClickScript");
    return true;
}
