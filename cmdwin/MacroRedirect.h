// ">" and ">>": the window's output also goes to a file. ">" writes a new file that replaces the old one
// only when the redirection ends, so an interrupted macro never leaves half a file in its place; ">>"
// appends to the file as the lines come.
#pragma once

#include "core/KWStr.h"

#include <QFile>
#include <QSaveFile>

#include <memory>

class CMacroRedirect {
public:
    ~CMacroRedirect() { End(); }
    // Ends a redirection going on first; false when the file cannot be opened.
    bool Start(const CKWStr& path, bool append);
    // Ends it: a new file takes its place; false when it could not be written whole.
    bool End();
    bool Active() const { return m_file != nullptr; }
    const CKWStr& Path() const { return m_path; }
    void Line(const CKWStr& text);

private:
    std::unique_ptr<QFileDevice> m_file;
    bool m_replacing = false;
    CKWStr m_path;
};
