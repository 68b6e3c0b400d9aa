// The board's serial output as the studio keeps it. qemu passes on what the board writes to its first
// UART; here it is cut into lines (services/KWOutputLines.h: UTF-8, a malformed byte shown as U+FFFD,
// LF or CR LF ends a line, 64 KiB at most), the last kKeptLines kept for scripts, and the lines not yet
// shown held for the pane, at most kPaneLines of them: a flood between two deliveries leaves out its
// oldest lines and says how many. A line the board leaves open (a prompt) becomes a line when its
// owner ends it (EndOpenLine: the board was quiet, or the session ended).
#pragma once

#include "core/KWStr.h"
#include "services/KWOutputLines.h"

#include <cstddef>
#include <deque>
#include <string_view>
#include <vector>

class CTargetOutput {
public:
    static constexpr std::size_t kKeptLines = 100;
    // The pane keeps as many (its MaxLines in conf/TargetOutput.xml).
    static constexpr std::size_t kPaneLines = 10000;

    CTargetOutput();
    CTargetOutput(const CTargetOutput&) = delete;
    CTargetOutput& operator=(const CTargetOutput&) = delete;

    void Take(std::string_view bytes);
    bool HasOpenLine() const { return m_cutter.HasOpenLine(); }
    void EndOpenLine() { m_cutter.Flush(); }
    // Everything forgotten: the kept lines, those waiting for the pane, an open line.
    void Clear();

    // The last count lines (at most kKeptLines), oldest first, joined by CR LF.
    CKWStr LastLines(std::size_t count = kKeptLines) const;

    struct NewLines {
        std::vector<CKWStr> lines;
        std::size_t leftOut = 0; // lines that came before these and were never shown
    };
    // The lines that came since the last call.
    NewLines TakeNewLines();
    bool HasNewLines() const { return !m_new.empty() || m_leftOut > 0; }

private:
    void Add(const CKWStr& line);

    CKWOutputLines m_cutter;
    std::deque<CKWStr> m_kept;
    std::deque<CKWStr> m_new;
    std::size_t m_leftOut = 0;
};
