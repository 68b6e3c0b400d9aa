// The memory figures that KWWin reports, in bytes, read from the kernel. Physical memory is RAM
// (MemTotal, MemAvailable); the "page file" is RAM plus swap, what can be committed; the virtual figures
// are this process's address space: its limit (RLIMIT_AS, or the 128 TiB of user space a 64-bit process
// has) and what it has mapped (VmSize).
#pragma once

#include "core/KWStr.h"

#include <cstdint>

struct KWMemoryFigures {
    uint64_t totalPhys = 0, availPhys = 0, totalPageFile = 0, availPageFile = 0, totalVirtual = 0,
             usedVirtual = 0;

    static KWMemoryFigures Read();
    // "<load>%\nTotalPhys=<n>MB\n...\nUsedVirtual=<n>MB".
    CKWStr Report() const;
};
