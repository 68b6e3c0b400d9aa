// The one writer that adds to the end of a file: logs, the macro redirection ">>". Paths are UTF-8.
//
// Only a regular file is written. What stands at the path is looked at before it is opened, and again
// through the open descriptor, so a FIFO is refused at once (never waited on), and a folder or a device
// is never written. A missing file is made with mode 0600: logs hold what the user did. A symbolic link
// is followed only under the rule of the atomic replace (KWFile.h): when this user or root made it;
// the file it ends in is then opened without following a link again, so a link put in its place
// meanwhile is refused too. Every write is whole, again after a short write or a signal.
#pragma once

#include "KWCoreExport.h"
#include "KWWriteFailure.h"

#include <string>
#include <string_view>

struct KWAppendOptions {
    bool fresh = false;       // empties the file once opened (a log that starts anew)
    bool followLinks = true;  // false: a link at the path is refused whoever made it
};

class KWCORE_API CKWAppendFile {
public:
    CKWAppendFile() = default;
    ~CKWAppendFile();
    CKWAppendFile(const CKWAppendFile&) = delete;
    CKWAppendFile& operator=(const CKWAppendFile&) = delete;

    // Closes a file still open first. False, with Failure() saying why, when path cannot be appended to.
    bool Open(const std::string& path, KWAppendOptions options = {});
    // Adds bytes at the end, all of them or none: a write that fails part way takes back what it wrote
    // when nothing was added after it meanwhile. False, with Failure() saying why.
    bool Append(std::string_view bytes);
    // False when the system reports a late failure (a full disk on some file systems).
    bool Close();

    bool IsOpen() const { return m_fd >= 0; }
    const KWWriteFailure& Failure() const { return m_failure; }

private:
    bool Fail(KWWriteFailureKind kind, int error = 0);

    int m_fd = -1;
    KWWriteFailure m_failure;
};

// Opens, appends bytes and closes; false, with failure (when given) saying why.
KWCORE_API bool AppendToFile(const std::string& path, std::string_view bytes, KWAppendOptions options = {},
                             KWWriteFailure* failure = nullptr);
