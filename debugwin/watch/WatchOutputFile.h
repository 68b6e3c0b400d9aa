// The watch window's output file: while the target runs with output on, every real-time refresh adds
// one record of the shown values, tab-separated UTF-8 lines: "time[ms]" and the node names when they
// changed since the last record, then the milliseconds since output started and the values. With
// OverWrite the first record of a run replaces the file, later ones add to it. The settings live under
// DebugSetting\WatchSet of the current project's default branch.
#pragma once

#include "core/KWFileAppend.h"
#include "core/KWStr.h"

#include <cstdint>
#include <string>
#include <vector>

struct KWWatchOutputSettings {
    CKWStr fileName;
    bool overWrite = false;
    CKWStr outputType = u"None"; // "None", "Disp" (the nodes shown) or "All" (every node)
    bool continueOutput = false; // false: one record, then outputType "None"

    // DebugSetting\WatchSet of the current project's default branch; the defaults without one.
    static KWWatchOutputSettings Read();
    void Store() const;
    bool On() const { return outputType == CKWStr(u"Disp") || outputType == CKWStr(u"All"); }
};

class CWatchOutputFile {
public:
    // A run starts: the next record opens the file (emptied with overWrite) and writes the header.
    void Start(int64_t nowMs);
    // Adds one record; false, with why, when the file cannot be opened (after making its missing folder)
    // or written.
    bool Write(const KWWatchOutputSettings& settings, const std::vector<CKWStr>& names,
               const std::vector<CKWStr>& values, int64_t nowMs, CKWStr& why);
    // The run ended: the file closes.
    void Stop();
    bool IsOpen() const { return m_file.IsOpen(); }

private:
    bool Open(const KWWatchOutputSettings& settings, CKWStr& why);

    CKWAppendFile m_file;
    std::string m_path;
    CKWStr m_header; // the names of the last record written
    int64_t m_start = 0;
};
