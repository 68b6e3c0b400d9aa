// AddinPanel.so: the plug-in manager, run by "KWPlugin /Run, AddinPanel.so, KWAddinPanel, /ShowWin".
#include "ManagerSock.h"
#include "PluginManagerWindow.h"

#include "core/KWComponentLibrary.h"

namespace {

constexpr int32_t kShowWin = 0x7E00;

class CAddinPanelSock : public CManagerSock {
public:
    CAddinPanelSock()
        : CManagerSock(u"KWAddinPanel", kShowWin, [](CKWSock* sender, const CKWStr& ownLibrary, QWidget* parent) -> CManagerWindow* {
              return new CPluginManagerWindow(sender, ownLibrary, parent);
          }) {}
};

} // namespace

KW_COMPONENT_LIBRARY(CAddinPanelSock)
