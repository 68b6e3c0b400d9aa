#include "RecoveryCopies.h"

#include "EditDocument.h"

#include <fcntl.h>
#include <limits.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <string_view>

namespace kwrecovery {

namespace {

constexpr int kSlots = 4096;
std::atomic<CEditDocument*> g_documents[kSlots];

char g_copyName[PATH_MAX + 64];

// The copy's name in g_copyName: folder (may be empty), base, ".recovered" and, after the first, "-<n>".
bool MakeName(std::string_view folder, std::string_view base, int attempt) {
    const std::string_view suffix = ".recovered";
    if (folder.size() + base.size() + suffix.size() + 3 >= sizeof g_copyName)
        return false;
    std::size_t used = 0;
    for (const std::string_view part : {folder, base, suffix})
        for (const char c : part)
            g_copyName[used++] = c;
    if (attempt > 1) {
        g_copyName[used++] = '-';
        g_copyName[used++] = char('0' + attempt);
    }
    g_copyName[used] = 0;
    return true;
}

// A new file of the next free name; -1 when none of the names could be made.
int CreateCopy(std::string_view folder, std::string_view base) {
    for (int attempt = 1; attempt <= 9; ++attempt) {
        if (!MakeName(folder, base, attempt))
            return -1;
        const int fd = open(g_copyName, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        bytes.remove_prefix(std::size_t(written));
    }
    return true;
}

} // namespace

void Register(CEditDocument* document) {
    for (std::atomic<CEditDocument*>& slot : g_documents) {
        CEditDocument* empty = nullptr;
        if (slot.compare_exchange_strong(empty, document))
            return;
    }
}

void Unregister(CEditDocument* document) {
    for (std::atomic<CEditDocument*>& slot : g_documents) {
        CEditDocument* held = document;
        if (slot.compare_exchange_strong(held, nullptr))
            return;
    }
}

void WriteCopies(const char* untitledFolder, void (*written)(const char* copy, void* context), void* context) {
    for (std::atomic<CEditDocument*>& slot : g_documents) {
        CEditDocument* document = slot.load();
        if (document == nullptr || !document->isModified())
            continue;
        const KWRecoveryName& name = document->RecoveryName();
        if (name.untitled && untitledFolder == nullptr)
            continue;
        const int fd = CreateCopy(name.untitled ? std::string_view(untitledFolder) : std::string_view(), name.base);
        if (fd < 0)
            continue;
        const bool whole = (!document->CopyNeedsByteOrderMark() || WriteAll(fd, "\xEF\xBB\xBF")) && WriteAll(fd, document->HeldText());
        close(fd);
        if (whole && written != nullptr)
            written(g_copyName, context);
    }
}

} // namespace kwrecovery
