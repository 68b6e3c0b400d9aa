// The breakpoints the editor's margins show, and the toggle of a line's breakpoints (F9, a click in the
// margin). The debugger answers for a file from its own table, with no round trip to the target:
// KWBPCHECK /File,"<file>" gives one line "<line>,<number>,<SOFT|HARD>,<ENABLED|DISABLED>" per
// breakpoint of the file. Every open document of a file is asked when it opens and whenever breakpoints
// change, the program stops, or a session begins or ends.
#pragma once

#include "core/KWStr.h"

#include <QString>

#include <cstdint>
#include <string_view>
#include <vector>

class CEditDocument;
class CEditorDocuments;
class CKWSock;

// One breakpoint of a file, as KWBPCHECK /File answers it.
struct KWFileBreak {
    int line = 0;
    int typedLine = 0; // the line it was set on, when GDB moved it to the next line with code
    CKWStr number;
    bool hardware = false;
    bool enabled = true;
};

// The answer's lines; lines that do not read as a breakpoint are left out.
std::vector<KWFileBreak> ReadFileBreaks(std::u16string_view answer);

class CBreakMarks {
public:
    CBreakMarks(CKWSock* sock, CEditorDocuments& documents) : m_sock(sock), m_documents(documents) {}

    // Every open document's marks asked for again.
    void RefreshAll();
    // The document's marks; a document without a file has none.
    void Refresh(CEditDocument& document);

    // Clears the breakpoints on the file's line (from 1); with none there, sets one of the project's
    // default kind. A refusal goes to the status bar and is answered with its code and reason.
    int32_t Toggle(const QString& path, int line, int32_t projectId, CKWStr& reason);

private:
    std::vector<KWFileBreak> BreaksOf(const QString& path, int32_t projectId = 0) const;

    CKWSock* m_sock;
    CEditorDocuments& m_documents;
};
