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

CTreeSocket::CTreeSocket() : CKWSock(u"TreeSock") { g_instance = this; }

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
    for (const int32_t row : kwguidef::Rows(window.Definition().MessageTable())) {
        const CKWStr name = kwguidef::Value(row, u"MessageName");
        const CKWStr type = kwguidef::Value(row, u"Type");
        const bool notification = EqualsNoCase(type.c_str(), u"Notify");
        if (name.IsEmpty() || (!notification && !EqualsNoCase(type.c_str(), u"Send")))
            continue;
        CKWStr place(u"messageTable ");
        place += name.View();
        Handler handler{&window, kwguidef::Value(row, u"Script"), place};
        const auto known = std::find_if(m_messages.begin(), m_messages.end(), [&](const Message& message) {
            return message.notification == notification && EqualsNoCase(message.name.c_str(), name.c_str());
        });
        if (known != m_messages.end()) {
            if (std::none_of(known->handlers.begin(), known->handlers.end(),
                             [&](const Handler& h) { return h.window == &window && h.script == handler.script; }))
                known->handlers.push_back(std::move(handler));
            continue;
        }
        const uint32_t number = uint32_t(kFirstMessage) + uint32_t(m_messages.size());
        m_messages.push_back({name, notification, {std::move(handler)}});
        if (notification)
            SubscribeNotification(this, name.c_str(), number);
        else
            RegisterCommand(this, name.c_str(), name.c_str(), kKWCommandNumberBase + number, 1, u"TreeSock");
    }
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
    if (m_showView)
        m_showView(*window, shown);
    return true;
}

// A failed script answers -10 with the engine's message; the first window's answer is the result.
int32_t CTreeSocket::RunMessage(Message& message, const char16_t* arguments, CKWStr& result, int32_t projectId) {
    int32_t code = kKWDone;
    bool first = true;
    for (const Handler& handler : std::vector<Handler>(message.handlers)) {
        const CKWStr answer = handler.window->RunMessageScript(handler.script, handler.place.c_str(), CKWStr(arguments), projectId);
        if (!first)
            continue;
        first = false;
        if (!handler.window->LastFailure().IsEmpty()) {
            result = handler.window->LastFailure();
            code = kKWRefused;
        } else {
            result = answer;
        }
    }
    return code;
}

int32_t CTreeSocket::Receive(int32_t number, const char16_t* arguments, CKWStr& result, int32_t projectId, int32_t) {
    const std::u16string_view text = arguments != nullptr ? arguments : u"";
    if (number >= kFirstMessage && std::size_t(number - kFirstMessage) < m_messages.size())
        return RunMessage(m_messages[std::size_t(number - kFirstMessage)], CKWStr(text).c_str(), result, projectId);
    if (number == kShowTreeView)
        return Show(WithoutQuotes(TrimBlanks(text)), true, &result) ? kKWDone : kKWRefused;
    return kKWUnknown;
}
