/*
 * DefaultBreakKind reads project settings through ProjectValue, which walks from the project's top
 * key down one or two named subkeys and yields empty text as soon as any key along the way is
 * missing.
 */
#include "DefaultBreakKind.h"

#include "core/KWText.h"
#include "services/KWDBAccess.h"
#include "services/KWHostSock.h"

namespace {

CKWStr ProjectValue(int32_t projectId, const char16_t* folder, const char16_t* subFolder, const char16_t* name) {
    const CKWDBAccess& db = KWDatabase();
    int32_t key = db.ProjectTop(u"GetCurrentDBProjTop", projectId);
    // A null subFolder skips the second step, so TargetType is read directly under Target.
    for (const char16_t* part : {folder, subFolder})
        if (key != 0 && part != nullptr)
            key = db.GetKeyIdByName(key, part);
    return key != 0 ? db.GetStr(key, name) : CKWStr();
}

} // namespace

KWBreakKind DefaultBreakKind(int32_t projectId) {
    if (EqualsNoCase(ProjectValue(projectId, u"Target", nullptr, u"TargetType").c_str(), u"Sim"))
        return KWBreakKind::Software;
    const CKWStr first = ProjectValue(projectId, u"DebugOption", u"General", u"BreakFirstSet");
    if (first.IsEmpty() || EqualsNoCase(first.c_str(), u"Default")) {
        CKWStr mode;
        // A failed KWGETBREAKSETMODE request counts as hardware, the same as any answer other than
        // "Soft".
        const bool soft = SendAsHost(u"KWGETBREAKSETMODE", u"", &mode, projectId) >= 0 && EqualsNoCase(mode.c_str(), u"Soft");
        return soft ? KWBreakKind::Software : KWBreakKind::Hardware;
    }
    return EqualsNoCase(first.c_str(), u"Soft") ? KWBreakKind::Software : KWBreakKind::Hardware;
}
