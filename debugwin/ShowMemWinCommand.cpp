// KWShowMemWin /New: shows the first of MemWin, MemWin2 .. MemWin8 that is not shown. The copies are
// made of MemWin's definition when first needed, so each has its own window, display and mode; when
// all eight are shown the command answers -10 and says so.
#include "DebugWinCommands.h"

#include "frameworks/KWGuiDefinitions.h"
#include "frameworks/ListSocket.h"
#include "services/KWCommandKit.h"
#include "services/KWDBAccess.h"
#include "services/KWStrDic.h"

#include <string>

namespace {

constexpr int kMemoryWindows = 8;

std::u16string MemoryWindowName(int n) {
    return n == 1 ? std::u16string(u"MemWin") : u"MemWin" + std::u16string(1, char16_t(u'0' + n));
}

// The definition of the memory window named, copied from MemWin's when there is none yet.
bool HaveDefinition(const std::u16string& name) {
    if (kwguidef::FindWindow(name) != 0)
        return true;
    const int32_t original = kwguidef::FindWindow(u"MemWin");
    if (original == 0)
        return false;
    const CKWDBAccess& db = KWDatabase();
    const int32_t copy = db.CopyKey(db.GetParentKeyId(original), original);
    if (copy == 0)
        return false;
    db.SetValue(copy, u"NAME", name.c_str());
    return true;
}

int32_t New(const KWCommandCall& call) {
    CListSocket* lists = CListSocket::Instance();
    if (lists == nullptr)
        return kKWRefused;
    for (int n = 1; n <= kMemoryWindows; ++n) {
        const std::u16string name = MemoryWindowName(n);
        if (const CListViewControl* window = lists->Window(name); window != nullptr && window->IsShown())
            continue;
        if (!HaveDefinition(name)) {
            call.result = CKWStrDic::Instance().Translate(u"ListWindow_Not_Found");
            call.result += u" ";
            call.result += name;
            return kKWRefused;
        }
        if (!lists->Show(name, true, &call.result))
            return kKWRefused;
        call.result = name;
        return kKWDone;
    }
    call.result = CKWStrDic::Instance().Translate(u"MemWin_All_Shown");
    return kKWRefused;
}

constexpr KWSubCommand kForms[] = {
    {u"/New", KWWhere::First, &New},
};
constexpr KWCommandTable kTable{kForms, nullptr, 0, true}; // a window that cannot show says why

} // namespace

int32_t KWShowMemWinCommand(int32_t, const char16_t* arguments, CKWStr& result, int32_t projectId,
                            int32_t requester) {
    return KWDispatch(kTable, arguments, result, projectId, requester);
}
