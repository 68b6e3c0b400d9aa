#include "KWMainWindow.h"

namespace {

IKWMainWindow* g_mainWindow = nullptr;

} // namespace

IKWMainWindow* KWMainWindow() { return g_mainWindow; }
void SetKWMainWindow(IKWMainWindow* mainWindow) { g_mainWindow = mainWindow; }
