// Writes a failure record (KWFailureRecord.h) from inside the failure handler: async-signal-safe calls
// only (open, read, write, stat, getcwd, clock_gettime), static buffers, and glibc's backtrace, which
// the handler's installation has primed so that nothing is loaded here.
#pragma once

#include <csignal>
#include <cstdint>

namespace kwfailure {

// Creates a new record file in the record folder; -1 when there is no folder or it cannot be written.
int CreateRecordFile();
// The record's fields, frames and the copy of the memory map, for the signal at the instruction pc.
void WriteRecord(int fd, const siginfo_t& info, uint64_t pc);
// A recovery copy's line, added once the editor has written the copy.
void WriteRecoveryLine(int fd, const char* copy);

} // namespace kwfailure
