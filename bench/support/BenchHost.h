// A studio host for benchmarks that work through the bus: Qt's core application (the staged close runs
// on its timers), the database, the host component with its commands and a folder of its own under
// /tmp, removed at the end.
#pragma once

#include "core/KWBusClient.h"
#include "core/KWUnicode.h"
#include "host/MainSock.h"
#include "host/TimerCallbacks.h"
#include "project/KWProjectManager.h"
#include "services/KWDBAccess.h"
#include "services/KWEventLoop.h"

#include <QCoreApplication>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

namespace kwbench {

// Application: QCoreApplication, or QApplication for benchmarks that draw windows.
template <typename Application>
class BasicBenchHost {
public:
    using BenchHost = BasicBenchHost; // what derived hosts name their base by
    // The folder is made from pattern, which ends in "XXXXXX".
    explicit BasicBenchHost(std::string pattern) : m_application(m_argc, m_argv) {
        folder = mkdtemp(pattern.data());
        db.LoadLibrary();
        db.CreateDatabase(u"KWX5Main");
        host = std::make_unique<CMainSock>();
        host->Attach();
        ConnectBusToEventLoop();
        RegisterTimerCallbacks();
        CKWProjectManager::RegisterCallbacks();
    }
    ~BasicBenchHost() {
        host.reset();
        db.FreeDatabase();
        std::filesystem::remove_all(folder);
    }
    BasicBenchHost(const BasicBenchHost&) = delete;
    BasicBenchHost& operator=(const BasicBenchHost&) = delete;

    // Sends a command line as the host; its result text.
    CKWStr Run(const std::u16string& line) {
        CKWStr result;
        SendCommandLine(host.get(), line.c_str(), &result);
        return result;
    }
    std::u16string Folder() const { return Utf8ToUtf16(folder); }

    CKWDBAccess& db = CKWDBAccess::Instance();
    std::unique_ptr<CMainSock> host;
    std::string folder;

private:
    int m_argc = 1;
    char m_name[16] = "kwbench";
    char* m_argv[2] = {m_name, nullptr};
    Application m_application;
};

using BenchHost = BasicBenchHost<QCoreApplication>;

} // namespace kwbench
