/*
 * Creates the host component and records it both as the single instance and as the host socket.
 * Through that instance pointer, the event loop's timer callback reaches its timer list and the
 * message pump's Esc callback reaches its Esc events. Attach registers the host commands and
 * notifications. Detach and the destructor stop all timers.
 */
#include "MainSock.h"

#include "HostCommandTable.h"

#include "core/KWBusClient.h"
#include "core/KWReturnCodes.h"
#include "services/KWEventLoop.h"
#include "services/KWHostSock.h"
#include "services/KWMessagePump.h"

namespace {

CMainSock* g_instance = nullptr;

} // namespace

CMainSock::CMainSock() : CKWSock(u"KWX5Main") {
    g_instance = this;
    SetKWHostSock(this);
    // The lambdas capture nothing and read g_instance when called, so a callback after destruction
    // does nothing.
    KWEventLoop().SetTimerHandler([](int32_t timerId) {
        if (g_instance != nullptr)
            g_instance->m_timers.Fire(timerId);
    });
    CKWMessagePump::Instance().SetEscHandler([] {
        if (g_instance != nullptr)
            g_instance->m_escEvents.Fire();
    });
}

CMainSock::~CMainSock() {
    m_timers.Clear();
    // Only the current instance unhooks the globals; an instance that was replaced clears just its
    // own timers.
    if (g_instance != this)
        return;
    g_instance = nullptr;
    SetKWHostSock(nullptr);
    CKWMessagePump::Instance().SetEscHandler(nullptr);
}

CMainSock* CMainSock::Instance() { return g_instance; }

void CMainSock::Attach() {
    for (const KWHostCommand& command : HostCommands()) {
        // Commands with a handler are registered by function, the others by number, and Receive
        // answers kKWUnknown for every number.
        if (command.handler != nullptr)
            RegisterCommand(this, command.name, command.usage, command.handler, command.kind, u"KWMain");
        else
            RegisterCommand(this, command.name, command.usage, command.number, command.kind, u"KWMain");
    }
    for (const KWHostCommand& command : HostDebugWindowCommands())
        RegisterCommand(this, command.name, command.usage, command.handler, command.kind, u"KWDebugWin");
    for (const KWHostNotification& notification : HostNotifications())
        OfferNotification(this, notification.name, notification.usage, 0, u"KWMain");
}

void CMainSock::Detach() {
    m_timers.Clear();
    m_escEvents.Clear();
}

int32_t CMainSock::Receive(int32_t, const char16_t*, CKWStr&, int32_t, int32_t) { return kKWUnknown; }
