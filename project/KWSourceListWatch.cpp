#include "KWSourceListWatch.h"

#include <algorithm>
#include <vector>

namespace {

// Watches live on the thread that owns the database, as the commands that announce do.
std::vector<CKWSourceListWatch*>& Watches() {
    static std::vector<CKWSourceListWatch*> watches;
    return watches;
}

} // namespace

CKWSourceListWatch::CKWSourceListWatch(Handler handler) : m_handler(std::move(handler)) { Watches().push_back(this); }

CKWSourceListWatch::~CKWSourceListWatch() { std::erase(Watches(), this); }

void CKWSourceListWatch::Announce(int32_t projectId) {
    // A handler may end a watch; go over a copy and skip those gone meanwhile.
    const std::vector<CKWSourceListWatch*> now = Watches();
    for (CKWSourceListWatch* watch : now)
        if (std::ranges::find(Watches(), watch) != Watches().end())
            watch->m_handler(projectId);
}
