// The outside reference of the target benchmarks: qemu and gdb-multiarch of their own, talked to over
// GDB's MI pipe line by line, the board's GDB stub reached through a socket in the user's private
// folder as the component reaches its own.
#pragma once

#include "components/target/session/TargetBoard.h"
#include "components/target/session/TargetGdbSocket.h"
#include "services/KWProcessGroup.h"

#include <QDeadlineTimer>
#include <QProcess>
#include <QThread>

#include <functional>
#include <string>

namespace kwbench {

class CMiPipe {
public:
    explicit CMiPipe(const QString& elf) {
        ok = m_socket.Take().empty();
        RunInOwnGroupDyingWithUs(m_qemu); // as the session starts its programs
        RunInOwnGroupDyingWithUs(m_gdb);
        m_qemu.start(QStringLiteral("qemu-system-arm"), QemuArguments("mps2-an385", m_socket.Path()));
        m_gdb.start(QStringLiteral("gdb-multiarch"), {QStringLiteral("--nx"), QStringLiteral("--interpreter=mi3")});
        ok = ok && m_qemu.waitForStarted() && m_gdb.waitForStarted() && Ask("-file-exec-and-symbols \"" + elf.toStdString() + "\"");
        // qemu opens its socket a moment after it starts.
        const QDeadlineTimer deadline(5000);
        while (ok && !ListensOnUnixSocket(int(m_qemu.processId()), m_socket.Path()) && !deadline.hasExpired() &&
               m_qemu.state() == QProcess::Running)
            QThread::msleep(20);
        ok = ok && Ask("-target-select remote " + m_socket.Path(), "^connected") && Ask("-target-download");
    }
    ~CMiPipe() {
        End(m_gdb, [this] { m_gdb.write("-gdb-exit\n"); });
        End(m_qemu, [this] { m_qemu.terminate(); });
    }
    CMiPipe(const CMiPipe&) = delete;
    CMiPipe& operator=(const CMiPipe&) = delete;

    // Loads another program in place of the first.
    bool Load(const std::string& elf) { return Ask("-file-exec-and-symbols \"" + elf + "\"") && Ask("-target-download"); }

    // Sends one command and reads up to its result record; whether it is the one expected. The stream
    // records before it are kept in output.
    bool Ask(const std::string& command, const char* expected = "^done") {
        const std::string result = Send(command);
        return result.starts_with(expected);
    }

    // Sends one command as another GDB client sent it and waits as that client did: for the result
    // record, and after "^running" for the stop, whose record ends output. Whether GDB answered at all;
    // an "^error" is counted.
    bool Replay(const std::string& command) {
        const std::string result = Send(command);
        if (result.empty())
            return false;
        errors += result.starts_with("^error") ? 1 : 0;
        if (!result.starts_with("^running"))
            return true;
        const std::string stopped = WaitFor("*stopped");
        output += stopped;
        return !stopped.empty();
    }

    bool ok = false;
    std::string output;
    int errors = 0; // of the replayed commands

private:
    // The result record of command ("^done,..."), empty when GDB did not answer in time.
    std::string Send(const std::string& command) {
        output.clear();
        m_gdb.write((command + "\n").c_str());
        return WaitFor("^");
    }
    // Reads up to the line that starts with start and answers it; the lines before go to output.
    std::string WaitFor(const char* start) {
        for (;;) {
            while (!m_gdb.canReadLine())
                if (!m_gdb.waitForReadyRead(10000))
                    return {};
            std::string line = m_gdb.readLine().toStdString();
            if (line.starts_with(start))
                return line;
            output += line;
        }
    }
    // Asks the program to end, then kills it when it does not in time; waits for it either way.
    static void End(QProcess& process, const std::function<void()>& ask) {
        if (process.state() == QProcess::NotRunning)
            return;
        ask();
        if (!process.waitForFinished(2000))
            process.kill();
        process.waitForFinished(2000);
    }

    CGdbSocketFile m_socket; // goes after both programs
    QProcess m_qemu;
    QProcess m_gdb;
};

} // namespace kwbench
