/*
 * Sends the window's output lines to a file. For ">", lines go through a replacement file that
 * takes the old one's place at End; for ">>", each line is appended as it comes. Start ends any
 * redirection first, Line writes only while one is active, and Failure keeps why the last Start or
 * End failed.
 */
#include "MacroRedirect.h"

#include <string>

bool CMacroRedirect::Start(const CKWStr& path, bool append) {
    End();
    const std::string file = path.ToUtf8();
    const bool started = append ? m_append.Open(file) : m_replacement.Begin(file);
    m_failure = append ? m_append.Failure() : m_replacement.Failure();
    if (!started)
        return false;
    m_active = true;
    m_replacing = !append;
    m_lineFailed = false;
    m_path = path;
    return true;
}

bool CMacroRedirect::End() {
    if (!m_active)
        return true;
    m_active = false;
    if (m_replacing) {
        const bool committed = m_replacement.Commit();
        m_failure = m_replacement.Failure();
        return committed;
    }
    // A line that could not be appended makes End answer false even when the close succeeds.
    const bool closed = m_append.Close() && !m_lineFailed;
    m_failure = m_append.Failure();
    return closed;
}

void CMacroRedirect::Line(const CKWStr& text) {
    if (!m_active)
        return;
    const std::string line = text.ToUtf8() + '\n';
    // Appended as the lines come, each whole; ">" puts its file in place at the end.
    if (m_replacing)
        m_replacement.Write(line);
    else if (!m_append.Append(line))
        m_lineFailed = true;
}
