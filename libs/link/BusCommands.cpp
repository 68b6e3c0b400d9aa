// The commands the bus serves itself: opening and closing components, registrations, component
// libraries, the listing of commands, and the posted-request scheduler.
#include "Bus.h"

#include "core/KWFunctionAddress.h"
#include "core/KWSock.h"
#include "core/KWStr.h"
#include "core/KWText.h"
#include "core/KWTokenList.h"
#include "core/KWUnicode.h"

namespace kwlink {

namespace {

// RegNotificationNum accepts a subscription number only when its offset from kKWCommandNumberBase
// is below this.
constexpr uint32_t kMaxNotificationOffset = 0x3FFFFFFF;

// Values in this range are command numbers. Smaller nonzero values can only be handler addresses,
// which RegSvcCmd and the scheduler and monitor commands check with IsExportedFunctionStart.
bool IsCommandNumber(uintptr_t value) { return value >= kKWCommandNumberBase && value <= UINT32_MAX; }

// Cuts at the first '\n' and drops a trailing '\r'. For example, "KWCloseSock\nCloses the sending
// component." gives "KWCloseSock".
std::u16string_view FirstLine(std::u16string_view text) {
    text = text.substr(0, text.find(u'\n'));
    if (!text.empty() && text.back() == u'\r')
        text.remove_suffix(1);
    return text;
}

// Only the first comma-separated token is the file name; it is converted to UTF-8 for
// LibraryLoader::Resolve.
std::string LibraryFileName(const char16_t* arguments) {
    const CKWTokenList tokens(arguments, 1, u',');
    return Utf16ToUtf8(tokens.GetToken(0));
}

struct BuiltIn {
    const char16_t* name;
    BuiltInHandler handler;
    const char16_t* help;
};

} // namespace

// The built-ins have no owner and sit in group KWLink; ListCmd shows each one's help text, and its
// first line in the listing.
void Bus::RegisterBuiltIns() {
    const BuiltIn builtIns[] = {
        {u"KWOpenSock", &Bus::OpenSock, u"KWOpenSock 0x<component address>,<name>\n=> the new component id"},
        {u"KWCloseSock", &Bus::CloseSock, u"KWCloseSock\nCloses the sending component."},
        {u"KWRegSvcCmd", &Bus::RegSvcCmd,
         u"KWRegSvcCmd <name>,0x<handler or number>,<kind>,<group>,<help>\n=> 1 when registered"},
        {u"KWRegSvcNotification", &Bus::RegSvcNotification,
         u"KWRegSvcNotification <name>,0x<number>,1,<group>,<help>\n=> 1 when registered"},
        {u"KWRegNotificationNum", &Bus::RegNotificationNum,
         u"KWRegNotificationNum <name>,0x<number>\n=> 0 when subscribed"},
        {u"KWSetProjectIDPointer", &Bus::SetProjectIDPointer,
         u"KWSetProjectIDPointer <decimal address of the current project id>"},
        {u"KWAddDLLComponent", &Bus::AddDLLComponent,
         u"KWAddDLLComponent <library file>\nLoads a component library and opens its components."},
        {u"KWRemoveDLLComponent", &Bus::RemoveDLLComponent,
         u"KWRemoveDLLComponent <library file>\nCloses a component library's components and unloads it."},
        {u"KWEndAddDLLComponent", &Bus::EndAddDLLComponent,
         u"KWEndAddDLLComponent\nSays that the start-up libraries have been added."},
        {u"KWCloseAllSock", &Bus::CloseAllSock, u"KWCloseAllSock\nCloses every component and library."},
        {u"KWListCmd", &Bus::ListCmd,
         u"KWListCmd [<prefix>]\n=> <name>\\t<group>\\t<kind>\\t<first help line>, one line per command\n"
         u"KWListCmd /Help,<name>\n=> the command's whole help text"},
        {u"KWSetPostScheduler", &Bus::SetPostScheduler,
         u"KWSetPostScheduler 0x<function>\nThe bus calls the function once when posted requests wait; "
         u"0 removes it."},
        {u"KWRunPosted", &Bus::RunPosted, u"KWRunPosted\nRuns the posted requests that were waiting."},
        {u"KWSetMonitor", &Bus::SetMonitor,
         u"KWSetMonitor 0x<function>\nThe bus tells the function every request and its answer; 0 removes it."},
    };
    for (const BuiltIn& builtIn : builtIns) {
        Command command;
        command.name = builtIn.name;
        command.builtIn = builtIn.handler;
        command.group = u"KWLink";
        command.help = builtIn.help;
        m_registry.Register(std::move(command));
    }
}

// The component is the record's sender; the address in the text is not trusted, since the bus will
// call the object it opens.
int32_t Bus::OpenSock(const Request& request, CKWStr&) {
    const CKWTokenList tokens(request.arguments, 2, u',');
    CKWSock* object = request.sender;
    if (object == nullptr)
        return kKWRefused;
    // Components opened while a library's attach runs belong to the innermost such library, so
    // UnloadLibrary can find and close them through m_components.Ids(library); others get library
    // 0.
    const int32_t library = m_attaching.empty() ? 0 : m_attaching.back();
    const int32_t id = m_components.Open(object, tokens.GetToken(1), library);
    // The object carries the name the table stored, which may differ from the token given.
    object->name = m_components.Find(id)->name;
    return id;
}

// A sender that is not open is answered 0 as well.
int32_t Bus::CloseSock(const Request& request, CKWStr&) {
    if (const int32_t id = m_components.IdOf(request.sender); id != 0)
        CloseComponent(id);
    return 0;
}

int32_t Bus::RegSvcCmd(const Request& request, CKWStr&) {
    // Anonymous registrations (senderId 0) are allowed; only a sender that claims an id but is no
    // longer open is refused.
    if (request.senderId != 0 && OpenComponentOf(request) == 0)
        return 0; // a closed component registers nothing
    const CKWTokenList tokens(request.arguments, 5, u',');
    const uintptr_t value = ParseAddress(tokens.GetToken(1));
    Command command;
    command.name = tokens.GetToken(0);
    command.owner = request.senderId;
    if (value == 0)
        return 0;
    // A number is delivered through the owner's Receive, while an address is called directly; a
    // value that is neither is refused with 0, not kKWRefused.
    if (IsCommandNumber(value)) {
        if (command.owner == 0)
            return 0; // a numbered command needs a component to receive it
        command.number = uint32_t(value);
    } else if (IsExportedFunctionStart(value)) {
        command.handler = reinterpret_cast<KWCmdHandler>(value);
    } else {
        return 0;
    }
    command.kind = ParseLong(tokens.GetToken(2), 10, nullptr);
    command.group = tokens.GetToken(3);
    command.help = tokens.GetToken(4);
    // The name and number are copied because command is moved into the registry before the clash
    // report needs them.
    const std::u16string name = command.name;
    const uint32_t number = command.number;
    switch (m_registry.Register(std::move(command))) {
    case Registration::Done:
        return 1;
    case Registration::Refused:
        return 0;
    case Registration::NumberTaken:
        break;
    }
    // Two commands under one number would leave one of them unreachable, and which one would depend
    // on the order the components came in: the second is refused, and the user is told who clashed.
    const Command& holder = *m_registry.FindNumber(number);
    CKWStr line(u"KWRegSvcCmd refused ");
    line += name;
    line += u" of ";
    line += ComponentName(request.senderId);
    line += u": its command number ";
    line.AppendHex(number);
    line += u" is held by ";
    line += holder.name;
    line += u" of ";
    line += ComponentName(holder.owner);
    TellCommandLog(line);
    // Only a number clash answers kKWRefused; every other refusal answers 0.
    return kKWRefused;
}

std::u16string_view Bus::ComponentName(int32_t id) const {
    const Component* component = m_components.Find(id);
    return component != nullptr ? std::u16string_view(component->name) : std::u16string_view(u"no component");
}

// The command log is a command like any other (the command window serves it); the bus sends it as
// nobody, and the message log sees the line as it sees all traffic. Without a command log the line is
// dropped and the caller's answer alone tells the refusal.
void Bus::TellCommandLog(const CKWStr& line) {
    // The log line goes as an anonymous send. m_depth is raised around Run so the monitor sees it
    // as nested inside the request being handled.
    const Request request{kKWModeSend, nullptr, 0, 0, 0, u"KWAddCmdLog", line.c_str()};
    CKWStr ignored;
    ++m_depth;
    Run(request, ignored);
    --m_depth;
}

int32_t Bus::RegSvcNotification(const Request& request, CKWStr&) {
    const CKWTokenList tokens(request.arguments, 5, u',');
    const std::u16string_view name = tokens.GetToken(0);
    const uintptr_t value = ParseAddress(tokens.GetToken(1));
    if (name.empty() || (request.senderId != 0 && OpenComponentOf(request) == 0))
        return 0;
    // A value in the command-number range is stored as its offset from kKWCommandNumberBase; any
    // other value is stored unchanged. Token 2 is not read, and the answer is 1 once the name is
    // present and the sender is valid.
    const uint32_t number = IsCommandNumber(value) ? uint32_t(value - kKWCommandNumberBase) : uint32_t(value);
    m_registry.Offer(name, request.senderId, number, tokens.GetToken(3), tokens.GetToken(4));
    return 1;
}

int32_t Bus::RegNotificationNum(const Request& request, CKWStr&) {
    const CKWTokenList tokens(request.arguments, 2, u',');
    const std::u16string_view name = tokens.GetToken(0);
    const uintptr_t value = ParseAddress(tokens.GetToken(1));
    const int32_t subscriber = OpenComponentOf(request);
    // The subscriber must be the open sender. The full number is kept in the Subscription, because
    // CallReceive subtracts the base itself.
    if (name.empty() || subscriber == 0 || !IsCommandNumber(value) ||
        value - kKWCommandNumberBase >= kMaxNotificationOffset)
        return kKWRefused;
    m_registry.Subscribe(name, Subscription{subscriber, uint32_t(value)});
    return 0;
}

int32_t Bus::SetProjectIDPointer(const Request& request, CKWStr&) {
    // The whole argument text is parsed as the address, without splitting it into tokens.
    m_currentProjectId = reinterpret_cast<const int32_t*>(ParseAddress(request.arguments));
    return 0;
}

int32_t Bus::AddDLLComponent(const Request& request, CKWStr& result) {
    const std::string fileName = LibraryFileName(request.arguments);
    const std::string path = LibraryLoader::Resolve(fileName);
    if (path.empty()) {
        result = CKWStr::FromUtf8("No such component library: " + fileName);
        return kKWRefused;
    }
    // A library whose resolved path is already loaded is not attached a second time.
    if (m_libraries.FindByPath(path) != nullptr)
        return 0; // added already
    std::string error;
    const auto library = m_libraries.Load(path, error);
    if (!library) {
        result = CKWStr::FromUtf8(error);
        return kKWRefused;
    }
    // The library is pushed before attach runs so that OpenSock calls made during attach are tied
    // to it, and popped before the result is checked.
    m_attaching.push_back(library->id);
    int32_t code;
    try {
        code = library->attach();
    } catch (...) {
        code = kKWUnknown;
    }
    m_attaching.pop_back();
    // A negative code detaches and closes whatever the library opened and unloads it. Positive
    // codes count as success, and the answer is 0.
    if (code < 0) {
        UnloadLibrary(library->id, true);
        result = CKWStr::FromUtf8("The component library refused to attach: " + path);
        return code;
    }
    return 0;
}

int32_t Bus::RemoveDLLComponent(const Request& request, CKWStr& result) {
    const std::string fileName = LibraryFileName(request.arguments);
    const ComponentLibrary* library = m_libraries.FindByPath(LibraryLoader::Resolve(fileName));
    if (library == nullptr) {
        result = CKWStr::FromUtf8("No such component library is loaded: " + fileName);
        return kKWRefused;
    }
    UnloadLibrary(library->id, true);
    return 0;
}

// Accepted and answered 0, with no effect on the bus.
int32_t Bus::EndAddDLLComponent(const Request&, CKWStr&) { return 0; }

// Every component is detached first, last opened first. Libraries are then unloaded newest first
// without a second detach, and the components left over are closed. After that, anonymous
// registrations are dropped and waiting posts are discarded unrun.
int32_t Bus::CloseAllSock(const Request&, CKWStr&) {
    DetachComponents(m_components.Ids());
    const std::vector<int32_t> libraries = m_libraries.Ids();
    for (auto it = libraries.rbegin(); it != libraries.rend(); ++it)
        UnloadLibrary(*it, false);
    for (const int32_t id : m_components.Ids())
        CloseComponent(id);
    m_registry.RemoveComponent(0); // anonymous registrations
    m_posted.clear();
    return 0;
}

int32_t Bus::ListCmd(const Request& request, CKWStr& result) {
    const CKWTokenList tokens(request.arguments, 0, u',');
    // With /Help the second token must name a command exactly, and an unknown name is refused.
    // Otherwise the first token is a prefix passed to List.
    if (tokens.TokenIs(0, u"/Help")) {
        const Command* command = m_registry.Find(tokens.GetToken(1));
        if (command == nullptr)
            return kKWRefused;
        result = command->help;
        return 0;
    }
    result.Clear();
    for (const Command* command : m_registry.List(tokens.GetToken(0))) {
        // Lines are joined by '\n' with no trailing newline, each shaped like
        // "KWCloseSock\tKWLink\t<kind>\tKWCloseSock".
        if (!result.IsEmpty())
            result += u'\n';
        result += command->name;
        result += u'\t';
        result += command->group;
        result += u'\t';
        result.AppendInt(command->kind);
        result += u'\t';
        result += FirstLine(command->help);
    }
    return 0;
}

int32_t Bus::SetPostScheduler(const Request& request, CKWStr&) {
    const uintptr_t value = ParseAddress(CKWTokenList(request.arguments, 1, u',').GetToken(0));
    // 0 removes the scheduler; any other value must be the start of an exported function.
    if (value != 0 && !IsExportedFunctionStart(value))
        return kKWRefused;
    m_scheduler = reinterpret_cast<void (*)()>(value);
    // Clearing the flag lets the new scheduler be asked even if the old one had already been asked
    // and had not yet run.
    m_turnRequested = false;
    // When requests or unloaded libraries are already waiting, the new scheduler is called at
    // once.
    if (!m_posted.empty() || m_libraries.HasUnloaded())
        RequestTurn();
    return 0;
}

int32_t Bus::SetMonitor(const Request& request, CKWStr&) {
    const uintptr_t value = ParseAddress(CKWTokenList(request.arguments, 1, u',').GetToken(0));
    if (value != 0 && !IsExportedFunctionStart(value))
        return kKWRefused;
    // The 0-or-exported-function rule is the same as for the scheduler. Monitored reads m_monitor
    // again after delivery, so a monitor removed by this very request is not called for its
    // answer.
    m_monitor = reinterpret_cast<KWBusMonitorFn*>(value);
    return 0;
}

int32_t Bus::RunPosted(const Request&, CKWStr&) {
    // Clearing the flag first means a post made while this batch runs asks the scheduler for
    // another turn.
    m_turnRequested = false;
    // m_inTurn is true only when KWRunPosted is the outermost request (depth 1 from Handle). That
    // lets AfterOutermost unmap unloaded libraries at the end of this turn.
    m_inTurn = m_depth == 1;
    RunQueued(m_posted.size()); // those posted while these run wait for the next turn
    // Requests posted during the batch ask for the next turn rather than running now.
    if (!m_posted.empty())
        RequestTurn();
    return 0;
}

} // namespace kwlink
