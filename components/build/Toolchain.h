// The ARM tool chain the build runs (arm-none-eabi-gcc from the system's packages), as the studio
// names it.
#pragma once

#include "core/KWStr.h"

#include <functional>
#include <memory>
#include <vector>

class QObject;
class QProcess;

namespace kwbuild {

// The compiler's first line ("arm-none-eabi-gcc (...) 12.2.1 ..."), asked once in the background when
// made: a compiler on a cold disk or a slow machine may take seconds to answer, and nothing of the
// studio waits for it. Lives on the main thread; a question still running ends with it.
class CToolchainVersion {
public:
    CToolchainVersion();
    ~CToolchainVersion();
    CToolchainVersion(const CToolchainVersion&) = delete;
    CToolchainVersion& operator=(const CToolchainVersion&) = delete;

    // Empty until the answer has come, and when the compiler is missing or fails.
    const CKWStr& Text() const { return m_text; }
    // told is called with the answer once it has come (at once when it has), while context lives.
    void WhenKnown(QObject* context, std::function<void(const CKWStr&)> told);

private:
    void Answered(const CKWStr& text);

    std::unique_ptr<QProcess> m_compiler;
    bool m_known = false;
    CKWStr m_text;
    struct Waiting;
    std::vector<Waiting> m_waiting;
};

// A folder of ours whose Bin, Include and Lib lead to the tool chain installed, made when missing.
CKWStr BuiltinToolchainFolder();

} // namespace kwbuild
