// The register window's commands: its lines written where the window reads them, and the columns it
// shows. The columns are kept by the component for as long as it is on the bus; the window sends them
// again whenever it loads its options.
#include "components/target/forms/FormKit.h"
#include "components/target/forms/TargetForms.h"
#include "components/target/memory/RegisterRows.h"
#include "components/target/session/TargetAccess.h"
#include "components/target/TargetSock.h"

#include "core/KWReturnCodes.h"
#include "services/KWDBAccess.h"

using namespace kwtarget;
using namespace kwforms;

namespace {

constexpr const char16_t* kRegisterWindow = u"RegWin";

// No arguments: every register's line and the flags' line, with the columns asked for.
int32_t RegisterWindowLines(CTargetSock& target, const char16_t*, CKWStr& result, int32_t) {
    std::u16string error;
    const std::optional<std::vector<KWRegisterRow>> rows = ReadRegisterRows(target.RegisterColumns(), error);
    if (!rows)
        return Refuse(result, error);
    const CKWDBAccess& db = KWDatabase();
    const int32_t info = EmptiedLineInfo(kRegisterWindow);
    db.SetInt(info, u"Count", int32_t(rows->size()));
    db.SetInt(info, u"Total", int32_t(rows->size()));
    for (const KWRegisterRow& row : *rows) {
        db.AddValue(info, u"Type", row.flags ? u"Flags" : u"Reg");
        db.AddValue(info, u"status", u"");
        db.AddValue(info, u"Index", Utf8ToUtf16(row.index).c_str());
        db.AddValue(info, u"SubIndex", u"");
        db.AddValue(info, u"Content", row.content.c_str());
    }
    return kKWDone;
}

// "{DECDISP | MEMDISP | SYMDISP},{ON | OFF}", any case.
int32_t RegisterWindowMode(CTargetSock& target, const char16_t* arguments, CKWStr& result, int32_t) {
    const std::vector<std::u16string> words = Arguments(arguments);
    if (words.size() != 2 || words[0].empty() || words[1].empty())
        return Refuse(result, CalcMessage(u"Mem_Missing_Argument"));
    KWRegisterColumns& columns = target.RegisterColumns();
    const std::u16string column = ToLowerAscii(words[0]);
    bool* shown = column == u"decdisp" ? &columns.decimal : column == u"memdisp" ? &columns.memory : column == u"symdisp" ? &columns.symbol : nullptr;
    if (shown == nullptr)
        return Refuse(result, CalcMessage(u"RegWin_Unknown_Column", words[0]));
    const std::u16string state = ToLowerAscii(words[1]);
    if (state != u"on" && state != u"off")
        return Refuse(result, CalcMessage(u"RegWin_Bad_State", words[1]));
    *shown = state == u"on";
    return kKWDone;
}

constexpr KWTargetCommand kCommands[] = {
    {u"KWGETREGWIN_DB", &RegisterWindowLines,
     u"KWGETREGWIN_DB: the register window's lines (\"<name>|<value>|<decimal>|<memory>|<symbol>\", then FLAGS) into its LineInfo"},
    {u"KWSETREGWINMODE", &RegisterWindowMode, u"KWSETREGWINMODE {DECDISP | MEMDISP | SYMDISP},{ON | OFF}: a column of the register window"},
};

} // namespace

std::span<const KWTargetCommand> RegisterWindowCommands() { return kCommands; }
