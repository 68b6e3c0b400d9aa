/*
 * Keeps the recent-file lists and the last project file as "Data" values of keys under the
 * Customize root. Files reads a list and filters it. Add rebuilds the list from that filtered
 * read, so any Add also drops entries that no longer qualify. It writes and calls the observer
 * only when the joined text differs from what is stored.
 */
#include "KWFileHistory.h"

#include "KWProjectFiles.h"

#include "core/KWTokenList.h"
#include "services/KWDBAccess.h"
#include "services/KWPath.h"

#include <algorithm>

namespace kwhistory {

namespace {

// Null until SetObserver is called; Add calls it after each write that changed a list.
void (*g_observer)() = nullptr;

int32_t ListKey(const char16_t* list) {
    return KWDatabase().GetKeyIdByName(KWDatabase().Root(KWRoot::Customize), list, true);
}

} // namespace

namespace {

// Entries worth offering: absolute paths of files that still exist.
bool Usable(const CKWStr& file) { return kwpath::IsAbsolute(file.View()) && kwproject::FileExists(file); }

} // namespace

std::vector<CKWStr> Files(const char16_t* list) {
    const CKWStr data = KWDatabase().GetStr(ListKey(list), u"Data");
    const CKWTokenList lines(data.c_str(), u'\n', true, true, true);
    std::vector<CKWStr> files;
    for (int i = 0; i < lines.Count(); ++i)
        if (const CKWStr file(lines.GetToken(i)); Usable(file))
            files.push_back(file);
    return files;
}

void Add(const char16_t* list, const CKWStr& file) {
    std::vector<CKWStr> files = Files(list);
    // A file that could not be offered pushes no other one out.
    if (Usable(file) && (files.empty() || !kwpath::SamePath(files.back().View(), file.View()))) {
        // Earlier copies of the same path are removed, so the file stands once, at the end.
        std::erase_if(files, [&](const CKWStr& entry) { return kwpath::SamePath(entry.View(), file.View()); });
        files.push_back(file);
    }
    // Trimmed from the front: a list of 21 entries loses its oldest one.
    if (files.size() > std::size_t(kMaxEntries))
        files.erase(files.begin(), files.end() - kMaxEntries);
    CKWStr data;
    for (const CKWStr& entry : files) {
        if (!data.IsEmpty())
            data += u"\n";
        data += entry.View();
    }
    // An unchanged text, such as re-adding the file that is already last, is neither written nor
    // reported.
    if (KWDatabase().GetStr(ListKey(list), u"Data") == data)
        return;
    KWDatabase().SetValue(ListKey(list), u"Data", data.c_str());
    if (g_observer != nullptr)
        g_observer();
}

void SetObserver(void (*changed)()) { g_observer = changed; }

CKWStr LastProject() {
    const CKWStr file = KWDatabase().GetStr(ListKey(u"LastProject"), u"Data");
    return kwproject::FileExists(file) ? file : CKWStr();
}

void SetLastProject(const CKWStr& file) { KWDatabase().SetValue(ListKey(u"LastProject"), u"Data", file.c_str()); }

} // namespace kwhistory
