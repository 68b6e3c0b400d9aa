#include "KWFailureRecordWriter.h"

#include "KWFailureContext.h"
#include "KWFailureRecord.h"
#include "KWFailureSafeText.h"

#include <execinfo.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string_view>

namespace kwfailure {

namespace {

// The handler runs once per process (the first failing thread keeps the others out), so its buffers
// are static rather than on the alternate stack.
char g_recordPath[kContextCapacity + 128];
char g_finalPath[kContextCapacity + 128];
char g_stamp[48];
char g_currentFolder[PATH_MAX];
void* g_frames[kMaxFrames];
char g_mapsChunk[8192];
char g_mapsLine[8192];
char g_statedPath[8192];
struct stat g_stated;
bool g_statedOk = false;

int IndexOf(int count, uint64_t address) {
    int index = 0;
    while (index < count && reinterpret_cast<uint64_t>(g_frames[index]) != address)
        ++index;
    return index;
}

// The frames from the failing instruction outwards: the unwinder passes through the handler and the
// signal's return trampoline first, which are not the user's business.
void WriteFrames(CKWSafeText& out, uint64_t pc, uint64_t trampoline) {
    const int count = backtrace(g_frames, int(kMaxFrames));
    int first = IndexOf(count, pc);
    if (first == count) {
        // The unwinder did not come through the failing frame: the instruction, then what lies beyond
        // the trampoline (all it found when that is not among them either).
        out.Add("frame ").Hex(pc).Add('\n');
        first = trampoline != 0 ? IndexOf(count, trampoline) + 1 : count + 1;
        if (first > count)
            first = 0;
    }
    for (int i = first; i < count; ++i)
        out.Add("frame ").Hex(reinterpret_cast<uint64_t>(g_frames[i])).Add('\n');
}

// One line of /proc/self/maps with the stamp of its file. The fields before the path hold no "/", so
// the path begins at the first one; consecutive lines of one file are stated once.
void WriteMapLine(CKWSafeText& out, const char* line, std::size_t length) {
    std::size_t pathAt = 0;
    while (pathAt < length && line[pathAt] != '/')
        ++pathAt;
    bool stated = false;
    if (pathAt < length) {
        const std::string_view path(line + pathAt, length - pathAt);
        if (path != std::string_view(g_statedPath) && path.size() < sizeof g_statedPath) {
            for (std::size_t i = 0; i < path.size(); ++i)
                g_statedPath[i] = path[i];
            g_statedPath[path.size()] = 0;
            g_statedOk = stat(g_statedPath, &g_stated) == 0;
        }
        stated = path == std::string_view(g_statedPath) && g_statedOk;
    }
    out.Add("map ");
    if (stated)
        out.Decimal(g_stated.st_mtim.tv_sec).Add(' ').Decimal(g_stated.st_mtim.tv_nsec).Add(' ').Decimal(g_stated.st_size);
    else
        out.Add("0 0 -1");
    out.Add(' ').Add(std::string_view(line, length)).Add('\n');
}

void WriteMaps(CKWSafeText& out) {
    const int maps = open("/proc/self/maps", O_RDONLY | O_CLOEXEC);
    if (maps < 0)
        return;
    std::size_t length = 0, lines = 0;
    while (lines < kMaxMaps) {
        const ssize_t got = read(maps, g_mapsChunk, sizeof g_mapsChunk);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        for (ssize_t i = 0; i < got; ++i) {
            if (g_mapsChunk[i] == '\n') {
                if (lines++ < kMaxMaps)
                    WriteMapLine(out, g_mapsLine, length);
                length = 0;
            } else if (length < sizeof g_mapsLine) {
                g_mapsLine[length++] = g_mapsChunk[i];
            }
        }
    }
    if (length > 0 && lines < kMaxMaps)
        WriteMapLine(out, g_mapsLine, length);
    close(maps);
}

} // namespace

int CreateRecordFile() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    CKWSafeName(g_stamp, sizeof g_stamp).Decimal(uint64_t(now.tv_sec)).Add("-").Decimal(uint64_t(getpid()));
    const KWContextText folder = RecordFolder();
    if (folder.length == 0)
        return -1;
    CKWSafeName path(g_finalPath, sizeof g_finalPath);
    path.Add(std::string_view(folder.text, folder.length)).Add("failure-").Decimal(uint64_t(now.tv_sec), 12).Add("-");
    path.Decimal(uint64_t(now.tv_nsec), 9).Add("-").Decimal(uint64_t(getpid()), 10).Add(kRecordExtension);
    CKWSafeName unfinished(g_recordPath, sizeof g_recordPath);
    unfinished.Add(path.View()).Add(kUnfinishedExtension);
    if (!path.Fits() || !unfinished.Fits())
        return -1;
    return open(g_recordPath, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
}

void FinishRecordFile() {
    if (g_finalPath[0] != 0)
        rename(g_recordPath, g_finalPath);
}

const char* FailureStamp() { return g_stamp; }

void WriteRecord(int fd, const siginfo_t& info, uint64_t pc, uint64_t trampoline) {
    CKWSafeText out(fd);
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    out.Add(kRecordHeader).Add('\n');
    out.Add("time ").Decimal(now.tv_sec).Add('\n');
    out.Add("signal ").Decimal(info.si_signo).Add(' ').Decimal(info.si_code).Add('\n');
    out.Add("pc ").Hex(pc).Add('\n');
    // getcwd may allocate for a long path; the kernel's link does not.
    const ssize_t folder = readlink("/proc/self/cwd", g_currentFolder, sizeof g_currentFolder);
    if (folder > 0 && std::size_t(folder) < sizeof g_currentFolder)
        out.Add("cwd ").Escaped(std::string_view(g_currentFolder, std::size_t(folder))).Add('\n');
    const KWContextText context = ContextLines();
    out.Add(std::string_view(context.text, context.length));
    WriteFrames(out, pc, trampoline);
    WriteMaps(out);
}

void WriteRecoveryLine(int fd, const char* copy) {
    CKWSafeText out(fd);
    out.Add("recovery ").Escaped(copy).Add('\n');
}

} // namespace kwfailure
