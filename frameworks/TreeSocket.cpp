/*
 * Owns the tree windows and routes commands to them. CreateWindows makes one CTreeViewControl for
 * each definition with a TreeTable and for each registered tree service; Attach registers the
 * KWShowTreeView command and every window's message table, and a window made after attaching
 * registers its table at creation. Receive offers a number to the message tables first and only
 * then handles KWShowTreeView; g_instance points at the live socket for Instance().
 */
#include "TreeSocket.h"

#include "CommonTreeService.h"
#include "KWGuiDefinitions.h"

#include "core/KWBusClient.h"
#include "core/KWReturnCodes.h"
#include "core/KWText.h"
#include "services/KWStrDic.h"

#include <algorithm>

namespace {

// Command numbers are unique across the process: the tree windows' from 0x6800, the windows' own
// messages from 0x6900 (list windows use 0x6000 and 0x6100).
CTreeSocket* g_instance = nullptr;

} // namespace

CTreeSocket::CTreeSocket() : CKWSock(u"TreeSock"), m_messages(*this, u"TreeSock", kFirstMessage, u"messageTable") {
    // The last socket constructed becomes the instance; the destructor clears it only while it
    // still points here.
    g_instance = this;
}

CTreeSocket::~CTreeSocket() {
    if (g_instance == this)
        g_instance = nullptr;
    m_windows.clear();
}

CTreeSocket* CTreeSocket::Instance() { return g_instance; }

void CTreeSocket::Attach() {
    RegisterCommand(this, u"KWShowTreeView", u"KWShowTreeView <window>", kKWCommandNumberBase + uint32_t(kShowTreeView), 2,
                    u"TreeSock");
    m_attached = true;
    // Windows made before attaching get their message tables registered now.
    for (const auto& window : m_windows)
        RegisterMessages(*window);
}

void CTreeSocket::Detach() {
    for (const auto& window : m_windows)
        window->Shown(false);
}

int32_t CTreeSocket::CreateWindows() {
    std::vector<CKWStr> names;
    for (const auto& [name, definition] : kwguidef::Windows())
        if (kwguidef::FindTable(definition, u"TreeTable") != 0)
            names.push_back(name);
    // A tree a component serves gets its window even when its definition is missing.
    for (const std::u16string& name : CCommonTreeService::RegisteredWindows())
        if (std::none_of(names.begin(), names.end(), [&](const CKWStr& known) { return kwguidef::SameName(known.View(), name); }))
            names.emplace_back(name);
    int32_t made = 0;
    for (const CKWStr& name : names) {
        // Existing windows are skipped, so a later call makes only new ones, and the count
        // returned is of those.
        if (Window(name.View()) != nullptr)
            continue;
        CTreeViewControl& window = *m_windows.emplace_back(std::make_unique<CTreeViewControl>(name));
        if (m_attached)
            RegisterMessages(window);
        ++made;
    }
    return made;
}

void CTreeSocket::RegisterMessages(CTreeViewControl& window) {
    m_messages.Register(&window, window.Definition().MessageTable(),
                        [&window](const CKWStr& script, const CKWStr& place, const CKWStr& param, int32_t projectId) {
                            // The script runs in the window; the answer pairs its text with the
                            // window's last failure.
                            CKWStr text = window.RunMessageScript(script, place.c_str(), param, projectId);
                            return CKWWindowMessages::Answer{std::move(text), window.LastFailure()};
                        });
}

CTreeViewControl* CTreeSocket::Window(std::u16string_view name) const {
    for (const auto& window : m_windows)
        if (kwguidef::SameName(window->Name().View(), name))
            return window.get();
    return nullptr;
}

bool CTreeSocket::Show(std::u16string_view name, bool shown, CKWStr* why) {
    CTreeViewControl* window = Window(name);
    if (window == nullptr && shown) {
        // Only showing retries creation; hiding an unknown window fails without it.
        CreateWindows(); // a definition loaded since start-up
        window = Window(name);
    }
    if (window == nullptr) {
        if (why != nullptr) {
            *why = CKWStrDic::Instance().Translate(u"TreeWindow_Not_Found");
            *why += u" ";
            *why += name;
        }
        return false;
    }
    window->Shown(shown);
    // The optional show callback is told after the window's own state has changed.
    if (m_showView)
        m_showView(*window, shown);
    return true;
}

int32_t CTreeSocket::Receive(int32_t number, const char16_t* arguments, CKWStr& result, int32_t projectId, int32_t) {
    // A number the message tables handle returns their code and never reaches KWShowTreeView.
    if (const std::optional<int32_t> code = m_messages.Receive(number, arguments, result, projectId))
        return *code;
    const std::u16string_view text = arguments != nullptr ? arguments : u"";
    if (number == kShowTreeView)
        return Show(WithoutQuotes(TrimBlanks(text)), true, &result) ? kKWDone : kKWRefused;
    return kKWUnknown;
}
