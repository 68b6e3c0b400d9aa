/*
 * Keeps the registered main window in a global pointer, takes in-sight from \DB_APP "OutOfSight"
 * (missing counts as 0, in sight), and counts live CKWOutsideLine objects.
 */
#include "KWMainWindow.h"

#include "KWDBAccess.h"

namespace {

IKWMainWindow* g_mainWindow = nullptr;
int g_outsideLines = 0;

} // namespace

IKWMainWindow* KWMainWindow() { return g_mainWindow; }
void SetKWMainWindow(IKWMainWindow* mainWindow) { g_mainWindow = mainWindow; }

bool KWMainWindowInSight() {
    const CKWDBAccess& db = KWDatabase();
    return db.GetInt(db.Root(KWRoot::App), u"OutOfSight", 0) == 0;
}

CKWOutsideLine::CKWOutsideLine() { ++g_outsideLines; }
CKWOutsideLine::~CKWOutsideLine() { --g_outsideLines; }
bool CKWOutsideLine::Running() { return g_outsideLines > 0; }
