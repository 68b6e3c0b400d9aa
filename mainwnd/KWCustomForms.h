// The forms KWShortcut and KWFont share, over their table (Instance, Backup, Recover, Store,
// ReloadStored, ExportLines, Records, kHeader) and the notification each posts when it changed.
#pragma once

#include "KWCustomRecords.h"

#include "core/KWBusClient.h"
#include "services/KWCommandKit.h"
#include "services/KWHostSock.h"

#include <string_view>

inline constexpr char16_t kKWShortcutsAdjusted[] = u"KWNotifyShortcutAdjusted";
inline constexpr char16_t kKWFontsAdjusted[] = u"KWNotifyFontAdjusted";

template <typename Table, const char16_t* kAdjusted>
struct KWCustomForms {
    // The text after the form word, as written (the commands split at the first comma only).
    static std::u16string_view Rest(const KWCommandCall& call) { return call.Token(1); }
    static void PostAdjusted() { Post(KWHostSock(), kAdjusted, u""); }

    static int32_t Backup(const KWCommandCall&) {
        Table::Instance().Backup();
        return kKWDone;
    }
    // What was stored and told since the backup (a change, Reset, an import) is taken back too.
    static int32_t Recover(const KWCommandCall&) {
        Table::Instance().Recover();
        Table::Instance().Store();
        PostAdjusted();
        return kKWDone;
    }
    static int32_t Adjust(const KWCommandCall&) {
        Table::Instance().Store();
        PostAdjusted();
        return kKWDone;
    }
    static int32_t ReloadDBData(const KWCommandCall&) {
        Table::Instance().ReloadStored();
        return kKWDone;
    }
    static int32_t Export(const KWCommandCall& call) {
        return kwcustomfile::ExportForm(call, Rest(call), Table::kHeader, Table::Instance().ExportLines());
    }
    template <bool captions>
    static int32_t GetAllName(const KWCommandCall& call) {
        call.result = AllNamesOf(Table::Instance().Records(), captions);
        return kKWDone;
    }
};
