#include "components/target/TargetControl.h"
#include "components/target/breaks/BreakTable.h"
#include "components/target/breaks/ProgramCounter.h"
#include "components/target/breaks/TargetBreaks.h"
#include "components/target/disasm/DisasmCache.h"
#include "components/target/expressions/KWCalc.h"
#include "components/target/session/TargetBoard.h"
#include "components/target/TargetProgram.h"
#include "components/target/memory/RamMonitor.h"
#include "components/target/memory/TargetSourceLines.h"
#include "components/target/expressions/UserSymbols.h"
#include "components/target/watch/VarObjects.h"

#include "core/KWBusClient.h"
#include "core/KWReturnCodes.h"
#include "core/KWSock.h"
#include "core/KWText.h"
#include "core/KWUnicode.h"
#include "services/KWDBAccess.h"
#include "services/KWStrDic.h"

#include <QFileInfo>
#include <QObject>
#include <QStandardPaths>

#include <utility>

namespace {

// A step that runs longer answers "running"; the stop is told when it comes.
constexpr int kStepAnswerMs = 5000;

CTargetSession& Session() { return CTargetSession::Instance(); }

CKWStr Translated(const char16_t* name) { return CKWStrDic::Instance().Translate(name); }

// The board ran, was reset, was loaded or is gone: what the RAM monitor cached of its memory is past,
// and so is the PC of the last stop.
void ForgetMemoryRead() {
    kwtarget::CRamMonitor::Instance().ForgetCache();
    kwtarget::CProgramCounter::Instance().Forget();
}

// The Debian package that installs the program, for the message that asks to install it: qemu's
// system emulators come in packages by architecture family ("qemu-system-arm" has qemu-system-aarch64
// too); a program we cannot place is named as it is.
std::string PackageOf(const std::string& program) {
    const std::string name = QFileInfo(QString::fromStdString(program)).fileName().toStdString();
    if (name == "qemu-system-arm" || name == "qemu-system-aarch64")
        return "qemu-system-arm";
    if (name.starts_with("gdb"))
        return "gdb-multiarch";
    return name;
}

bool Installed(const std::string& program) {
    const QString name = QString::fromStdString(program);
    if (name.contains(u'/'))
        return QFileInfo(name).isExecutable() && QFileInfo(name).isFile();
    return !QStandardPaths::findExecutable(name).isEmpty();
}

} // namespace

CTargetControl::CTargetControl(CKWSock* sock) : m_sock(sock), m_postbox(std::make_unique<QObject>()) {
    Session().onRunning = [this] {
        kwtarget::CProgramCounter::Instance().Forget();
        Queue({Event::Kind::Running, {}, {}, {}});
    };
    Session().onStopped = [this](const KWStopEvent& stop) {
        ForgetMemoryRead();
        kwtarget::CProgramCounter::Instance().StoppedAt(stop.address);
        m_lastReason = ReasonOf(stop);
        m_interrupting = false;
        if (stop.reason == "breakpoint-hit" && stop.breakpoint == m_temporaryBreak)
            m_temporaryBreak.clear(); // GDB deleted it
        Queue({Event::Kind::Stopped, m_lastReason, {}, m_temporaryBreak});
    };
    Session().onLost = [this](const std::string& why) { Queue({Event::Kind::Lost, {}, why, {}}); };
}

CTargetControl::~CTargetControl() {
    Session().onRunning = nullptr;
    Session().onStopped = nullptr;
    Session().onLost = nullptr;
    m_postbox.reset(); // first: what it still holds must not run after this
}

void CTargetControl::Detach() {
    m_events.clear();
    ForgetMemoryRead();
    kwtarget::CBreakTable::Instance().Clear(); // nobody is left to tell
    Session().KillNow();
    kwtarget::ForgetVariableObjects();
}

void CTargetControl::Notify(const char16_t* name, std::u16string_view arguments) const {
    Send(m_sock, name, std::u16string(arguments).c_str());
}

void CTargetControl::ShowState(KWTargetState state, std::u16string_view reason) const {
    CKWStr line(u"target,");
    // A stop that came with a reason says why it stopped ("Software break"), as the user asks first.
    if (state == KWTargetState::Stopped && !reason.empty())
        line += reason;
    else
        line += Translated(state == KWTargetState::Disconnected ? u"Target_Pane_Disconnected"
                           : state == KWTargetState::Stopped    ? u"Target_Pane_Stopped"
                                                                : u"Target_Pane_Running")
                    .View();
    Send(m_sock, u"KWStatusBar", line.c_str());
    // The run-control items follow the state (Stop while running, Go and the steps while stopped).
    const char16_t* word = state == KWTargetState::Disconnected ? u"Disconnected"
                           : state == KWTargetState::Stopped    ? u"Stopped"
                                                                : u"Running";
    if (!SameTextNoCase(KWDatabase().GetAppStr(u"TargetState").View(), word)) {
        KWDatabase().SetValue(KWDatabase().Root(KWRoot::App), u"TargetState", word);
        Send(m_sock, u"KWMainMenu", u"/Update");
    }
}

int32_t CTargetControl::Refused(const char16_t* message, std::string_view detail, CKWStr& result) const {
    result = Translated(message);
    if (!detail.empty()) {
        result += u" ";
        result += Utf8ToUtf16(detail);
    }
    return kKWRefused;
}

bool CTargetControl::Busy(CKWStr& result) const {
    if (m_holding == 0)
        return false;
    Refused(u"Target_Busy", {}, result);
    return true;
}

int32_t CTargetControl::NeedStopped(CKWStr& result) const {
    if (!Session().Connected())
        return Refused(u"Target_Not_Connected", {}, result);
    if (Session().State() == KWTargetState::Running)
        return Refused(u"Target_Running", {}, result);
    return kKWDone;
}

CKWStr CTargetControl::ReasonOf(const KWStopEvent& stop) const {
    if (stop.reason == "end-stepping-range" || stop.reason == "function-finished")
        return Translated(u"Step_break");
    if (stop.reason == "breakpoint-hit") {
        // Ours by their series; any other is a /Go place's.
        static constexpr const char16_t* kSeriesReasons[] = {u"Software_break", u"Hardware_break", u"Event_break"};
        if (const auto series = kwtarget::CBreakTable::Instance().SeriesOfGdbNumber(stop.breakpoint))
            return Translated(kSeriesReasons[std::size_t(*series)]);
        return Translated(u"Temporary_break");
    }
    if (stop.reason == "signal-received" && stop.signal == "SIGINT" && m_interrupting)
        return Translated(u"Break_by_user");
    return Translated(u"Exception_break");
}

void CTargetControl::Queue(Event event) {
    m_events.push_back(std::move(event));
    if (m_flushPosted)
        return;
    m_flushPosted = true;
    QMetaObject::invokeMethod(
        m_postbox.get(),
        [this] {
            m_flushPosted = false;
            Flush();
        },
        Qt::QueuedConnection);
}

void CTargetControl::Flush() {
    if (m_flushing)
        return; // the outer flush goes on with what came meanwhile
    m_flushing = true;
    while (!m_events.empty()) {
        const Event event = std::move(m_events.front());
        m_events.pop_front();
        switch (event.kind) {
        case Event::Kind::Running:
            Notify(u"KWNotifyTargetRun");
            ShowState(KWTargetState::Running, {});
            break;
        case Event::Kind::Stopped:
            DropTemporaryBreak(event.armed);
            ShowState(event.reason.View());
            Notify(u"KWNotifyTargetStop", event.reason.View());
            Notify(u"KWNotifyPostTargetStop");
            break;
        case Event::Kind::Lost: {
            CKWStr message = Translated(u"Target_lost");
            message += u": ";
            message += Utf8ToUtf16(event.why);
            Notify(u"KWNotifyTargetStop", Translated(u"Target_lost").View());
            LeaveDebug();
            Send(m_sock, u"KWAddCmdLog", message.c_str());
            Send(m_sock, u"KWStatusBar", (CKWStr(u"/Error,") += message.View()).c_str());
            break;
        }
        }
    }
    m_flushing = false;
}

void CTargetControl::SettledWithoutEvent() {
    m_lastReason = Translated(u"Target_Pane_Stopped");
    m_interrupting = false;
}

void CTargetControl::DropTemporaryBreak(const std::string& armed) {
    if (m_temporaryBreak.empty() || armed != m_temporaryBreak)
        return;
    const std::string number = std::exchange(m_temporaryBreak, {});
    if (Session().State() == KWTargetState::Stopped)
        Session().Command("-break-delete " + number);
}

void CTargetControl::LeaveDebug() {
    if (!m_inDebug) {
        const Holding holding(*this); // no connect while the programs are being ended
        Session().Disconnect();
        kwtarget::ForgetBreaks(m_sock);
        return;
    }
    m_inDebug = false;
    m_temporaryBreak.clear();
    {
        // Held from the notice on: a connect asked there would find the session about to end.
        const Holding holding(*this);
        Notify(u"KWNotifyPreChangeMode", u"DESIGN");
        Session().Disconnect();
    }
    ForgetMemoryRead();
    kwtarget::ForgetVariableObjects();
    kwtarget::CDisasmCache::Instance().SetProgram({});
    kwtarget::ForgetBreaks(m_sock); // GDB took its breakpoints with it
    m_events.clear(); // what the ended session still had to tell is past
    ShowState();
    Send(m_sock, u"KWWinPerspective", u"/ChangePhase,Design");
    Notify(u"KWNotifyChangeMode", u"design");
}

std::string CTargetControl::ProgramFor(const std::string& elf, int32_t projectId) const {
    return elf.empty() ? ProjectProgram(projectId) : elf;
}

int32_t CTargetControl::Connect(const std::string& elf, int32_t projectId, CKWStr& result) {
    if (Busy(result))
        return kKWRefused;
    if (KWDatabase().GetInt(KWDatabase().Root(KWRoot::App), u"InhibitThread", 0) == 1)
        return Refused(u"Target_Inhibited", {}, result);
    if (Session().Connected())
        return kKWDone;
    // The program, its board and its search path come from the project's folder: debugged once trusted.
    if (SendForResult(m_sock, u"KWProject", u"/Trust,/Check,Debug", &result, projectId) < 0)
        return kKWRefused;
    const std::string program = ProgramFor(elf, projectId);
    if (program.empty() || !QFileInfo(QString::fromStdString(program)).isFile())
        return Refused(u"Target_No_Elf", program, result);
    const KWTargetBoard board = BoardOf(ProjectSeries(projectId).View());
    for (const std::string& tool : {board.qemu, board.gdb})
        if (!Installed(tool))
            return Refused(u"Target_No_Program", tool + " (" + PackageOf(tool) + ")", result);

    m_inDebug = true;
    m_program = program;
    m_temporaryBreak.clear();
    SettledWithoutEvent();
    // Each notification's handlers may close the target (m_inDebug is then false): nothing more is told.
    const auto closed = [this] { return !m_inDebug || !Session().Connected(); };
    int32_t code = kKWDone;
    {
        // Held while the session is made; what follows tells a complete session, whose handlers may use it.
        const Holding holding(*this);
        Notify(u"KWNotifyPreChangeMode", u"DEBUG");
        const std::string why = m_inDebug ? Session().Connect(program, board) : "closed while connecting";
        code = why.empty() ? LoadProgram(CTargetSession::Load::All, program, projectId, result)
                           : Refused(u"Target_Connect_Failed", why, result);
    }
    if (code == kKWDone && !closed())
        code = TellLoaded(program, projectId, result);
    if (code == kKWDone && !closed()) {
        ShowState();
        Send(m_sock, u"KWWinPerspective", u"/ChangePhase,Debug");
        if (!closed())
            Notify(u"KWNotifyChangeMode", u"debug");
        else
            code = Refused(u"Target_Connect_Failed", "closed while connecting", result);
    } else if (code == kKWDone) {
        code = Refused(u"Target_Connect_Failed", "closed while connecting", result);
    }
    if (code != kKWDone) {
        LeaveDebug();
        return code;
    }
    Flush();
    return kKWDone;
}

int32_t CTargetControl::LoadProgram(CTargetSession::Load what, const std::string& elf, int32_t projectId, CKWStr& result) {
    Notify(u"KWNotifyPreLoadObject", Utf8ToUtf16(elf));
    if (!Session().Connected())
        return Refused(u"Target_Not_Connected", {}, result);
    DropTemporaryBreak(m_temporaryBreak);
    SettledWithoutEvent();
    std::string why = Session().LoadProgram(elf, what);
    if (why.empty() && what != CTargetSession::Load::SymbolsOnly)
        why = Session().Reset();
    // Every connect comes through here: the monitor's marks compare with this program's memory only.
    ForgetMemoryRead();
    kwtarget::ForgetVariableObjects(); // they may hold the old program's symbols
    kwtarget::CRamMonitor::Instance().ForgetReference();
    kwtarget::CDisasmCache::Instance().SetProgram(elf); // another program's code, or the same one rewritten
    if (!why.empty())
        return Refused(u"Target_Refused", why, result);
    kwtarget::RefreshBreaks();
    // The program's sources may lie outside the folders it was built in: GDB looks in the project's
    // search path first, as KWDbgSrc /UpdateFilePath keeps it later. A folder GDB cannot take goes to
    // the command log; GDB gone is told by the session on its own.
    std::u16string unset;
    if (!kwtarget::SetSourceFolders(ProjectSearchFolders(m_sock, projectId), unset) && Session().Connected())
        Send(m_sock, u"KWAddCmdLog", unset.c_str());
    return Session().Connected() ? kKWDone : Refused(u"Target_Not_Connected", {}, result);
}

int32_t CTargetControl::TellLoaded(const std::string& elf, int32_t projectId, CKWStr& result) {
    // Read by the memory windows when they hear of the load, to show the program's start.
    WriteLoadInfo(projectId, ++m_loads, elf);
    Notify(u"KWNotifyLoadObject", Utf8ToUtf16(elf));
    Notify(u"KWNotifyPostLoadObject", Utf8ToUtf16(elf));
    return Session().Connected() ? kKWDone : Refused(u"Target_Not_Connected", {}, result);
}

int32_t CTargetControl::Disconnect(CKWStr& result) {
    if (Busy(result))
        return kKWRefused;
    EndSession();
    return kKWDone;
}

void CTargetControl::EndSession() {
    if (m_holding == 0)
        Flush(); // a waiting form tells its own events
    LeaveDebug();
}

void CTargetControl::CloseTarget() {
    EndSession();
    if (!SameTextNoCase(KWDatabase().GetAppStr(u"CurPhase").View(), u"Design"))
        Send(m_sock, u"KWWinPerspective", u"/ChangePhase,Design");
}

int32_t CTargetControl::Go(std::u16string_view where, CKWStr& result) {
    if (Busy(result))
        return kKWRefused;
    if (const int32_t code = NeedStopped(result); code != kKWDone)
        return code;
    Flush(); // the last stop is told (and its leftovers dropped) before the next run
    // Its handlers may have run the target again or ended the session.
    if (const int32_t code = NeedStopped(result); code != kKWDone)
        return code;
    if (const int32_t code = GoSteps(where, result); code != kKWDone)
        return code;
    Flush();
    return kKWDone;
}

int32_t CTargetControl::GoSteps(std::u16string_view where, CKWStr& result) {
    const Holding holding(*this);
    where = TrimBlanks(where);
    if (!where.empty()) {
        // A word is a place by its name only when the program has that name (user symbols first, as
        // KWCALC reads them); anything else is an address by KWCALC's rules ("A0" is 0xA0).
        std::string location;
        const kwcalc::KWNameCheck name = kwcalc::CUserSymbols::IsName(where) && !kwcalc::CUserSymbols::Instance().Find(where)
                                             ? kwcalc::ProgramKnows(Utf16ToUtf8(where))
                                             : kwcalc::KWNameCheck::Unknown;
        if (name == kwcalc::KWNameCheck::Failed)
            return Refused(u"Calc_Name_Unchecked", Utf16ToUtf8(where), result);
        if (name == kwcalc::KWNameCheck::Known)
            location = Utf16ToUtf8(where);
        else {
            const kwcalc::KWCalcAnswer address = kwcalc::Evaluate(where);
            if (!address.value) {
                result = CKWStr(address.error);
                return kKWRefused;
            }
            location = "*0x" + Utf16ToUtf8(kwcalc::Hex(*address.value));
        }
        const KWMiResult set = Session().Command("-break-insert -t " + location);
        if (!set.done)
            return Refused(u"Target_Refused", set.message, result);
        if (const kwmi::Value* breakpoint = set.results.Find("bkpt"))
            m_temporaryBreak = breakpoint->Text("number");
    }
    Notify(u"KWNotifyPreTargetRun", u"/go");
    if (const KWMiResult run = Session().Command("-exec-continue"); !run.done) {
        DropTemporaryBreak(m_temporaryBreak);
        return Refused(u"Target_Refused", run.message, result);
    }
    return kKWDone;
}

int32_t CTargetControl::StepOnce(Step step, CKWStr& result) {
    if (Busy(result))
        return kKWRefused;
    if (const int32_t code = NeedStopped(result); code != kKWDone)
        return code;
    // Released before the wait, whose stop's handlers may run the target again.
    const int32_t started = [&] {
        const Holding holding(*this);
        return StartStep(step, result);
    }();
    return started == kKWDone ? Wait(kStepAnswerMs, result) : started;
}

int32_t CTargetControl::StartStep(Step step, CKWStr& result) {
    const char* command = step == Step::Out  ? "-exec-finish"
                          : step == Step::In ? (m_assemblySteps ? "-exec-step-instruction" : "-exec-step")
                                             : (m_assemblySteps ? "-exec-next-instruction" : "-exec-next");
    if (step == Step::Out) {
        // There is nothing to return to from the outermost frame; nothing runs.
        const KWMiResult depth = Session().Command("-stack-info-depth");
        if (depth.done && depth.results.Text("depth") == "1")
            return Refused(u"Target_Refused", "\"finish\" not meaningful in the outermost frame.", result);
    }
    Notify(u"KWNotifyPreTargetRun", u"/step");
    if (const KWMiResult run = Session().Command(command); !run.done)
        return Refused(u"Target_Refused", run.message, result);
    return kKWDone;
}

int32_t CTargetControl::Stop(CKWStr& result) {
    if (Busy(result))
        return kKWRefused;
    if (!Session().Connected())
        return Refused(u"Target_Not_Connected", {}, result);
    // An interrupt that comes while GDB steps the target on its own (a step over a line that never
    // ends) can be lost between two of its steps: one that brought no stop is sent again.
    constexpr int kAttempts = 3;
    for (int attempt = 1;; ++attempt) {
        if (Session().State() == KWTargetState::Running) {
            const Holding holding(*this);
            m_interrupting = true;
            // The target may have stopped by itself just before: GDB refuses then, and the stop is the answer.
            if (const KWMiResult stop = Session().Command("-exec-interrupt"); !stop.done && Session().State() != KWTargetState::Stopped)
                return Refused(u"Target_Refused", stop.message, result);
        }
        const int32_t code = Wait(Session().Board().answerLimitMs / kAttempts, result);
        if (attempt == kAttempts || Session().State() != KWTargetState::Running)
            return code;
    }
}

int32_t CTargetControl::Reset(CKWStr& result) {
    if (Busy(result))
        return kKWRefused;
    if (const int32_t code = NeedStopped(result); code != kKWDone)
        return code;
    {
        const Holding holding(*this);
        Notify(u"KWNotifyPreTargetReset");
        SettledWithoutEvent();
        const std::string why = Session().Reset();
        ForgetMemoryRead();
        kwtarget::ForgetVariableObjects();
        if (!why.empty())
            return Refused(u"Target_Refused", why, result);
    }
    Notify(u"KWNotifyTargetReset");
    return kKWDone;
}

int32_t CTargetControl::Load(CTargetSession::Load what, const std::string& elf, int32_t projectId, CKWStr& result) {
    if (Busy(result))
        return kKWRefused;
    if (const int32_t code = NeedStopped(result); code != kKWDone)
        return code;
    const std::string program = elf.empty() ? (m_program.empty() ? ProgramFor({}, projectId) : m_program) : elf;
    if (program.empty() || !QFileInfo(QString::fromStdString(program)).isFile())
        return Refused(u"Target_No_Elf", program, result);
    m_program = program;
    {
        const Holding holding(*this);
        if (const int32_t code = LoadProgram(what, program, projectId, result); code != kKWDone)
            return code;
    }
    return TellLoaded(program, projectId, result);
}

int32_t CTargetControl::Wait(int timeoutMs, CKWStr& result) {
    if (!Session().Connected()) {
        Flush();
        return Refused(u"Target_Not_Connected", {}, result);
    }
    // No hold while it waits: a stop or a disconnect asked meanwhile (Debug > Stop, a handler) must go
    // through, and this wait answers what it finds. A session replaced meanwhile is not the one waited on.
    const int gdb = Session().GdbPid();
    const bool stopped = Session().WaitForStop(timeoutMs);
    Flush(); // its handlers may run the target again
    if (!Session().Connected() || Session().GdbPid() != gdb)
        return Refused(u"Target_lost", {}, result);
    result = stopped ? m_lastReason : Translated(u"Target_Still_Running");
    return kKWDone;
}

CKWStr CTargetControl::Status() const {
    const KWTargetState state = Session().State();
    if (state == KWTargetState::Disconnected)
        return u"Disconnected";
    CKWStr status(state == KWTargetState::Stopped ? u"Stopped," : u"Running,");
    status += Utf8ToUtf16(Session().Board().machine + "," + std::to_string(Session().QemuPid()) + "," + std::to_string(Session().GdbPid()));
    return status;
}
