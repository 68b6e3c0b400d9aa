/*
 * Gathers memory figures from /proc/meminfo, the process's RLIMIT_AS and /proc/self/status. It
 * then formats them as a report of whole megabytes, headed by the percentage of physical memory in
 * use.
 */
#include "KWMemoryFigures.h"

#include "core/KWFile.h"

#include <sys/resource.h>

#include <cstdlib>
#include <string>

namespace {

// A "<field>: <n> kB" line of a kernel status file, in bytes; 0 when it is missing.
uint64_t KiBField(const std::string& text, const std::string& field) {
    // A hit counts only at the start of a line, so the field text appearing at the end of a longer
    // field's name is skipped and the search goes on.
    for (std::size_t at = text.find(field + ":"); at != std::string::npos; at = text.find(field + ":", at + 1))
        if (at == 0 || text[at - 1] == '\n')
            return std::strtoull(text.c_str() + at + field.size() + 1, nullptr, 10) * 1024;
    return 0;
}

std::string KernelFile(const char* path) {
    std::string text;
    ReadWholeFile(path, text);
    return text;
}

} // namespace

KWMemoryFigures KWMemoryFigures::Read() {
    const std::string memory = KernelFile("/proc/meminfo");
    KWMemoryFigures m;
    m.totalPhys = KiBField(memory, "MemTotal");
    m.availPhys = KiBField(memory, "MemAvailable");
    m.totalPageFile = m.totalPhys + KiBField(memory, "SwapTotal");
    m.availPageFile = m.availPhys + KiBField(memory, "SwapFree");
    rlimit limit{};
    m.totalVirtual = getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY
                         ? uint64_t(limit.rlim_cur)
                         : uint64_t(1) << 47;
    m.usedVirtual = KiBField(KernelFile("/proc/self/status"), "VmSize");
    return m;
}

CKWStr KWMemoryFigures::Report() const {
    // Total 8000 MB and available 2000 MB give (6000 × 100) / 8000 = 75; a zero total gives 0
    // rather than dividing.
    const unsigned load = totalPhys != 0 ? unsigned((totalPhys - availPhys) * 100 / totalPhys) : 0;
    auto mb = [](uint64_t bytes) { return static_cast<unsigned long long>(bytes >> 20); };
    // A mapped size above the limit reports 0 available instead of wrapping around.
    const uint64_t availVirtual = totalVirtual > usedVirtual ? totalVirtual - usedVirtual : 0;
    return CKWStr().Format(
        u"%u%%\nTotalPhys=%lluMB\nAvailPhys=%lluMB\nTotalPageFile=%lluMB\nAvailPageFile=%lluMB\n"
        u"TotalVirtual=%lluMB\nAvailVirtual=%lluMB\nUsedVirtual=%lluMB",
        load, mb(totalPhys), mb(availPhys), mb(totalPageFile), mb(availPageFile), mb(totalVirtual),
        mb(availVirtual), mb(usedVirtual));
}
