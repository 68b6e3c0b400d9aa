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
#include <string_view>

namespace kwfailure {

namespace {

constexpr int kMaxFrames = 128;

// The handler runs once per process (the first failing thread keeps the others out), so its buffers
// are static rather than on the alternate stack.
char g_recordPath[kContextCapacity + 128];
char g_currentFolder[PATH_MAX];
void* g_frames[kMaxFrames];
char g_mapsChunk[8192];
char g_mapsLine[8192];
char g_statedPath[8192];
struct stat g_stated;
bool g_statedOk = false;

// Appends to a 0-ended text in a fixed buffer; what does not fit is left out.
class CPathBuilder {
public:
    CPathBuilder(char* buffer, std::size_t capacity) : m_buffer(buffer), m_capacity(capacity) { m_buffer[0] = 0; }
    CPathBuilder& Add(std::string_view text) {
        for (const char c : text)
            if (m_used + 1 < m_capacity)
                m_buffer[m_used++] = c;
        m_buffer[m_used] = 0;
        return *this;
    }
    // Zero-padded to width digits, so that record names sort by time.
    CPathBuilder& Padded(uint64_t value, int width) {
        char digits[24];
        for (int i = width - 1; i >= 0; --i, value /= 10)
            digits[i] = char('0' + value % 10);
        return Add(std::string_view(digits, std::size_t(width)));
    }

private:
    char* m_buffer;
    std::size_t m_capacity;
    std::size_t m_used = 0;
};

// The frames from the failing instruction outwards: the unwinder passes through the handler and the
// signal's return trampoline first, which are not the user's business.
void WriteFrames(CKWSafeText& out, uint64_t pc) {
    const int count = backtrace(g_frames, kMaxFrames);
    int first = 0;
    while (first < count && reinterpret_cast<uint64_t>(g_frames[first]) != pc)
        ++first;
    if (first == count) {
        // The unwinder did not come through the failing frame: the instruction, then all it found.
        out.Add("frame ").Hex(pc).Add('\n');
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
    std::size_t length = 0;
    for (;;) {
        const ssize_t got = read(maps, g_mapsChunk, sizeof g_mapsChunk);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        for (ssize_t i = 0; i < got; ++i) {
            if (g_mapsChunk[i] == '\n') {
                WriteMapLine(out, g_mapsLine, length);
                length = 0;
            } else if (length < sizeof g_mapsLine) {
                g_mapsLine[length++] = g_mapsChunk[i];
            }
        }
    }
    if (length > 0)
        WriteMapLine(out, g_mapsLine, length);
    close(maps);
}

} // namespace

int CreateRecordFile() {
    const KWContextText folder = RecordFolder();
    if (folder.length == 0)
        return -1;
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    CPathBuilder path(g_recordPath, sizeof g_recordPath);
    path.Add(std::string_view(folder.text, folder.length)).Add("failure-").Padded(uint64_t(now.tv_sec), 12).Add("-");
    path.Padded(uint64_t(now.tv_nsec), 9).Add("-").Padded(uint64_t(getpid()), 10).Add(kRecordExtension);
    return open(g_recordPath, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
}

void WriteRecord(int fd, const siginfo_t& info, uint64_t pc) {
    CKWSafeText out(fd);
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    out.Add(kRecordHeader).Add('\n');
    out.Add("time ").Decimal(now.tv_sec).Add('\n');
    out.Add("signal ").Decimal(info.si_signo).Add(' ').Decimal(info.si_code).Add('\n');
    out.Add("pc ").Hex(pc).Add('\n');
    if (getcwd(g_currentFolder, sizeof g_currentFolder) != nullptr)
        out.Add("cwd ").Escaped(g_currentFolder).Add('\n');
    const KWContextText context = ContextLines();
    out.Add(std::string_view(context.text, context.length));
    WriteFrames(out, pc);
    WriteMaps(out);
}

void WriteRecoveryLine(int fd, const char* copy) {
    CKWSafeText out(fd);
    out.Add("recovery ").Escaped(std::string_view(copy, SafeLength(copy))).Add('\n');
}

} // namespace kwfailure
