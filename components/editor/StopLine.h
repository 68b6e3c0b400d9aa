// The editor follows the debugged program: at each stop the stop's source (KWGetPC, then KWGetLin) opens
// in front, scrolled to the line, which carries an arrow in its margin and a background; the mark goes
// while the program runs and when the session ends. A stop without a known source line shows none.
#pragma once

#include <QPointer>

#include <cstdint>

class CEditDocument;
class CKWSock;

class CStopLine {
public:
    explicit CStopLine(CKWSock* sock) : m_sock(sock) {}

    // A stop (or a reset) of the request's project: its line shown and marked.
    void Stopped(int32_t projectId);
    // Running, or back in Design.
    void Clear();

private:
    CKWSock* m_sock;
    QPointer<CEditDocument> m_marked;
};
