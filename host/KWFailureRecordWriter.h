// Writes a failure record (KWFailureRecord.h) from inside the failure handler: async-signal-safe calls
// only (open, read, write, stat, readlink, rename, clock_gettime), static buffers, and glibc's
// backtrace, which the handler's installation has primed so that nothing is loaded here.
#pragma once

#include <csignal>
#include <cstdint>

namespace kwfailure {

// Creates a new record file "<name>.rec.part" in the record folder; -1 when there is no folder or it
// cannot be written. It also makes the failure's stamp.
int CreateRecordFile();
// Gives the record its final name "<name>.rec": the next start takes it as whole.
void FinishRecordFile();
// "<seconds since 1970>-<pid>" of the failure, for names that must not be taken by an earlier one.
const char* FailureStamp();
// The record's fields, frames and the copy of the memory map, for the signal at the instruction pc.
// trampoline is the handler's return address: when the unwinder does not come through pc, the frames
// up to it are the handler's own (0: none to leave out).
void WriteRecord(int fd, const siginfo_t& info, uint64_t pc, uint64_t trampoline = 0);
// A recovery copy's line, added once the editor has written the copy.
void WriteRecoveryLine(int fd, const char* copy);

} // namespace kwfailure
