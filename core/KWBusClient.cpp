/*
 * Keeps one process-wide record of the loaded bus library and routes every send, post,
 * registration and subscription through Request into its KWCmdIF entry. Calls count their nesting
 * in callDepth, and components count themselves in openComponents. When the last component leaves,
 * the entry is cleared at once, but dlclose waits until the outermost call has returned, so code
 * still on the stack stays mapped. LoadBus can take back a library whose unload is pending without
 * opening it again.
 */
#include "KWBusClient.h"

#include "internal/BusConnection.h"
#include "KWCommandLine.h"
#include "KWModuleFolder.h"
#include "KWReturnCodes.h"
#include "KWSock.h"

#include <dlfcn.h>

#include <string>

namespace {

struct BusLibrary {
    void* handle = nullptr;
    KWCmdIFProc entry = nullptr;
    int openComponents = 0;
    int callDepth = 0;
    bool unloadPending = false;
    std::string pathOverride;
};

// A function-local static, so the record exists on first use, whatever the order of static
// initialisation.
BusLibrary& Library() {
    static BusLibrary library;
    return library;
}

void Unload(BusLibrary& library) {
    library.unloadPending = false;
    if (library.handle != nullptr)
        dlclose(library.handle);
    library.handle = nullptr;
}

int32_t Request(CKWSock* sender, int32_t mode, uint32_t number, const char16_t* name,
                const char16_t* arguments, int32_t projectId, int32_t* capacity, char16_t* buffer,
                char16_t** resultBuffer) {
    // A request needs a name or a nonzero number; with neither it returns kKWUnknown without
    // calling the bus.
    if ((name == nullptr || *name == 0) && number == 0)
        return kKWUnknown; // nothing to address
    int32_t extra = 0;
    // A null sender gives id 0 and null arguments become an empty string; the bus may write to
    // extra, which is then dropped.
    KWRequest request{mode,   sender, sender != nullptr ? sender->id : 0,     projectId,
                      number, name,   arguments != nullptr ? arguments : u"", capacity,
                      buffer, &extra};
    const int32_t result = bus_connection::Call(request);
    // The bus may have replaced the buffer with one of its own; the caller gets whichever one the
    // request ends with.
    if (resultBuffer != nullptr)
        *resultBuffer = request.resultBuffer;
    return result;
}

bool Register(CKWSock* sender, const char16_t* name, const char16_t* help, uintptr_t handlerOrNumber,
              int32_t kind, const char16_t* group) {
    if (name == nullptr)
        return false;
    const CKWStr text = CommandRegistrationText(name, help, handlerOrNumber, kind, group);
    // Registration counts as done only when the bus answers exactly 1.
    return Send(sender, u"KWRegSvcCmd", text.c_str()) == 1;
}

} // namespace

namespace bus_connection {

int32_t Call(KWRequest& request) {
    BusLibrary& library = Library();
    // With no entry, because the library was never loaded or its last component has closed, every
    // call fails with kKWUnknown.
    if (library.entry == nullptr)
        return kKWUnknown;
    ++library.callDepth;
    const int32_t result = library.entry(&request);
    // The depth drops only after the entry returns, so an unload asked for during a nested call
    // waits for the outermost one.
    if (--library.callDepth == 0 && library.unloadPending)
        Unload(library);
    return result;
}

void AddOpenComponent() { ++Library().openComponents; }

void RemoveOpenComponent() {
    BusLibrary& library = Library();
    // Only the last component's removal unloads; the count is set back to 0, so extra removals
    // never leave it negative.
    if (--library.openComponents > 0)
        return;
    library.openComponents = 0;
    library.entry = nullptr;
    library.unloadPending = true;
    if (library.callDepth == 0)
        Unload(library);
}

} // namespace bus_connection

bool LoadBus() {
    BusLibrary& library = Library();
    if (library.entry != nullptr)
        return true;
    if (library.unloadPending) {
        // Still mapped because a call is under way: take it back into use.
        library.unloadPending = false;
    } else {
        const std::string& path =
            library.pathOverride.empty() ? ProgramFolder() + "/KWLink.so" : library.pathOverride;
        library.handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (library.handle == nullptr)
            return false;
    }
    library.entry = reinterpret_cast<KWCmdIFProc>(dlsym(library.handle, "KWCmdIF"));
    // A library without KWCmdIF is closed again and LoadBus fails.
    if (library.entry == nullptr)
        Unload(library);
    return library.entry != nullptr;
}

bool IsBusLoaded() { return Library().handle != nullptr && Library().entry != nullptr; }

void SetBusLibraryPath(const char* path) { Library().pathOverride = path != nullptr ? path : ""; }

int32_t Send(CKWSock* sender, const char16_t* name, const char16_t* arguments, int32_t projectId) {
    return Request(sender, kKWModeSend, 0, name, arguments, projectId, nullptr, nullptr, nullptr);
}

int32_t Post(CKWSock* sender, const char16_t* name, const char16_t* arguments, int32_t projectId) {
    return Request(sender, kKWModePost, 0, name, arguments, projectId, nullptr, nullptr, nullptr);
}

int32_t SendForResult(CKWSock* sender, const char16_t* name, const char16_t* arguments, CKWStr* result,
                      int32_t projectId) {
    // A 100-character buffer is offered and capacity tells the bus its size. An answer delivered
    // in a buffer of the bus's own is copied into result and then freed with KWDeleteTextBuffer.
    constexpr int32_t kCapacity = 100;
    char16_t buffer[kCapacity] = {};
    int32_t capacity = kCapacity;
    char16_t* delivered = buffer;
    const int32_t code =
        Request(sender, kKWModeSend, 0, name, arguments, projectId, &capacity, buffer, &delivered);
    if (result != nullptr)
        *result = delivered; // the bus answered in our buffer, in one of its own, or not at all
    if (delivered != buffer)
        KWDeleteTextBuffer(delivered);
    return code;
}

int32_t SendCommandLine(CKWSock* sender, const char16_t* line, CKWStr* result, int32_t projectId) {
    const KWCommandLine command = SplitCommandLine(line);
    return result != nullptr
               ? SendForResult(sender, command.name.c_str(), command.arguments.c_str(), result, projectId)
               : Send(sender, command.name.c_str(), command.arguments.c_str(), projectId);
}

int32_t SendNumber(CKWSock* sender, uint32_t number, const char16_t* arguments) {
    return Request(sender, kKWModeSend, number, nullptr, arguments, 0, nullptr, nullptr, nullptr);
}

int32_t SendAnonymous(CKWSock* sender, const char16_t* name, const char16_t* arguments, CKWStr* result) {
    if (sender == nullptr)
        return result != nullptr ? SendForResult(nullptr, name, arguments, result)
                                 : Send(nullptr, name, arguments);
    const int32_t id = sender->id;
    // The id is zeroed on the sender itself for the call and restored afterwards, so the bus sees
    // requester 0.
    sender->id = 0;
    const int32_t code =
        result != nullptr ? SendForResult(sender, name, arguments, result) : Send(sender, name, arguments);
    sender->id = id;
    return code;
}

bool IsCommandServed(const char16_t* name) {
    if (name == nullptr || *name == 0)
        return false;
    CKWStr arguments(u"/Help,");
    arguments += name;
    // A command counts as served when KWListCmd with "/Help,<name>" answers kKWDone.
    return Send(nullptr, u"KWListCmd", arguments.c_str()) == kKWDone;
}

CKWStr CommandRegistrationText(const char16_t* name, const char16_t* help, uintptr_t handlerOrNumber,
                               int32_t kind, const char16_t* group) {
    CKWStr text(name);
    text += u",";
    text.AppendAddress(reinterpret_cast<const void*>(handlerOrNumber));
    text += u",";
    text.AppendInt(kind);
    text += u",";
    text += group;
    text += u",";
    text += help;
    return text;
}

bool RegisterCommand(CKWSock* sender, const char16_t* name, const char16_t* help, KWCmdHandler handler,
                     int32_t kind, const char16_t* group) {
    return Register(sender, name, help, reinterpret_cast<uintptr_t>(handler), kind, group);
}

bool RegisterCommand(CKWSock* sender, const char16_t* name, const char16_t* help, uint32_t number,
                     int32_t kind, const char16_t* group) {
    return Register(sender, name, help, number, kind, group);
}

bool OfferNotification(CKWSock* sender, const char16_t* name, const char16_t* help, uint32_t number,
                       const char16_t* group) {
    if (name == nullptr)
        return false;
    // A notification is registered with kind 1 and its number offset by kKWCommandNumberBase; it
    // succeeds on an answer of 1.
    const CKWStr text = CommandRegistrationText(name, help, kKWCommandNumberBase + number, 1, group);
    return Send(sender, u"KWRegSvcNotification", text.c_str()) == 1;
}

bool SubscribeNotification(CKWSock* sender, const char16_t* name, uint32_t number) {
    if (name == nullptr)
        return false;
    CKWStr text(name);
    text += u",";
    // Numbers at or above kKWCommandNumberBase pass as they are, and others are offset, so 5
    // becomes kKWCommandNumberBase + 5; here success is an answer of 0, unlike registration.
    text.AppendHex(number >= kKWCommandNumberBase ? number : kKWCommandNumberBase + number);
    return Send(sender, u"KWRegNotificationNum", text.c_str()) == 0;
}
