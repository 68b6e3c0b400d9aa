// What the watch item dialog (KWShowWatchSetWindow without /Expr=) holds and sends, without a display:
// the expression, its kind, count and radix, and its scope (function or file). OK checks the fields and
// sends KWShowWatchSetWindow with /Expr=, which adds the item or edits the one the dialog was opened on;
// the dialog closes when that was done and shows its refusal otherwise.
#pragma once

#include "components/target/memory/MemoryDialogModel.h"
#include "components/target/watch/WatchList.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class CKWSock;

namespace kwtarget {

class CWatchSetModel {
public:
    // key: the item edited (0: a new one); start: the values the fields show first.
    CWatchSetModel(int32_t key, const KWKeptItem& start);

    // The dialog's title, a dictionary name.
    std::u16string_view TitleName() const {
        return m_key != 0 ? u"Watch_Set_Edit_Title" : u"Watch_Set_Add_Title";
    }
    std::vector<KWDialogField>& Fields() { return m_fields; }
    KWDialogField* Field(std::string_view name);

    // The item the fields make; nothing with the translated reason.
    std::optional<KWKeptItem> Item(std::u16string& why) const;
    // OK: true with the item's index in answer once the item was added or changed; false with the
    // reason in answer, the dialog staying open.
    bool Accept(CKWSock* sender, int32_t projectId, std::u16string& answer) const;

private:
    const KWDialogField* Find(std::string_view name) const;
    std::u16string Text(std::string_view name) const;

    int32_t m_key;
    std::vector<KWDialogField> m_fields;
};

} // namespace kwtarget
