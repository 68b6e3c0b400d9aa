#include "ManagerSock.h"

#include "ManagerList.h"
#include "ManagerWindow.h"

#include "core/KWBusClient.h"
#include "core/KWReturnCodes.h"
#include "core/KWTokenList.h"
#include "services/KWHandleRegistry.h"
#include "services/KWMainWindow.h"

#include <QApplication>

#include <dlfcn.h>

namespace {

// The library this code was linked into, by the address of one of its functions.
CKWStr OwnLibrary() {
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&OwnLibrary), &info) == 0 || info.dli_fname == nullptr)
        return {};
    return CKWStr::FromUtf8(info.dli_fname);
}

// From the first window on, the library stays mapped until the process ends, even once it has left the
// bus: a window's code may be on the stack, inside the loop of a question it asks, when a script or a
// remote run removes the library, and the bus would unmap it under that code.
void KeepOwnLibraryMapped() {
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&KeepOwnLibraryMapped), &info) == 0 || info.dli_fname == nullptr)
        return;
    if (void* self = dlopen(info.dli_fname, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE))
        dlclose(self); // the mark stays; the count goes back
}

bool CanShowWindows() {
    return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr && KWMainWindowInSight();
}

QWidget* StudioWindow() {
    const CKWHandleRegistry& handles = CKWHandleRegistry::Instance();
    return qobject_cast<QWidget*>(handles.Find(handles.Role(KWHandleRole::MainWindow)));
}

} // namespace

CManagerSock::CManagerSock(const char16_t* command, int32_t number, MakeWindow make)
    : CKWSock(command), m_command(command), m_number(number), m_make(make) {}

CManagerSock::~CManagerSock() { CloseWindow(); }

void CManagerSock::Attach() {
    const CKWStr usage = CKWStr(m_command) + u" /ShowWin";
    RegisterCommand(this, m_command, usage.c_str(), kKWCommandNumberBase + uint32_t(m_number), 1, m_command);
}

void CManagerSock::Detach() { CloseWindow(); }

void CManagerSock::CloseWindow() {
    delete m_window.data(); // now, not later: a deferred delete would run code gone with the library
}

int32_t CManagerSock::Receive(int32_t number, const char16_t* arguments, CKWStr& result, int32_t, int32_t) {
    result.Clear();
    if (number != m_number)
        return kKWUnknown;
    const CKWTokenList tokens(arguments != nullptr ? arguments : u"", 0, u',');
    if (!tokens.TokenIs(0, u"/ShowWin"))
        return kKWUnknown;
    return ShowWindow(result);
}

int32_t CManagerSock::ShowWindow(CKWStr& result) {
    if (!CanShowWindows()) {
        result = ManagerMessage(u"Manager_Needs_Window");
        return kKWRefused;
    }
    if (m_window == nullptr) {
        KeepOwnLibraryMapped();
        m_window = m_make(this, OwnLibrary(), StudioWindow());
    }
    m_window->show(); // laid out first: the list's columns widen the window to fit
    m_window->Reload();
    m_window->raise();
    m_window->activateWindow();
    return kKWDone;
}
