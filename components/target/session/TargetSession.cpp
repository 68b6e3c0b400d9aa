#include "components/target/session/TargetSession.h"
#include "components/target/session/EmulatorControl.h"
#include "components/target/session/TargetBoard.h"
#include "components/target/session/TargetGdbSocket.h"
#include "components/target/session/TargetMiLog.h"
#include "components/target/session/TargetProcess.h"
#include "components/target/session/TargetWait.h"


#include <algorithm>
#include <cstdlib>
#include <map>
#include <set>

#include <signal.h>

struct CTargetSession::Processes {
    // The socket files go after the programs, which are reaped first.
    CSessionSocketFile socket{"gdb"};
    CSessionSocketFile controlSocket{"qmp"};
    std::shared_ptr<CEmulatorControl> control; // a command waiting for its answer keeps it
    std::unique_ptr<CTargetProcess> gdb;
    std::unique_ptr<CTargetProcess> qemu;
    uint64_t nextToken = 0;
    std::map<uint64_t, KWMiResult> results;
    std::set<uint64_t> abandoned; // answers nobody waits for any more (Esc, the time limit)

    bool GdbAlive() const { return gdb != nullptr && gdb->Running(); }
    // Every line GDB is sent goes this way, and to the MI log.
    void ToGdb(const std::string& line) const {
        LogMiCommand(line);
        gdb->Write(line);
    }
    bool AnyAlive() const { return GdbAlive() || (qemu != nullptr && qemu->Running()); }
    void Signal(int signal) const {
        for (const auto* process : {gdb.get(), qemu.get()})
            if (process != nullptr)
                process->SignalGroup(signal);
    }
    // The session is over: no command reaches qemu any more, and no socket file is left behind (qemu
    // removes them itself only when it ends in its own time).
    void Close() {
        if (control)
            control->Close();
        socket.Remove();
        controlSocket.Remove();
    }
};

namespace {

constexpr int kGraceMs = 2000;
// qemu opens its GDB socket a moment after it starts; it has this long.
constexpr int kQemuReadyMs = 5000;
// What a load asks (the download, a large program's global names) may take longer than other answers.
constexpr int kLoadAnswerMs = 30000;

QString Q(const std::string& text) { return QString::fromStdString(text); }

// A command as a message names it: its start, never the data a write carries, which may run to megabytes.
std::string CommandStart(std::string_view mi) {
    constexpr std::size_t kShown = 48;
    return mi.size() <= kShown ? std::string(mi) : std::string(mi.substr(0, kShown)) + "...";
}

KWStopEvent StopOf(const kwmi::Value& results) {
    KWStopEvent stop;
    stop.reason = results.Text("reason");
    stop.signal = results.Text("signal-name");
    stop.breakpoint = results.Text("bkptno");
    if (const kwmi::Value* frame = results.Find("frame"))
        stop.address = frame->Text("addr");
    return stop;
}

// Every "name" in the symbol lists of -symbol-info-functions and -symbol-info-variables, with debug
// information or without.
void CollectNames(const kwmi::Value& value, std::set<std::string>& names) {
    if (const std::string_view name = value.Text("name"); !name.empty())
        names.emplace(name);
    for (const auto& [key, field] : value.fields)
        CollectNames(field, names);
    for (const kwmi::Value& item : value.items)
        CollectNames(item, names);
}

} // namespace

CTargetSession& CTargetSession::Instance() {
    static CTargetSession session;
    return session;
}

CTargetSession::CTargetSession() = default;
CTargetSession::~CTargetSession() = default;

KWTargetState CTargetSession::State() const { return m_state; }
const KWTargetBoard& CTargetSession::Board() const { return m_board; }
const std::string& CTargetSession::ConsoleText() const { return m_console; }
int CTargetSession::QemuPid() const { return m_processes && m_processes->qemu && m_processes->qemu->Running() ? m_processes->qemu->Pid() : 0; }
int CTargetSession::GdbPid() const { return m_processes && m_processes->GdbAlive() ? m_processes->gdb->Pid() : 0; }
std::shared_ptr<CEmulatorControl> CTargetSession::EmulatorControl() const {
    return m_processes && m_state != KWTargetState::Disconnected ? m_processes->control : nullptr;
}

std::string CTargetSession::Connect(const std::string& elf, const KWTargetBoard& board) {
    if (Connected())
        return "already connected";
    m_board = board;
    m_globalNames.clear();
    const std::string why = Start(elf);
    if (!why.empty()) {
        EndProcesses();
        return why;
    }
    m_state = KWTargetState::Stopped;
    return {};
}

std::string CTargetSession::Start(const std::string& elf) {
    // Kept here too: the waits below run the loop, and this set must outlive them whatever happens meanwhile.
    const std::shared_ptr<Processes> processes = std::make_shared<Processes>();
    m_processes = processes;
    processes->gdb = std::make_unique<CTargetProcess>(Q(m_board.gdb), QStringList{"--nx", "--interpreter=mi3", "-q"});
    // What a set of programs tells after another set took its place is no longer ours.
    const std::weak_ptr<Processes> owner = processes;
    processes->gdb->onLine = [this, owner](const std::string& line) {
        if (const std::shared_ptr<Processes> current = owner.lock(); current && current == m_processes)
            Read(*current, line);
    };
    processes->gdb->onEnded = [this, owner](const std::string& how) {
        if (const std::shared_ptr<Processes> current = owner.lock(); current && current == m_processes)
            Ended(m_board.gdb + " ended (" + how + ")");
    };
    if (!processes->gdb->Start())
        return m_board.gdb + ": " + processes->gdb->StartError();
    for (const char* setting : {"-gdb-set mi-async on", "-gdb-set confirm off", "-gdb-set pagination off"})
        if (const KWMiResult answer = Command(setting); !answer.done)
            return m_board.gdb + ": " + answer.message;
    if (const KWMiResult answer = Command("-file-exec-and-symbols " + kwmi::Quote(elf)); !answer.done)
        return elf + ": " + answer.message;

    const unsigned session = NextSessionNumber();
    for (CSessionSocketFile* file : {&processes->socket, &processes->controlSocket})
        if (std::string why = file->Take(session); !why.empty())
            return why;
    // Copies: the wait below may end the session.
    const std::string socket = processes->socket.Path();
    const std::string controlSocket = processes->controlSocket.Path();
    processes->qemu = std::make_unique<CTargetProcess>(Q(m_board.qemu), QemuArguments(m_board.machine, socket, controlSocket));
    if (onSerialBegins)
        onSerialBegins();
    processes->qemu->onOutput = [this, owner](std::string_view bytes) {
        if (const std::shared_ptr<Processes> current = owner.lock(); current && current == m_processes && onSerial)
            onSerial(bytes);
    };
    processes->qemu->onEnded = [this, owner](const std::string& how) {
        if (const std::shared_ptr<Processes> current = owner.lock(); current && current == m_processes)
            Ended(m_board.qemu + " ended (" + how + ")");
    };
    if (!processes->qemu->Start())
        return m_board.qemu + ": " + processes->qemu->StartError();
    // One wait, which Esc ends: until qemu itself listens on both sockets (bound is not enough: GDB would
    // be refused), or either program ends.
    const CTargetProcess& qemu = *processes->qemu;
    const KWWaitEnd ready = PumpUntil(
        [&] {
            return !qemu.Running() || !processes->GdbAlive() ||
                   (ListensOnUnixSocket(qemu.Pid(), socket) && ListensOnUnixSocket(qemu.Pid(), controlSocket));
        },
        kQemuReadyMs);
    if (ready == KWWaitEnd::Esc)
        return "cancelled";
    if (!processes->GdbAlive())
        return m_board.gdb + " ended";
    if (!qemu.Running())
        return m_board.qemu + " ended: " + qemu.Errors();
    if (ready == KWWaitEnd::TimedOut)
        return m_board.qemu + " did not open its debug sockets " + socket + ", " + controlSocket;
    processes->control = std::make_shared<CEmulatorControl>(controlSocket);
    // GDB takes the rest of the line as the name, as it is: no quotes.
    const KWMiResult selected = Command("-target-select remote " + socket);
    return selected.done ? std::string() : m_board.gdb + " could not attach to " + socket + ": " + selected.message;
}

std::string CTargetSession::LoadProgram(const std::string& elf, Load what) {
    const std::string file = kwmi::Quote(elf);
    const std::string read = what == Load::All ? "-file-exec-and-symbols " : what == Load::CodeOnly ? "-file-exec-file " : "-file-symbol-file ";
    if (const KWMiResult answer = Command(read + file); !answer.done)
        return answer.message;
    if (what != Load::CodeOnly)
        ReadGlobalNames();
    if (what == Load::SymbolsOnly)
        return {};
    const KWMiResult answer = Command("-target-download", LoadLimitMs());
    return answer.done ? std::string() : answer.message;
}

std::string CTargetSession::Reset() {
    if (const KWMiResult answer = Command("-interpreter-exec console \"monitor system_reset\""); !answer.done)
        return answer.message;
    // The reset changed the registers behind GDB's back.
    Command("-interpreter-exec console \"maintenance flush register-cache\"");
    return {};
}

void CTargetSession::ReadGlobalNames() {
    m_globalNames.clear();
    for (const char* command : {"-symbol-info-functions", "-symbol-info-variables"})
        if (const KWMiResult answer = Command(command, LoadLimitMs()); answer.done)
            if (const kwmi::Value* symbols = answer.results.Find("symbols"))
                CollectNames(*symbols, m_globalNames);
}

int CTargetSession::LoadLimitMs() const { return std::max(m_board.answerLimitMs, kLoadAnswerMs); }

bool CTargetSession::HasGlobalName(const std::string& name) const { return m_globalNames.contains(name); }

void CTargetSession::Disconnect() {
    if (m_state == KWTargetState::Disconnected && !(m_processes && m_processes->AnyAlive()))
        return;
    m_state = KWTargetState::Disconnected;
    EndProcesses();
}

void CTargetSession::KillNow() {
    m_state = KWTargetState::Disconnected;
    m_ending = true;
    if (m_processes) {
        m_processes->Signal(SIGKILL);
        m_processes->Close(); // now, even while a waiting command still holds the processes
    }
    m_processes.reset(); // the processes reap what they killed
    m_ending = false;
}

void CTargetSession::EndProcesses() {
    const std::shared_ptr<Processes> processes = m_processes;
    if (!processes)
        return;
    m_ending = true;
    if (processes->GdbAlive())
        processes->ToGdb("-gdb-exit");
    processes->Signal(SIGTERM);
    if (PumpUntil([&] { return !processes->AnyAlive(); }, kGraceMs, false) != KWWaitEnd::Done) {
        processes->Signal(SIGKILL);
        PumpUntil([&] { return !processes->AnyAlive(); }, kGraceMs, false);
    }
    processes->Close();
    m_ending = false;
}

void CTargetSession::Ended(const std::string& why) {
    // Connecting and disconnecting see the ends themselves.
    if (m_ending || m_state == KWTargetState::Disconnected)
        return;
    m_state = KWTargetState::Disconnected;
    EndProcesses();
    if (onLost)
        onLost(why);
}

uint64_t CTargetSession::Send(Processes& processes, std::string_view mi) {
    const uint64_t token = ++processes.nextToken;
    processes.ToGdb(std::to_string(token) + std::string(mi));
    return token;
}

KWMiResult CTargetSession::AnswerTo(const std::shared_ptr<Processes>& processes, uint64_t token, std::string_view mi, int limit) {
    const KWWaitEnd end = PumpUntil([&] { return processes->results.contains(token) || !processes->GdbAlive(); }, limit);
    if (const auto it = processes->results.find(token); it != processes->results.end()) {
        KWMiResult answer = std::move(it->second);
        processes->results.erase(it);
        return answer;
    }
    processes->abandoned.insert(token);
    if (end == KWWaitEnd::Esc)
        return {false, "cancelled", {}, true};
    if (!processes->GdbAlive())
        return {false, m_board.gdb + " ended", {}, true};
    const std::string why = "GDB did not answer \"" + CommandStart(mi) + "\" within " + std::to_string(limit) + " ms";
    Ended(why);
    return {false, why, {}, true};
}

KWMiResult CTargetSession::Command(std::string_view mi, int timeoutMs) {
    const std::shared_ptr<Processes> processes = m_processes;
    if (!processes || !processes->GdbAlive())
        return {false, "not connected", {}, true};
    m_console.clear();
    const uint64_t token = Send(*processes, mi);
    return AnswerTo(processes, token, mi, timeoutMs > 0 ? timeoutMs : m_board.answerLimitMs);
}

std::vector<KWMiResult> CTargetSession::Commands(const std::vector<std::string>& mi, int timeoutMs) {
    std::vector<KWMiResult> answers;
    const std::shared_ptr<Processes> processes = m_processes;
    if (!processes || !processes->GdbAlive()) {
        answers.assign(mi.size(), KWMiResult{false, "not connected", {}, true});
        return answers;
    }
    m_console.clear();
    std::vector<uint64_t> tokens;
    for (const std::string& command : mi)
        tokens.push_back(Send(*processes, command));
    const int limit = timeoutMs > 0 ? timeoutMs : m_board.answerLimitMs;
    for (std::size_t i = 0; i < mi.size(); ++i) {
        // Once one goes unanswered (Esc, the limit, GDB gone) the rest are not waited for either.
        if (!answers.empty() && answers.back().unanswered) {
            if (processes->results.erase(tokens[i]) == 0)
                processes->abandoned.insert(tokens[i]);
            answers.push_back(answers.back());
            continue;
        }
        answers.push_back(AnswerTo(processes, tokens[i], mi[i], limit));
    }
    return answers;
}

bool CTargetSession::WriteSerial(std::string_view bytes) {
    if (m_state == KWTargetState::Disconnected || !m_processes || !m_processes->qemu || !m_processes->qemu->Running())
        return false;
    m_processes->qemu->WriteBytes(bytes);
    return true;
}

bool CTargetSession::WaitForStop(int timeoutMs) {
    if (m_state == KWTargetState::Running)
        PumpUntil([this] { return m_state != KWTargetState::Running; }, timeoutMs);
    if (m_state != KWTargetState::Stopped)
        return false;
    return true;
}

void CTargetSession::Read(Processes& processes, const std::string& line) {
    std::optional<kwmi::Record> record = kwmi::ParseLine(line);
    if (!record)
        return;
    switch (record->kind) {
    case kwmi::RecordKind::Result: {
        if (record->klass == "running" && m_state == KWTargetState::Stopped)
            m_state = KWTargetState::Running; // before "*running": a stop read in the same batch is a new one
        if (!record->token)
            return;
        if (processes.abandoned.erase(*record->token) > 0)
            return;
        const bool done = record->klass == "done" || record->klass == "running" || record->klass == "connected";
        processes.results[*record->token] = KWMiResult{done, std::string(record->results.Text("msg")), std::move(record->results)};
        return;
    }
    case kwmi::RecordKind::Exec:
        if (m_state == KWTargetState::Disconnected)
            return;
        if (record->klass == "running") {
            m_state = KWTargetState::Running;
            if (onRunning)
                onRunning();
        } else if (record->klass == "stopped") {
            m_state = KWTargetState::Stopped;
            if (onStopped)
                onStopped(StopOf(record->results));
        }
        return;
    case kwmi::RecordKind::Console:
    case kwmi::RecordKind::Target: // what the board's monitor answers comes this way
        m_console += record->stream;
        return;
    default: return;
    }
}
