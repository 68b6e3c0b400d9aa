#include "KWMainWindow.h"

#include "KWDBAccess.h"

namespace {

IKWMainWindow* g_mainWindow = nullptr;

} // namespace

IKWMainWindow* KWMainWindow() { return g_mainWindow; }
void SetKWMainWindow(IKWMainWindow* mainWindow) { g_mainWindow = mainWindow; }

bool KWMainWindowInSight() {
    const CKWDBAccess& db = KWDatabase();
    return db.GetInt(db.Root(KWRoot::App), u"OutOfSight", 0) == 0;
}
