// ">" and ">>": the window's output also goes to a file. ">" writes a new file that replaces the old one
// only when the redirection ends, so an interrupted macro never leaves half a file in its place; ">>"
// appends to the file as the lines come. Both refuse at the start what is no regular file (a FIFO is
// never waited on) and a symbolic link another user made.
#pragma once

#include "core/KWFileAppend.h"
#include "core/KWFileReplacement.h"
#include "core/KWStr.h"

class CMacroRedirect {
public:
    ~CMacroRedirect() { End(); }
    // Ends a redirection going on first; false when the file cannot be written, with Failure() saying why.
    bool Start(const CKWStr& path, bool append);
    // Ends it: a new file takes its place; false when it could not be written whole.
    bool End();
    bool Active() const { return m_active; }
    const CKWStr& Path() const { return m_path; }
    void Line(const CKWStr& text);
    // Why the last start or end failed, for messages.
    const KWWriteFailure& Failure() const { return m_failure; }

private:
    CKWFileReplacement m_replacement; // ">"
    CKWAppendFile m_append;           // ">>"
    bool m_active = false;
    bool m_replacing = false;
    bool m_lineFailed = false; // a line could not be appended; the end says so
    KWWriteFailure m_failure;
    CKWStr m_path;
};
