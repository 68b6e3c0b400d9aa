// The plug-in list of the plug-in manager, kept by KWPlugin: entries of the installation (system
// plug-ins, asked one by one with /IsSystemPlugin) can be switched but not removed, and the library
// the manager runs from can be neither removed nor switched off while it runs (its code would be
// unloaded under the window).
#pragma once

#include "ManagerList.h"
#include "ManagerLists.h"

#include <vector>

class CPluginList : public CManagerList {
public:
    // ownLibrary: the path of the library the window runs from; empty: none to protect.
    explicit CPluginList(CKWSock* sender, CKWStr ownLibrary = {});

    bool Reload(CKWStr& why) override;
    const std::vector<KWPluginEntry>& Entries() const { return m_entries; }
    // Adds the library (or finds it listed already); a library that is not an existing file named by
    // its whole path is refused by the command.
    bool Add(const KWEntryFields& fields, CKWStr& why);

protected:
    CKWStr Refusal(int32_t number, bool removing) const override;

private:
    CKWStr m_ownLibrary;
    std::vector<KWPluginEntry> m_entries;
};
