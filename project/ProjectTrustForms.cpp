/*
 * Serves the /Trust form of KWProject. The words after "/Trust" choose between reporting the
 * current project's trust, listing, checking, revoking and trusting a folder, all through kwtrust.
 * A refusal puts its text in the request's result and answers kKWRefused; a message about a folder
 * gives the dictionary's text followed by the folder as written. Check finds the folder through
 * the project manager's record and that record's ProjDir key.
 */
#include "ProjectTrustForms.h"

#include "KWProjectManager.h"
#include "KWProjectTrust.h"
#include "ProjectCommandKit.h"

#include "core/KWText.h"
#include "services/KWDBAccess.h"
#include "services/KWStrDic.h"

namespace {

// The words after "/Trust", quotes taken off.
std::vector<CKWStr> WordsAfterTrust(const KWCommandCall& call) {
    std::vector<CKWStr> words;
    bool seen = false;
    for (int i = 0; i < call.Count(); ++i) {
        const CKWStr word = UnquotedWord(call.Token(i));
        // Words up to and including "/Trust" are skipped, and empty words after it are dropped; a
        // line without "/Trust" gives no words, which is answered as the bare form.
        if (!seen)
            seen = EqualsNoCase(word.c_str(), u"/Trust");
        else if (!word.IsEmpty())
            words.push_back(word);
    }
    return words;
}

int32_t Refuse(const KWCommandCall& call, CKWStr message) {
    call.result = std::move(message);
    return kKWRefused;
}

CKWStr Translated(const char16_t* name) { return CKWStr(CKWStrDic::Instance().Translate(name).View()); }

// The dictionary's message, then the folder it is about.
int32_t RefuseFolder(const KWCommandCall& call, const char16_t* name, const CKWStr& folder) {
    CKWStr message = Translated(name);
    message += u" ";
    message += folder.View();
    return Refuse(call, std::move(message));
}

CKWStr FolderOfProject(int32_t projectId) {
    const CKWProjectRecord* record = CKWProjectManager::Instance().Find(projectId);
    // A project id with no record gives an empty folder, which Check answers as nothing to check.
    return record != nullptr ? KWDatabase().GetStr(record->projectKey, u"ProjDir") : CKWStr();
}

int32_t Check(const KWCommandCall& call, std::u16string_view action) {
    // Without a project nothing of a project folder is asked to run.
    const CKWStr folder = FolderOfProject(call.projectId);
    if (folder.IsEmpty())
        return kKWDone;
    // The action is compared without regard to case; an empty or unknown action asks as Build, so
    // "/Check" alone and "/Check,build" ask the same question.
    const char16_t* question = EqualsNoCase(std::u16string(action).c_str(), u"Debug")   ? u"Trust_Action_Debug"
                               : EqualsNoCase(std::u16string(action).c_str(), u"Macro") ? u"Trust_Action_Macro"
                                                                                         : u"Trust_Action_Build";
    if (kwtrust::AllowAction(folder.View(), question))
        return kKWDone;
    return Refuse(call, kwtrust::NotTrustedMessage(folder.View()));
}

} // namespace

int32_t TrustForm(const KWCommandCall& call) {
    const std::vector<CKWStr> words = WordsAfterTrust(call);
    // Past the end a word is empty, so "/Revoke" with no folder reaches Trust_No_Folder.
    const auto word = [&](std::size_t i) { return i < words.size() ? words[i] : CKWStr(); };
    if (words.empty()) {
        call.result = kwtrust::CurrentProjectTrusted() ? u"true" : u"false";
        return kKWDone;
    }
    if (EqualsNoCase(word(0).c_str(), u"/List")) {
        for (const CKWStr& folder : kwtrust::TrustedFolders()) {
            // Each folder is followed by a newline, the last one included.
            call.result += folder.View();
            call.result += u"\n";
        }
        return kKWDone;
    }
    if (EqualsNoCase(word(0).c_str(), u"/Check"))
        return Check(call, word(1).View());
    if (EqualsNoCase(word(0).c_str(), u"/Revoke")) {
        if (word(1).IsEmpty())
            return Refuse(call, Translated(u"Trust_No_Folder"));
        return kwtrust::Revoke(word(1).View()) ? kKWDone : RefuseFolder(call, u"Trust_Was_Not_Trusted", word(1));
    }
    if (kwtrust::Trust(word(0).View()))
        return kKWDone;
    // A folder that cannot be made canonical is reported as missing; any other failure to trust is
    // reported as one that others may change.
    return RefuseFolder(call, kwtrust::CanonicalFolder(word(0).View()).IsEmpty() ? u"Trust_No_Such_Folder" : u"Trust_Others_May_Change", word(0));
}
