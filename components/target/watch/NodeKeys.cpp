/*
 * Finds a watch or local window's LineInfo key in the database, and tells whether a key lies below
 * it by walking parent links.
 */
#include "components/target/watch/NodeKeys.h"

#include "services/KWDBAccess.h"

namespace kwtarget {

int32_t WindowLineInfo(KWWatchWindow window, int32_t projectId, bool create) {
    const CKWDBAccess& db = KWDatabase();
    // The project's view key is named as its project key, as the watch list makes it.
    const int32_t project = db.ProjectTop(u"GetCurrentDBProjTop", projectId);
    // Without a project (ProjectTop gives 0), the window key sits directly under the view root.
    // When create is false, a missing key at any step gives 0.
    const int32_t view = project != 0 ? db.GetKeyIdByName(db.Root(KWRoot::View), db.GetKeyName(project).c_str(), create)
                                      : db.Root(KWRoot::View);
    const int32_t windowKey =
        view > 0 ? db.GetKeyIdByName(view, window == KWWatchWindow::Watch ? u"WatchWin" : u"LocalWin", create) : 0;
    return windowKey > 0 ? db.GetKeyIdByName(windowKey, u"LineInfo", create) : 0;
}

bool IsWindowNodeKey(KWWatchWindow window, int32_t key, int32_t projectId) {
    const int32_t lineInfo = WindowLineInfo(window, projectId);
    if (lineInfo <= 0 || key <= 0 || key == lineInfo)
        return false;
    const CKWDBAccess& db = KWDatabase();
    // Any depth counts: an item, its children and theirs. The LineInfo key itself was refused
    // above.
    for (int32_t parent = db.GetParentKeyId(key); parent > 0; parent = db.GetParentKeyId(parent))
        if (parent == lineInfo)
            return true;
    return false;
}

} // namespace kwtarget
