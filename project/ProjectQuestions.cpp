/*
 * Builds the argument lines of the host's KWMsgBox command and sends them with SendAsHost. Each
 * line is a kind with its buttons, then the quoted text and the quoted caption, then the button
 * list for messages. Dictionary names are translated first and may get extra indented lines; texts
 * given as they stand are only quoted. Replies are matched as "Yes" or "No" without regard to
 * case. AskForProjectFile goes to the prompt service instead.
 */
#include "ProjectQuestions.h"

#include "core/KWText.h"
#include "services/KWCommandKit.h"
#include "services/KWHostSock.h"
#include "services/KWPrompt.h"
#include "services/KWStrDic.h"

namespace {

constexpr char16_t kCaption[] = u"Kilnworks";

// "<kind><text>,<caption>", each one argument that the box gets back whole, quotes included, so that a
// name shows as it was written.
CKWStr TextBox(const char16_t* kind, std::u16string_view text, std::u16string_view caption) {
    CKWStr box(kind);
    box += KWQuotedArgument(text).View();
    box += u",";
    box += KWQuotedArgument(caption).View();
    return box;
}

CKWStr Box(const char16_t* kind, const CKWStr& name, const std::vector<CKWStr>& lines = {}) {
    CKWStr text = CKWStrDic::Instance().Translate(name.View());
    for (const CKWStr& line : lines) {
        text += u"\n    ";
        text += line.View();
    }
    return TextBox(kind, text.View(), kCaption);
}

} // namespace

KWAnswer AskProjectQuestion(const char16_t* name, bool withCancel) {
    CKWStr answer;
    const int32_t code = SendAsHost(u"KWMsgBox", Box(withCancel ? u"/QUESTION,/YesNoCancel," : u"/QUESTION,/YesNo,", CKWStr(name)).c_str(), &answer);
    if (code >= 0 && EqualsNoCase(answer.c_str(), u"Yes"))
        return KWAnswer::Yes;
    if (code >= 0 && EqualsNoCase(answer.c_str(), u"No"))
        return KWAnswer::No;
    // A negative send code, or any other reply such as Cancel, ends up here.
    return withCancel ? KWAnswer::Cancel : KWAnswer::No;
}

CKWStr AskForProjectFile(const char16_t* caption, const char16_t* filter, const char16_t* extension, bool save,
                         const CKWStr& folder, const CKWStr& offered) {
    IKWPrompt* prompt = KWPrompt();
    if (prompt == nullptr)
        return {};
    KWFileRequest request;
    request.save = save;
    request.caption = CKWStrDic::Instance().Translate(caption);
    request.filter = CKWStrDic::Instance().Translate(filter);
    request.defaultExtension = extension;
    request.folder = folder;
    request.defaultFile = offered;
    // Only the first of the chosen files is used.
    const std::vector<CKWStr> files = prompt->AskFiles(request);
    if (files.empty())
        return {};
    CKWStr file = files.front();
    // With no '/', rfind gives npos, and npos + 1 wraps to 0, so the whole path is taken as the
    // name; a dot in a folder name is not looked at. For example, "/work/p" gets extension, while
    // "/work/p.kwgrp5" stays as it is.
    const std::u16string_view name = file.View().substr(file.View().rfind(u'/') + 1);
    if (name.find(u'.') == std::u16string_view::npos)
        file += extension;
    return file;
}

void ShowProjectMessage(const CKWStr& name) { ShowProjectMessage(name, {}); }

void ShowProjectMessage(const CKWStr& name, const std::vector<CKWStr>& lines) {
    CKWStr box = Box(u"/ERROR,", name, lines);
    // The button list follows the caption as a third quoted argument.
    box += u",\"OK\"";
    SendAsHost(u"KWMsgBox", box.c_str());
}

void ShowMessageText(std::u16string_view text, std::u16string_view caption) {
    CKWStr box = TextBox(u"/ERROR,", text, caption);
    box += u",\"OK\"";
    SendAsHost(u"KWMsgBox", box.c_str());
}

bool AskYesText(std::u16string_view text, std::u16string_view caption) {
    CKWStr answer;
    // Uses the same reply test as AskYesQuestion, but with the /ERROR kind and the caller's
    // caption.
    return SendAsHost(u"KWMsgBox", TextBox(u"/ERROR,/YesNo,", text, caption).c_str(), &answer) >= 0 &&
           EqualsNoCase(answer.c_str(), u"Yes");
}

bool AskYesQuestion(std::u16string_view text) {
    CKWStr answer;
    return SendAsHost(u"KWMsgBox", TextBox(u"/QUESTION,/YesNo,", text, kCaption).c_str(), &answer) >= 0 &&
           EqualsNoCase(answer.c_str(), u"Yes");
}
