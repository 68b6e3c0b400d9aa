/*
 * Splits incoming bytes at line feeds and passes each line to the sink, keeping an unfinished line
 * pending until more bytes, Flush, or a length past 64 KiB.
 */
#include "KWOutputLines.h"

#include "KWQtText.h"

namespace {

constexpr qsizetype kLongestLine = 64 * 1024;

// Where a piece of at most kLongestLine bytes ends: before a character it would cut in two.
qsizetype PieceLength(const QByteArray& bytes) {
    qsizetype length = kLongestLine;
    // Steps back over at most three UTF-8 continuation bytes, so a piece ends before the split
    // character's lead byte; if all three are continuation bytes the full 64 KiB is cut.
    for (int back = 0; back < 3 && (bytes[length] & 0xC0) == 0x80; ++back)
        --length;
    return (bytes[length] & 0xC0) == 0x80 ? kLongestLine : length;
}

} // namespace

void CKWOutputLines::Take(const QByteArray& bytes) {
    m_pending += bytes;
    qsizetype start = 0;
    for (qsizetype end; (end = m_pending.indexOf('\n', start)) >= 0; start = end + 1)
        Pass(m_pending.constData() + start, end - start);
    m_pending.remove(0, start);
    while (m_pending.size() > kLongestLine) {
        const qsizetype length = PieceLength(m_pending);
        Pass(m_pending.constData(), length);
        m_pending.remove(0, length);
    }
}

void CKWOutputLines::Flush() {
    if (!m_pending.isEmpty())
        Pass(m_pending.constData(), m_pending.size());
    m_pending.clear();
}

void CKWOutputLines::Pass(const char* line, qsizetype length) const {
    if (length > 0 && line[length - 1] == '\r')
        --length;
    m_each(ToKWStr(QString::fromUtf8(line, length)));
}
