#include "ProjectQuestions.h"

#include "core/KWText.h"
#include "services/KWHostSock.h"
#include "services/KWStrDic.h"

namespace {

constexpr char16_t kCaption[] = u"Kilnworks";

// A quotation mark would end the box's text early: names carry an apostrophe in its place.
CKWStr Box(const char16_t* kind, const CKWStr& name, const std::vector<CKWStr>& lines = {}) {
    CKWStr box(kind);
    box += u"\"";
    box += CKWStrDic::Instance().Translate(name.View()).View();
    for (const CKWStr& line : lines) {
        box += u"\n    ";
        for (const char16_t c : line.View())
            box += c == u'"' ? u'\'' : c;
    }
    box += u"\",\"";
    box += kCaption;
    box += u"\"";
    return box;
}

} // namespace

KWAnswer AskProjectQuestion(const char16_t* name, bool withCancel) {
    CKWStr answer;
    const int32_t code = SendAsHost(u"KWMsgBox", Box(withCancel ? u"/QUESTION,/YesNoCancel," : u"/QUESTION,/YesNo,", CKWStr(name)).c_str(), &answer);
    if (code >= 0 && EqualsNoCase(answer.c_str(), u"Yes"))
        return KWAnswer::Yes;
    if (code >= 0 && EqualsNoCase(answer.c_str(), u"No"))
        return KWAnswer::No;
    return withCancel ? KWAnswer::Cancel : KWAnswer::No;
}

void ShowProjectMessage(const CKWStr& name) { ShowProjectMessage(name, {}); }

void ShowProjectMessage(const CKWStr& name, const std::vector<CKWStr>& lines) {
    CKWStr box = Box(u"/ERROR,", name, lines);
    box += u",\"OK\"";
    SendAsHost(u"KWMsgBox", box.c_str());
}
