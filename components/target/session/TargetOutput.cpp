/*
 * Feeds raw serial bytes through a line cutter whose callback, Add, files each finished line into
 * two bounded queues: recent lines for LastLines, and a backlog for TakeNewLines that counts any
 * overflow.
 */
#include "components/target/session/TargetOutput.h"

#include <QByteArray>

#include <algorithm>
#include <cstddef>
#include <iterator>

CTargetOutput::CTargetOutput() : m_cutter([this](const CKWStr& line) { Add(line); }) {}

void CTargetOutput::Take(std::string_view bytes) {
    m_cutter.Take(QByteArray(bytes.data(), qsizetype(bytes.size())));
}

void CTargetOutput::Clear() {
    // The cutter is rebuilt, not flushed, so an open partial line is discarded rather than
    // delivered.
    m_cutter = CKWOutputLines([this](const CKWStr& line) { Add(line); });
    m_kept.clear();
    m_new.clear();
    m_leftOut = 0;
}

void CTargetOutput::Add(const CKWStr& line) {
    m_kept.push_back(line);
    if (m_kept.size() > kKeptLines)
        m_kept.pop_front();
    m_new.push_back(line);
    if (m_new.size() > kPaneLines) {
        m_new.pop_front();
        // Each line pushed out of a full backlog is counted; for example, 10002 lines between two
        // takes leave 10000 lines and report 2.
        ++m_leftOut;
    }
}

CKWStr CTargetOutput::LastLines(std::size_t count) const {
    count = std::min({count, kKeptLines, m_kept.size()});
    CKWStr text;
    for (auto line = m_kept.end() - std::ptrdiff_t(count); line != m_kept.end(); ++line) {
        if (line != m_kept.end() - std::ptrdiff_t(count))
            text += u"\r\n";
        text += line->View();
    }
    return text;
}

CTargetOutput::NewLines CTargetOutput::TakeNewLines() {
    NewLines taken{{std::make_move_iterator(m_new.begin()), std::make_move_iterator(m_new.end())}, m_leftOut};
    m_new.clear();
    m_leftOut = 0;
    return taken;
}
