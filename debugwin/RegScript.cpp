#include "RegScript.h"

#include "ChangeFlagsModel.h"

#include "core/KWText.h"
#include "core/KWWholeNumbers.h"
#include "frameworks/KWLineInfoLines.h"
#include "frameworks/ListSocket.h"
#include "frameworks/ListViewControl.h"
#include "libs/script/ScriptCoreFunctions.h"
#include "services/KWDBAccess.h"
#include "services/KWHostSock.h"
#include "services/KWPrompt.h"
#include "services/KWStrDic.h"

#include <algorithm>
#include <optional>
#include <utility>

namespace {

constexpr const char16_t* kWindow = u"RegWin";
// The optional columns by their mode keyword, which also names the window's variable.
constexpr const char16_t* kColumns[] = {u"DECDISP", u"MEMDISP", u"SYMDISP"};
constexpr const char16_t* kSettings = u"\\DB_Customize\\RegWin";

const CKWDBAccess& Db() { return KWDatabase(); }
bool Is(std::u16string_view a, std::u16string_view b) { return SameTextNoCase(a, b); }
CKWStr Translated(const char16_t* name) { return CKWStrDic::Instance().Translate(name); }

bool ColumnShown(const char16_t* keyword) {
    return Is(Db().GetStr(Db().GetKeyId(kSettings), keyword).View(), u"ON");
}

// KWGETBIOSSTATUS /RUN: a positive code or "RUN" while the target runs.
bool TargetRuns() {
    CKWStr state;
    const int32_t code = SendAsHost(u"KWGETBIOSSTATUS", u"/RUN", &state);
    return code > 0 || (code >= 0 && Is(state.View(), u"RUN"));
}

// A register's value as the debugger reads it: hexadecimal digits (an "0x" before them allowed) up to
// the text's end or a blank; nothing when the text is anything else.
std::optional<uint32_t> WholeHex(std::u16string_view text) {
    text = TrimBlanks(text);
    text = text.substr(0, std::size_t(std::find_if(text.begin(), text.end(), IsBlank) - text.begin()));
    const std::optional<uint64_t> value = WholeDigits(WithoutHexPrefix(text), 16, 16);
    if (!value)
        return std::nullopt;
    return uint32_t(*value); // the registers are 32 bits wide: modulo 2^32
}

// The last blank-separated word of a text.
std::u16string_view LastWord(std::u16string_view text) {
    text = TrimBlanks(text);
    const auto blank = std::find_if(text.rbegin(), text.rend(), IsBlank);
    return text.substr(std::size_t(text.rend() - blank));
}

} // namespace

CRegScript::CRegScript(CListViewControl& window) : m_window(window) { MirrorColumns(); }

bool CRegScript::Message(std::u16string_view message, std::span<const std::u16string_view> arguments,
                         CKWStr& answer) {
    struct Call {
        std::span<const std::u16string_view> arguments;
        CKWStr& answer;
        std::u16string_view operator[](std::size_t i) const {
            return i < arguments.size() ? arguments[i] : std::u16string_view();
        }
        void Truth(bool value) const { answer = value ? u"true" : u"false"; }
    };
    using Handler = void (*)(CRegScript&, const Call&);
    static constexpr std::pair<std::u16string_view, Handler> kMessages[] = {
        {u"GetLine", [](CRegScript& s, const Call& c) { s.GetLine(c[0], c[1], c[2]); }},
        {u"ChangeData", [](CRegScript& s, const Call& c) { s.ChangeData(c[0]); }},
        {u"Inc", [](CRegScript& s, const Call& c) { s.Step(c[0], 1); }},
        {u"Dec", [](CRegScript& s, const Call& c) { s.Step(c[0], -1); }},
        {u"SetColumn", [](CRegScript& s, const Call& c) { c.Truth(s.SetColumn(c[0], c[1])); }},
        {u"MsgLoadObj",
         [](CRegScript& s, const Call&) {
             s.m_lines.clear();
             if (s.m_window.IsShown())
                 s.m_window.Refresh();
         }},
        {u"TargetRun", [](CRegScript& s, const Call&) { s.SetAccessible(false); }},
        {u"TargetStop",
         [](CRegScript& s, const Call&) {
             s.SetAccessible(true);
             s.RefetchComparing();
         }},
        {u"TargetReset",
         [](CRegScript& s, const Call&) {
             s.SetAccessible(true);
             s.RefetchComparing();
         }},
        {u"ChangeReg",
         [](CRegScript& s, const Call&) {
             if (s.m_accessible)
                 s.RefetchComparing();
         }},
        {u"SetLine", [](CRegScript& s, const Call&) { s.SetAccessible(!TargetRuns()); }},
        {u"LoadOption", [](CRegScript& s, const Call& c) { s.LoadOption(c[0]); }},
        {u"ChangeColor", [](CRegScript& s, const Call& c) { c.Truth(s.m_comparing); }},
        {u"DataComp", [](CRegScript& s, const Call& c) { c.answer = s.ChangedColumns(); }},
        {u"MenuEnable", [](CRegScript& s, const Call& c) { c.Truth(s.MenuEnable(c[0])); }},
        // A delivery shorter than asked marks the first and the last line for the framework (Deliver).
        {u"CheckTopLast", [](CRegScript&, const Call& c) { c.Truth(true); }},
        {u"Customize",
         [](CRegScript& s, const Call& c) {
             CKWStr arguments(u"/ShowDialog,");
             arguments += s.m_window.Name().View();
             c.Truth(SendAsHost(u"KWFont", arguments.c_str()) >= 0);
         }},
    };
    const auto found = std::find_if(std::begin(kMessages), std::end(kMessages),
                                    [&](const auto& entry) { return Is(entry.first, message); });
    if (found == std::end(kMessages))
        return false; // ChangeFont, ChangeShortcut, Copy: the framework's own services
    answer = u"";
    found->second(*this, Call{arguments, answer});
    return true;
}

// --- Lines ---

void CRegScript::GetLine(std::u16string_view line, std::u16string_view count, std::u16string_view forward) {
    // The lines are read once and kept: pages and resizes take them from here, a stop, a reset or a
    // written register drops them first (RefetchComparing); while the target runs they are those of
    // the last stop, drawn grey.
    if (m_lines.empty())
        FetchAll();
    Deliver(line, count, !Is(forward, u"/prev"));
}

bool CRegScript::FetchAll() {
    Db().EmptyKey(m_window.LineInfoKey());
    if (SendAsHost(u"KWGETREGWIN_DB", u"") < 0)
        return false; // the lines stay as they were
    const int32_t info = m_window.LineInfoKey(); // the debugger may have made the key anew
    const int32_t count = ParseWholeNumber(Db().GetStr(info, u"Count").c_str(), 10, -1);
    if (count < 0)
        return false;
    std::vector<KWLineInfoLine> lines = ReadLineInfoLines(info);
    lines.resize(std::min(lines.size(), std::size_t(count)));
    m_lines.clear();
    for (KWLineInfoLine& line : lines)
        m_lines.push_back({std::move(line.type), std::move(line.status), std::move(line.content), std::move(line.index),
                           std::move(line.subIndex)});
    return true;
}

// The lines the framework asked for: count of them from the line named (forward), or ending with it
// (back); from the first line when it names none. Fewer than asked mark the first or the last line.
void CRegScript::Deliver(std::u16string_view line, std::u16string_view count, bool forward) const {
    const int32_t info = m_window.LineInfoKey();
    Db().EmptyKey(info);
    const auto named =
        std::find_if(m_lines.begin(), m_lines.end(), [&](const Line& l) { return Is(l.index.View(), line); });
    const std::size_t at = named == m_lines.end() ? 0 : std::size_t(named - m_lines.begin());
    const int32_t wanted = ParseWholeNumber(CKWStr(count).c_str(), 10, 0);
    const std::size_t n = wanted > 0 ? std::size_t(wanted) : m_lines.size();
    std::size_t first = at, last = std::min(at + n, m_lines.size());
    if (!forward && named != m_lines.end()) {
        first = at + 1 >= n ? at + 1 - n : 0;
        last = at + 1;
    }
    for (std::size_t i = first; i < last; ++i) {
        const Line& l = m_lines[i];
        Db().AddValue(info, u"Type", l.type.c_str());
        Db().AddValue(info, u"status", l.status.c_str());
        Db().AddValue(info, u"Content", l.content.c_str());
        Db().AddValue(info, u"Index", l.index.c_str());
        Db().AddValue(info, u"SubIndex", l.subIndex.c_str());
    }
    Db().SetInt(info, u"Count", int32_t(last - first));
    Db().SetInt(info, u"Total", int32_t(m_lines.size()));
}

// --- Changing a register ---

const KWListLine* CRegScript::Target(std::u16string_view name) const {
    using LineNumber = decltype(m_window.LineCount());
    for (LineNumber n = 0, count = m_window.LineCount(); n < count; ++n) {
        const KWListLine* line = m_window.Line(n);
        if (line != nullptr && (name.empty() ? line->selected : Is(line->index.View(), name)))
            return line;
    }
    return name.empty() ? m_window.Line(0) : nullptr; // nothing selected: the cursor is on the first line
}

CKWStr CRegScript::ValueText(const KWListLine& line) const {
    const CKWStr delimiter = m_window.Property(u"Delimiter");
    const std::u16string_view content = line.content.View();
    if (delimiter.IsEmpty() || content.find(delimiter.View()) == std::u16string_view::npos)
        return CKWStr(content);
    std::u16string_view value = content.substr(content.find(delimiter.View()) + delimiter.Length());
    return CKWStr(value.substr(0, value.find(delimiter.View())));
}

void CRegScript::ShowFailure(const CKWStr& reason) const {
    IKWPrompt* prompt = KWPrompt();
    if (prompt == nullptr)
        return;
    KWMessageBoxRequest request;
    request.message = reason;
    request.caption = Translated(u"Change_value");
    request.buttons = {CKWStr(u"OK")};
    request.icon = KWMessageBoxRequest::Icon::Warning;
    prompt->AskMessageBox(request);
}

void CRegScript::ChangeData(std::u16string_view name) {
    const KWListLine* line = m_accessible ? Target(name) : nullptr;
    if (line == nullptr)
        return;
    const CKWStr reg = line->index;
    if (Is(reg.View(), u"FLAGS")) {
        ChangeFlags();
        return;
    }
    IKWPrompt* prompt = KWPrompt();
    if (prompt == nullptr)
        return;
    KWMessageBoxRequest request;
    request.caption = Translated(u"Change_Register_value");
    request.caption += u" @";
    request.caption += reg.View();
    request.message = Translated(u"Input_a_new_value");
    request.buttons = {CKWStr(u"OK"), CKWStr(u"Cancel")};
    request.fields.push_back({true, CKWStr(LastWord(ValueText(*line).View())), false});
    // Until a write succeeds or the user cancels; the text typed last is offered again.
    for (;;) {
        const std::optional<KWMessageBoxAnswer> answer = prompt->AskMessageBox(request);
        if (!answer || answer->button != 0 || answer->values.empty())
            return;
        CKWStr arguments = reg;
        arguments += u",";
        arguments += answer->values.front().View();
        CKWStr reason;
        if (SendAsHost(u"KWCPUREG", arguments.c_str(), &reason) >= 0)
            return;
        ShowFailure(reason);
        request.fields.front().text = answer->values.front();
    }
}

void CRegScript::ChangeFlags() {
    CChangeFlagsModel flags;
    CKWStr reason;
    if (!flags.Load(reason)) {
        ShowFailure(reason);
        return;
    }
    if (RunChangeFlagsDialog(flags) && flags.Write(reason) < 0)
        ShowFailure(reason);
}

void CRegScript::Step(std::u16string_view name, int delta) {
    const KWListLine* line = m_accessible ? Target(name) : nullptr;
    if (line == nullptr || Is(line->index.View(), u"FLAGS"))
        return;
    const CKWStr reg = line->index; // the lines may be fetched again while the bus is asked
    CKWStr value;
    if (SendAsHost(u"KWCPUREG", reg.c_str(), &value) < 0)
        return; // a failed read leaves the register as it was
    const std::optional<uint32_t> now = WholeHex(value.View());
    if (!now)
        return;
    CKWStr arguments = reg;
    arguments += u",";
    arguments.AppendHex(*now + uint32_t(delta));
    CKWStr reason;
    if (SendAsHost(u"KWCPUREG", arguments.c_str(), &reason) < 0)
        ShowFailure(reason);
}

// --- Columns, state and options ---

bool CRegScript::SetColumn(std::u16string_view check, std::u16string_view keyword) {
    const auto column = std::find_if(std::begin(kColumns), std::end(kColumns),
                                     [&](const char16_t* k) { return Is(keyword, k); });
    if (column == std::end(kColumns))
        return false;
    const bool on = !Is(check, u"false");
    CKWStr arguments(*column);
    arguments += on ? u",ON" : u",OFF";
    SendAsHost(u"KWSETREGWINMODE", arguments.c_str());
    Db().SetValue(Db().GetKeyId(kSettings, true), *column, on ? u"ON" : u"OFF");
    MirrorColumns();
    // The debugger fills a column only while it is on: the lines are read again, unless the target runs.
    if (m_accessible) {
        m_lines.clear();
        if (m_window.IsShown())
            m_window.Refresh();
    }
    m_window.Redraw();
    return true;
}

void CRegScript::MirrorColumns() const {
    for (const char16_t* keyword : kColumns)
        m_window.Scope().SetVar(keyword, ColumnShown(keyword) ? u"true" : u"false");
}

void CRegScript::SendModes() const {
    for (const char16_t* keyword : kColumns) {
        CKWStr arguments(keyword);
        arguments += ColumnShown(keyword) ? u",ON" : u",OFF";
        SendAsHost(u"KWSETREGWINMODE", arguments.c_str());
    }
}

void CRegScript::LoadOption(std::u16string_view param) {
    if (Is(param, u"debug") && !m_window.IsShown())
        return;
    // The project's lines have never been fetched when its LineInfo does not exist yet.
    const int32_t project = Db().ProjectTop(u"GetCurrentDBViewTop", 0);
    const int32_t top = project != 0 ? project : Db().Root(KWRoot::View);
    const bool fetchedBefore =
        Db().GetKeyIdByName(Db().GetKeyIdByName(top, m_window.Name().c_str()), u"LineInfo") != 0;
    MirrorColumns();
    SendModes();
    if (m_accessible)
        m_lines.clear();
    if (fetchedBefore || !m_window.IsShown())
        return;
    m_window.Refresh();
    m_window.ClearSelection();
    if (m_window.Line(0) != nullptr)
        m_window.Select(0, true); // the cursor starts on the first register
}

void CRegScript::SetAccessible(bool accessible) {
    m_accessible = accessible;
    m_window.SetGreyed(!accessible);
}

void CRegScript::RefetchComparing() {
    if (!m_window.IsShown())
        return;
    if (m_accessible)
        m_lines.clear(); // the registers changed under the lines kept
    m_comparing = true;
    m_window.RefreshComparing();
    m_comparing = false;
}

// The columns of a line that differ from the line before, each whole ("start,length;..."): a changed
// value reads as one, not as the digits that happen to differ.
CKWStr CRegScript::ChangedColumns() const {
    const CKWStr delimiter = m_window.Property(u"Delimiter");
    const CKWStr before = m_window.Scope().GetVar(u"$BackUpStr"), now = m_window.Scope().GetVar(u"$Content");
    const auto columns = [&](std::u16string_view text) {
        std::vector<std::pair<std::size_t, std::u16string_view>> found; // start and text of each column
        for (std::size_t start = 0;;) {
            const std::size_t end = delimiter.IsEmpty() ? std::u16string_view::npos : text.find(delimiter.View(), start);
            found.emplace_back(start, text.substr(start, end == std::u16string_view::npos ? end : end - start));
            if (end == std::u16string_view::npos)
                return found;
            start = end + delimiter.Length();
        }
    };
    const auto was = columns(before.View()), is = columns(now.View());
    CKWStr ranges;
    for (std::size_t i = 0; i < is.size(); ++i) {
        const auto& [start, text] = is[i];
        if (text.empty() || (i < was.size() && was[i].second == text))
            continue;
        if (!ranges.IsEmpty())
            ranges += u";";
        ranges.AppendInt(int32_t(start));
        ranges += u",";
        ranges.AppendInt(int32_t(text.size()));
    }
    return ranges;
}

bool CRegScript::MenuEnable(std::u16string_view item) const {
    if (Is(item, u"ChangeData"))
        return m_accessible;
    if (Is(item, u"Inc") || Is(item, u"Dec")) {
        const KWListLine* line = m_accessible ? Target({}) : nullptr;
        return line != nullptr && (m_lines.empty() || !Is(line->index.View(), m_lines.back().index.View()));
    }
    return true;
}

// --- The window's $RegScript ---

namespace {

int32_t RegScriptCall(void* object, const KWScriptCall* call, CKWStr* result) {
    if (call->argc < 1)
        return 0;
    std::vector<std::u16string_view> arguments;
    for (int32_t i = 1; i < call->argc; ++i)
        arguments.emplace_back(call->argv[i] != nullptr ? call->argv[i] : u"");
    return static_cast<CRegScript*>(object)->Message(call->argv[0], arguments, *result) ? 1 : 0;
}

void FitRegisterWindow(CListViewControl& window) {
    if (!Is(window.Name().View(), kWindow))
        return;
    auto script = std::make_shared<CRegScript>(window);
    window.Scope().SetCallBack(u"$RegScript", &RegScriptCall, script.get());
    window.Keep(script);
}

} // namespace

void OfferRegScript(CListSocket& windows) {
    if (CListViewControl* made = windows.Window(kWindow))
        FitRegisterWindow(*made);
    windows.AddWindowFitter(&FitRegisterWindow);
}
