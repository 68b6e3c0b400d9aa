// A program's output cut into lines as it comes. Each line is decoded as UTF-8 (a malformed sequence
// becomes U+FFFD) without its line feed or a carriage return before it. A line longer than 64 KiB is
// passed on in pieces, so a program that never ends its line cannot make the studio hold all it writes.
#pragma once

#include "core/KWStr.h"

#include <QByteArray>

#include <functional>

class CKWOutputLines {
public:
    using LineSink = std::function<void(const CKWStr& line)>;
    explicit CKWOutputLines(LineSink each) : m_each(std::move(each)) {}

    void Take(const QByteArray& bytes);
    // The last line, when the program did not end it.
    void Flush();
    // Whether a line has begun that the program has not ended yet.
    bool HasOpenLine() const { return !m_pending.isEmpty(); }

private:
    void Pass(const char* line, qsizetype length) const;

    LineSink m_each;
    QByteArray m_pending;
};
