#include "RecoveryCopies.h"

#include "EditDocument.h"

#include "host/KWFailureSafeText.h"

#include <fcntl.h>
#include <limits.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

namespace kwrecovery {

namespace {

constexpr int kSlots = 4096;
std::atomic<CEditDocument*> g_documents[kSlots];

char g_copyName[PATH_MAX + 64];

// Where a copy goes: folder (may be empty) + name + suffix + ".recovered", then "-<n>" when taken.
struct KWCopyPlace {
    std::string_view folder, name, suffix;
};

// A new file of the next free name, left in g_copyName; -1 when none could be made.
int CreateCopy(const KWCopyPlace& place) {
    for (int attempt = 1; attempt <= 9; ++attempt) {
        CKWSafeName name(g_copyName, sizeof g_copyName);
        name.Add(place.folder).Add(place.name).Add(place.suffix).Add(".recovered");
        if (attempt > 1)
            name.Add("-").Decimal(uint64_t(attempt));
        if (!name.Fits())
            return -1;
        const int fd = open(g_copyName, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

// The copy written whole under a new name (in g_copyName), or none at all.
bool WriteCopy(const CEditDocument& document, const KWCopyPlace& place) {
    const int fd = CreateCopy(place);
    if (fd < 0)
        return false;
    const KWHeldText text = document.HeldText();
    const bool whole = (!document.CopyNeedsByteOrderMark() || WriteAllSafely(fd, "\xEF\xBB\xBF")) &&
                       WriteAllSafely(fd, text.before) && WriteAllSafely(fd, text.after);
    if (close(fd) != 0 || !whole) {
        unlink(g_copyName); // a full disk: a part of the text would pass for all of it
        return false;
    }
    return true;
}

std::string_view FileName(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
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

void WriteCopies(const char* fallbackFolder, const char* stamp, void (*written)(const char* copy, void* context),
                 void* context) {
    for (std::atomic<CEditDocument*>& slot : g_documents) {
        const CEditDocument* document = slot.load();
        if (document == nullptr || !document->isModified())
            continue;
        const KWRecoveryName& name = document->RecoveryName();
        bool saved = !name.untitled && WriteCopy(*document, {{}, name.base, {}});
        if (!saved && fallbackFolder != nullptr) {
            char suffix[64];
            CKWSafeName(suffix, sizeof suffix).Add(".").Add(stamp != nullptr ? stamp : "");
            saved = WriteCopy(*document, {fallbackFolder, FileName(name.base), suffix});
        }
        if (saved && written != nullptr)
            written(g_copyName, context);
    }
}

} // namespace kwrecovery
