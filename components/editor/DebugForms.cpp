#include "DebugForms.h"

#include "BreakMarks.h"
#include "EditDocument.h"
#include "EditSock.h"
#include "EditorCommand.h"
#include "LineMarks.h"

#include "core/KWBusClient.h"
#include "core/KWReturnCodes.h"
#include "core/KWText.h"
#include "services/KWQtText.h"
#include "services/KWTranslatedText.h"

#include <QMdiArea>

namespace {

CEditSocket* Editor() { return CEditSocket::Current(); }

QString Word(const KWCommandCall& call, int i) { return ToQString(CKWStr(WithoutQuotes(TrimBlanks(call.Token(i))))); }

int32_t Refuse(const KWCommandCall& call, const char16_t* name, const QString& subject = {}) {
    const QString text = TranslatedText(name);
    call.result = ToKWStr(text.contains(QStringLiteral("%1")) ? text.arg(subject) : text);
    return kKWRefused;
}

} // namespace

int32_t ToggleBreakForm(const KWCommandCall& call) {
    QString path;
    int line = 0;
    if (Word(call, 1).isEmpty()) {
        CEditDocument* document = Editor()->Documents().Active();
        if (document == nullptr)
            return Refuse(call, u"Editor_No_Document");
        if (document->IsUntitled())
            return Refuse(call, u"EditMark_Untitled", document->Name());
        int index = 0;
        document->getCursorPosition(&line, &index);
        ++line;
        path = document->Path();
    } else {
        path = AbsoluteFileName(Word(call, 1), call.projectId);
        bool bad = false;
        line = call.tokens.GetTokenInt(2, 10, 0, &bad);
        if (bad || line < 1)
            return Refuse(call, u"Editor_Bad_Line", ToQString(CKWStr(call.Token(2))));
    }
    const int32_t code = Editor()->Marks().Toggle(path, line, call.projectId, call.result);
    // "Nobody serves it" is the bus's word, not this form's: the toggle was refused.
    return code == kKWUnknown ? kKWRefused : code;
}

int32_t GetMarksForm(const KWCommandCall& call) {
    const QString file = Word(call, 1);
    CEditDocument* document =
        file.isEmpty() ? Editor()->Documents().Active() : Editor()->Documents().Find(AbsoluteFileName(file, call.projectId));
    if (document != nullptr)
        call.result = ToKWStr(MarkLines(*document).join(u'\n'));
    return kKWDone;
}

int32_t ShowDisasmWinForm(const KWCommandCall& call) {
    const QString word = Word(call, 1);
    const char16_t* command = nullptr;
    if (word.compare(QStringLiteral("show"), Qt::CaseInsensitive) == 0)
        command = u"KWDockDisasmToEditor";
    else if (word.compare(QStringLiteral("hide"), Qt::CaseInsensitive) == 0)
        command = u"KWCancelDockDisasmToEditor";
    else
        return Refuse(call, u"EditMark_Show_Or_Hide", word);
    const int32_t code = SendForResult(Editor(), command, u"", &call.result, call.projectId);
    return code == kKWUnknown ? kKWRefused : code;
}
