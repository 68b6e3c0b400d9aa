// The plug-in manager: the plug-ins with their "on" box, title, kind (of the installation, or added by
// the user) and library; Add... chooses a library and then its title, Remove asks first. Plug-ins of
// the installation are switched, never removed.
#pragma once

#include "ManagerWindow.h"
#include "PluginList.h"

class CPluginManagerWindow : public CManagerWindow {
public:
    CPluginManagerWindow(CKWSock* sender, const CKWStr& ownLibrary, QWidget* parent);

protected:
    void Fill() override;
    void ChoiceChanged() override;

private:
    void Add();
    void Remove();
    const KWPluginEntry* ChosenEntry() const;

    CPluginList m_list;
    QPushButton* m_remove;
};
