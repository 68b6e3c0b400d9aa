// The external-tool list of the tool manager, kept by KWExtTool, which also mirrors the enabled tools
// in the Tool menu and runs them.
#pragma once

#include "ManagerList.h"
#include "ManagerLists.h"

#include <vector>

class CToolList : public CManagerList {
public:
    explicit CToolList(CKWSock* sender) : CManagerList(sender, u"KWExtTool") {}

    bool Reload(CKWStr& why) override;
    const std::vector<KWToolEntry>& Entries() const { return m_entries; }
    // A new entry, or the listed entry with that program changed; a program that is not an existing
    // file named by its whole path is refused by the command.
    bool Add(const KWEntryFields& fields, CKWStr& why);
    bool Set(int32_t number, const KWEntryFields& fields, CKWStr& why);
    // Starts the tool (its output goes to the command log).
    bool Run(int32_t number, CKWStr& why);

private:
    std::vector<KWToolEntry> m_entries;
};
