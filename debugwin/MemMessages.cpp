/*
 * Builds a modal message box request with one OK button and the icon for its kind, and hands it to
 * the prompt service; with no prompt service, nothing is shown.
 */
#include "MemMessages.h"

#include "services/KWPrompt.h"
#include "services/KWStrDic.h"

namespace kwmemmsg {

void Show(const char16_t* captionName, const CKWStr& message, Kind kind) {
    IKWPrompt* prompt = KWPrompt();
    // The console has no prompt service, and the message is dropped.
    if (prompt == nullptr)
        return;
    KWMessageBoxRequest request;
    // A null caption name leaves the caption as the request was constructed.
    if (captionName != nullptr)
        request.caption = CKWStrDic::Instance().Translate(captionName);
    request.message = message;
    request.buttons = {CKWStr(u"OK")};
    // Kind maps one-to-one onto the box's icon.
    request.icon = kind == Kind::Error     ? KWMessageBoxRequest::Icon::Error
                   : kind == Kind::Warning ? KWMessageBoxRequest::Icon::Warning
                                           : KWMessageBoxRequest::Icon::Information;
    request.modal = true;
    prompt->AskMessageBox(request);
}

void ShowNamed(const char16_t* captionName, const char16_t* messageName, Kind kind) {
    const CKWStr message = CKWStrDic::Instance().Translate(messageName); // a copy: Show translates again
    Show(captionName, message, kind);
}

} // namespace kwmemmsg
