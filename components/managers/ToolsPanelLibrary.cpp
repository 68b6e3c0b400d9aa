// ToolsPanel.so: the external-tool manager, run by "KWPlugin /Run, ToolsPanel.so, KWToolsPanel, /ShowWin".
#include "ManagerSock.h"
#include "ToolManagerWindow.h"

#include "core/KWComponentLibrary.h"

namespace {

constexpr int32_t kShowWin = 0x7E01;

class CToolsPanelSock : public CManagerSock {
public:
    CToolsPanelSock()
        : CManagerSock(u"KWToolsPanel", kShowWin, [](CKWSock* sender, const CKWStr&, QWidget* parent) -> CManagerWindow* {
              return new CToolManagerWindow(sender, parent);
          }) {}
};

} // namespace

KW_COMPONENT_LIBRARY(CToolsPanelSock)
