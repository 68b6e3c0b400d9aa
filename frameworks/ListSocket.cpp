/*
 * Serves list windows on the bus. Attach registers the fixed commands, and CreateWindows makes a
 * dynamic or static list control for each manifest window that has no TreeTable. Receive first
 * offers a number to the windows' message tables, then handles the font notification, then the
 * disassembly commands, and last the line and show commands that name a window as
 * "<window>,<text>". Whether the disassembly sits in the editor is kept in m_disasmInEditor and
 * carried out through the m_editorPlacement callback; showing goes through m_showView. The last
 * instance constructed is reachable through Instance.
 */
#include "ListSocket.h"

#include "DynamicListControl.h"
#include "KWGuiDefinitions.h"
#include "StaticListControl.h"

#include "core/KWBusClient.h"
#include "core/KWReturnCodes.h"
#include "core/KWText.h"
#include "services/KWDBAccess.h"
#include "services/KWStrDic.h"

#include <algorithm>

namespace {

// Command numbers are unique across the process, as the bus needs them to be: the list windows' lie
// from 0x6000 up, the windows' own messages from 0x6100.
enum Command : int32_t {
    // These values follow one another; Receive tests kDockDisasm to kDisasmTabSize as one range.
    kAddLine = 0x6000,
    kAddString,
    kClearLine,
    kShowListView,
    kFontsAdjusted,
    kDockDisasm,
    kCancelDockDisasm,
    kIsDisasmDocked,
    kFocusDisasm,
    kDisasmTabSize,
    // The windows' own message numbers start here, so the fixed commands must stay below 0x6100.
    kFirstMessage = 0x6100
};

constexpr char16_t kDisasmWindow[] = u"DisasmWin";

constexpr struct {
    const char16_t* name;
    Command number;
    const char16_t* help;
} kCommands[] = {
    {u"KWListViewAddLine", kAddLine, u"KWListViewAddLine <window>,<text>"},
    {u"KWListViewAddStr", kAddString, u"KWListViewAddStr <window>,<text>"},
    {u"KWListViewClearLine", kClearLine, u"KWListViewClearLine <window>"},
    {u"KWShowListView", kShowListView, u"KWShowListView <window>\nKWShowListView DisasmWin,<address>"},
    {u"KWDockDisasmToEditor", kDockDisasm, u"KWDockDisasmToEditor: the disassembly as a tab of the editor"},
    {u"KWCancelDockDisasmToEditor", kCancelDockDisasm, u"KWCancelDockDisasmToEditor: the disassembly back in its dock"},
    {u"KWIsDiasmDockingInEditor", kIsDisasmDocked, u"KWIsDiasmDockingInEditor => true | false"},
    {u"KWFocusDisasmTab", kFocusDisasm, u"KWFocusDisasmTab"},
    {u"KWChangeDisasmTabSize", kDisasmTabSize, u"KWChangeDisasmTabSize <1..32>"},
};

// The widest tab the embedded disassembly takes.
constexpr int32_t kMaxTabSize = 32;

// "<window>[/<flags>],<text>": the window's name and the text after the first comma.
std::pair<std::u16string_view, std::u16string_view> WindowAndText(std::u16string_view arguments) {
    // Example: "Out/x, hello" gives window "Out" and text " hello"; the text is not trimmed.
    // Without a comma the whole argument is the window and the text is empty.
    const std::size_t comma = arguments.find(u',');
    std::u16string_view window = TrimBlanks(arguments.substr(0, comma));
    window = window.substr(0, window.find(u'/'));
    return {window, comma == std::u16string_view::npos ? std::u16string_view() : arguments.substr(comma + 1)};
}

// Set by the constructor and cleared by the destructor only while it still points to that
// instance.
CListSocket* g_instance = nullptr;

} // namespace

CListSocket::CListSocket() : CKWSock(u"ListSock"), m_messages(*this, u"ListSock", kFirstMessage, u"MessageTable") {
    g_instance = this;
}

CListSocket::~CListSocket() {
    if (g_instance == this)
        g_instance = nullptr;
    m_windows.clear();
}

CListSocket* CListSocket::Instance() { return g_instance; }

void CListSocket::Attach() {
    for (const auto& command : kCommands)
        RegisterCommand(this, command.name, command.help, kKWCommandNumberBase + uint32_t(command.number), 2, u"ListSock");
    // The windows read their fonts again when the font table changed.
    SubscribeNotification(this, u"KWNotifyFontAdjusted", uint32_t(kFontsAdjusted));
}

void CListSocket::Detach() {
    // Detach only hides the windows; they stay listed.
    for (const auto& window : m_windows)
        window->Shown(false);
}

int32_t CListSocket::CreateWindows() {
    int32_t made = 0;
    // Windows that already exist are skipped, so CreateWindows can run again to pick up new
    // definitions.
    for (const auto& [name, definition] : kwguidef::Windows()) {
        // Tree windows (a TreeTable) are TreeSock's.
        if (Window(name.View()) != nullptr || kwguidef::FindTable(definition, u"TreeTable") != 0)
            continue;
        // A ListViewTable GetLine value makes the window dynamic; otherwise it is a static list
        // that keeps its own lines.
        const bool dynamic = !kwguidef::Value(kwguidef::FindTable(definition, u"ListViewTable"), u"GetLine").IsEmpty();
        std::unique_ptr<CListViewControl> control;
        if (dynamic)
            control = std::make_unique<CDynamicListControl>(name, definition);
        else
            control = std::make_unique<CStaticListControl>(name, definition);
        // Listed before its Init runs: an Init that shows its own window finds it.
        CListViewControl& window = *m_windows.emplace_back(std::move(control));
        // Messages and fitters are set up before Init runs.
        RegisterMessages(window, definition);
        for (const WindowFitter& fit : m_fitters)
            fit(window);
        window.RunInit({}); // at creation with an empty $param, at every show with "init"
        ++made;
    }
    return made;
}

void CListSocket::RegisterMessages(CListViewControl& window, int32_t definition) {
    m_messages.Register(&window, kwguidef::FindTable(definition, u"MessageTable"),
                        [&window](const CKWStr& script, const CKWStr& place, const CKWStr& param, int32_t) {
                            CKWStr text = window.RunScript(script, place.c_str(), {{u"$param", param}});
                            return CKWWindowMessages::Answer{std::move(text), window.LastFailure()};
                        });
}

CListViewControl* CListSocket::Window(std::u16string_view name) const {
    for (const auto& window : m_windows)
        if (kwguidef::SameName(window->Name().View(), name))
            return window.get();
    return nullptr;
}

bool CListSocket::Show(std::u16string_view name, bool shown, CKWStr* why) {
    CListViewControl* window = Window(name);
    // Only showing creates missing windows; hiding an unknown name is refused.
    if (window == nullptr && shown) {
        // A definition loaded since start-up gets its window when it is first shown.
        CreateWindows();
        window = Window(name);
    }
    // refuse writes the translated message and the name into why when one is given, and always
    // returns false.
    const auto refuse = [&](const char16_t* message) {
        if (why != nullptr) {
            *why = CKWStrDic::Instance().Translate(message);
            *why += u" ";
            *why += name;
        }
        return false;
    };
    if (window == nullptr)
        return refuse(u"ListWindow_Not_Found");
    // A window whose DisplayConditon is false is not shown now.
    if (shown && !window->IsTrue(window->Property(u"DisplayConditon"), u"ListViewTable DisplayConditon"))
        return refuse(u"ListWindow_Not_Now");
    window->Shown(shown);
    if (!shown && kwguidef::SameName(name, kDisasmWindow))
        m_disasmInEditor = false; // the view leaves the editor's tabs as it hides
    if (m_showView)
        m_showView(*window, shown);
    return true;
}

bool CListSocket::DockDisasmInEditor(bool inEditor, CKWStr* why) {
    // Docking shows the window first; if that fails, m_disasmInEditor is left unchanged. Undocking
    // does not hide the window.
    if (inEditor && !Show(kDisasmWindow, true, why))
        return false;
    m_disasmInEditor = inEditor;
    if (CListViewControl* window = Window(kDisasmWindow); window != nullptr && m_editorPlacement)
        m_editorPlacement(*window, inEditor ? EditorPlace::InEditor : EditorPlace::InDock);
    return true;
}

int32_t CListSocket::DisasmCommand(int32_t number, const char16_t* arguments, CKWStr& result) {
    switch (number) {
    case kDockDisasm: return DockDisasmInEditor(true, &result) ? kKWDone : kKWRefused;
    // Cancelling always answers done, even without the window.
    case kCancelDockDisasm: DockDisasmInEditor(false); return kKWDone;
    case kIsDisasmDocked: result = m_disasmInEditor ? u"true" : u"false"; return kKWDone;
    case kFocusDisasm: {
        CListViewControl* window = Window(kDisasmWindow);
        if (!m_disasmInEditor || window == nullptr) {
            result = CKWStrDic::Instance().Translate(u"EditMark_Disasm_Not_In_Editor");
            return kKWRefused;
        }
        if (m_editorPlacement)
            m_editorPlacement(*window, EditorPlace::Focused);
        return kKWDone;
    }
    case kDisasmTabSize: {
        const CKWStr text(TrimBlanks(arguments != nullptr ? arguments : u""));
        const int32_t size = ParseWholeNumber(text.c_str(), 10, 0);
        // Example: "8" is stored; "0" and "40" are refused with the translated message followed by
        // the text.
        if (size < 1 || size > kMaxTabSize) {
            result = CKWStrDic::Instance().Translate(u"EditMark_Bad_Tab_Size");
            result += u" ";
            result += text.View();
            return kKWRefused;
        }
        m_disasmTabSize = size;
        return kKWDone;
    }
    default: return kKWUnknown;
    }
}

// Shows the window; "DisasmWin,<address>" then has it show that address (its MessageTable's
// KWSetDisasmAddress), answering as that does.
int32_t CListSocket::ShowListView(std::u16string_view name, std::u16string_view rest, CKWStr& result, int32_t projectId) {
    // When Show fails, its reason is already in result.
    if (!Show(name, true, &result))
        return kKWRefused;
    const bool disasm = kwguidef::SameName(name, kDisasmWindow);
    // A disassembly already in the editor is placed there again, which brings its tab to the
    // front.
    if (disasm && m_disasmInEditor && m_editorPlacement)
        m_editorPlacement(*Window(name), EditorPlace::InEditor); // its tab in front
    const CKWStr address(TrimBlanks(rest));
    // Only the disassembly window with an address sends KWSetDisasmAddress; that command's code
    // and result become the answer.
    if (!disasm || address.IsEmpty())
        return kKWDone;
    return SendForResult(this, u"KWSetDisasmAddress", address.c_str(), &result, projectId);
}

int32_t CListSocket::Receive(int32_t number, const char16_t* arguments, CKWStr& result, int32_t projectId, int32_t) {
    // The windows' message numbers are tried first.
    if (const std::optional<int32_t> code = m_messages.Receive(number, arguments, result, projectId))
        return *code;
    if (number == kFontsAdjusted) {
        for (const auto& window : m_windows)
            window->FontsChanged();
        return kKWDone;
    }
    if (number >= kDockDisasm && number <= kDisasmTabSize)
        return DisasmCommand(number, arguments, result);
    const std::u16string_view text = arguments != nullptr ? arguments : u"";
    const auto [name, rest] = WindowAndText(text);
    CListViewControl* window = Window(name);
    // Only static list windows take lines; the cast gives null for dynamic ones and for unknown
    // names.
    auto* list = dynamic_cast<CStaticListControl*>(window);
    // KWShowListView passes even for an unknown window, because Show may create it.
    if (list == nullptr && number != kShowListView) {
        // Lines are added to and cleared from windows that keep them.
        result = CKWStrDic::Instance().Translate(window == nullptr ? u"ListWindow_Not_Found" : u"ListWindow_Not_Static");
        result += u" ";
        result += name;
        return kKWRefused;
    }
    switch (number) {
    // Each change to the lines is followed by Redraw.
    case kAddLine: list->AddLine({CKWStr(rest)}); list->Redraw(); return kKWDone;
    case kAddString: list->AddText(CKWStr(rest)); list->Redraw(); return kKWDone;
    case kClearLine: list->Clear(); list->Redraw(); return kKWDone;
    case kShowListView: return ShowListView(name, rest, result, projectId);
    default: return kKWUnknown;
    }
}
