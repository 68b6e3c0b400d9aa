// A whole file written anew in steps, for content that comes over time (a redirection that lasts a
// whole macro) or when the caller wants to know why a write failed. It is the writer behind ReplaceFile
// (KWFile.h) and keeps its promises: the content goes to a fresh temporary file beside the target,
// which is flushed and renamed over the target only on Commit, so an interrupted or failed write leaves
// the old file as it was; the new file keeps the old one's permission bits and, as far as this user may,
// its owner; a symbolic link made by this user or root has the file it points to replaced, one made by
// another user is refused. What is no regular file (a FIFO, a folder, a device) is refused at Begin,
// before anything is written and without waiting.
#pragma once

#include "KWCoreExport.h"
#include "KWWriteFailure.h"

#include <string>
#include <string_view>

class KWCORE_API CKWFileReplacement {
public:
    CKWFileReplacement() = default;
    // Abandons a replacement not committed: the temporary file goes, the old file stays.
    ~CKWFileReplacement();
    CKWFileReplacement(const CKWFileReplacement&) = delete;
    CKWFileReplacement& operator=(const CKWFileReplacement&) = delete;

    // Starts the new content of path (UTF-8), abandoning one going on. False, with Failure() saying
    // why, when path cannot be replaced.
    bool Begin(const std::string& path);
    // Adds piece; false once a write failed (the failure is kept until Commit answers it).
    bool Write(std::string_view piece);
    // Puts the new file in place; false, with Failure() saying why, when any step failed.
    bool Commit();
    void Abandon();

    bool Active() const { return m_fd >= 0; }
    const KWWriteFailure& Failure() const { return m_failure; }

private:
    bool Fail(KWWriteFailureKind kind, int error = 0);

    std::string m_target;
    std::string m_temporary;
    int m_fd = -1;
    KWWriteFailure m_failure;
};

// ReplaceFile with the reason of a failure.
KWCORE_API bool ReplaceWholeFile(const std::string& path, std::string_view content, KWWriteFailure& failure);
