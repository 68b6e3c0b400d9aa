#include "StopLine.h"

#include "EditDocument.h"
#include "EditorCommand.h"

#include "core/KWBusClient.h"
#include "core/KWText.h"

#include <QString>

void CStopLine::Stopped(int32_t projectId) {
    Clear();
    CKWStr pc;
    CKWStr where;
    if (SendForResult(m_sock, u"KWGetPC", u"", &pc, projectId) < 0 ||
        SendForResult(m_sock, u"KWGetLin", pc.c_str(), &where, projectId) < 0)
        return;
    // "<absolute file>,<line>": the file's name may hold commas, the line is after the last one.
    const std::size_t comma = where.View().rfind(u',');
    if (comma == std::u16string_view::npos)
        return;
    const int line = ParseWholeNumber(CKWStr(where.View().substr(comma + 1)).c_str(), 10, 0);
    if (line <= 0)
        return;
    QString error;
    CEditDocument* document =
        OpenDocument(QString::fromStdU16String(std::u16string(where.View().substr(0, comma))), projectId, false, error);
    if (document == nullptr)
        return; // the source is not on this machine: nothing to show
    document->MarkStopLine(line);
    m_marked = document;
}

void CStopLine::Clear() {
    if (m_marked != nullptr)
        m_marked->ClearStopLine();
    m_marked = nullptr;
}
