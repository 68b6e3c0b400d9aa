// KWMsgBox: message boxes built from a text description, and the file and folder choosers. The
// answer is the chosen button's index as return code and its caption (with the fields' values) as text.
#include "KWCommandKit.h"
#include "KWHostSock.h"
#include "KWPath.h"
#include "KWPrompt.h"
#include "KWStrDic.h"
#include "ServiceCommands.h"

#include <string>
#include <vector>

namespace {

// The box could not be shown.
constexpr int32_t kCannotShow = 2;

// A text of the result, in double quotes, a double quote inside written twice.
void AppendQuoted(CKWStr& result, std::u16string_view text) {
    // Each double quote inside is written twice, so a"b comes out as "a""b", the form the result's
    // readers split on commas.
    result += u'"';
    for (const char16_t c : text) {
        if (c == u'"')
            result += u'"';
        result += c;
    }
    result += u'"';
}

// Leading kind words: the icon, and /YesNo or /YesNoCancel with translated buttons whose answers are
// the plain words. Answers the index of the first token after them.
int ReadKindWords(const KWCommandCall& call, CKWStr& options, std::vector<CKWStr>& answerWords) {
    // Each icon word adds "icon=X," to the options. The trailing comma keeps it apart from the
    // options token appended after it.
    static const struct {
        const char16_t* word;
        const char16_t* icon;
    } kKinds[] = {{u"/ERROR", u"icon=ERROR,"},
                  {u"/WARN", u"icon=WARN,"},
                  {u"/INFO", u"icon=INFO,"},
                  {u"/QUESTION", u"icon=QUESTION,"}};
    // Stops at the first token that is no kind word, so "/ERROR /YesNo text" answers 2. Words may
    // repeat, and a later /YesNo resets the words to two.
    int next = 0;
    for (; next < call.Count(); ++next) {
        const char16_t* word = call.Token(next);
        bool kind = false;
        for (const auto& k : kKinds) {
            if (EqualsNoCase(word, k.word)) {
                options += k.icon;
                kind = true;
            }
        }
        if (EqualsNoCase(word, u"/YesNo") || EqualsNoCase(word, u"/YesNoCancel")) {
            answerWords = {CKWStr(u"Yes"), CKWStr(u"No")};
            if (EqualsNoCase(word, u"/YesNoCancel"))
                answerWords.emplace_back(u"Cancel");
            kind = true;
        }
        if (!kind)
            break;
    }
    return next;
}

// After the kind words come the message, the caption, a comma list of buttons and a comma list of
// options, in that order.
int32_t MessageBox(const KWCommandCall& call) {
    KWMessageBoxRequest request;
    CKWStr options;
    std::vector<CKWStr> answerWords;
    const int next = ReadKindWords(call, options, answerWords);
    request.message = call.Token(next);
    request.caption = call.Token(next + 1);
    const CKWStr buttons(call.Token(next + 2));
    options += call.Token(next + 3);
    CKWStrDic& dictionary = CKWStrDic::Instance();
    // The captions are translated and given the access keys (&Y), (&N) and (&C) by position.
    // answerWords never holds more than three words.
    for (std::size_t i = 0; i < answerWords.size(); ++i) {
        const char16_t* keys[] = {u"(&Y)", u"(&N)", u"(&C)"};
        CKWStr caption(dictionary.Translate(answerWords[i].View()));
        caption += keys[i];
        request.buttons.push_back(caption);
    }
    if (answerWords.size() == 3)
        request.cancelButton = 2;
    // The buttons token is read only without /YesNo or /YesNoCancel.
    if (answerWords.empty()) {
        const CKWTokenList list(buttons.c_str(), 0, u',');
        for (int i = 0; i < list.Count(); ++i)
            request.buttons.emplace_back(list.GetToken(i));
    }
    const CKWTokenList optionList(options.c_str(), 0, u',');
    for (int i = 0; i < optionList.Count(); ++i)
        request.ApplyOption(optionList.GetToken(i));
    // Only a box with neither buttons nor options is the plain OK box. An icon alone is enough to
    // get the yes and no buttons instead.
    request.plain = request.buttons.empty() && options.IsEmpty();
    if (request.buttons.empty() && !request.plain)
        request.buttons = {CKWStr(u"yes"), CKWStr(u"no")};

    IKWPrompt* prompt = KWPrompt();
    // With no prompt, or when the prompt gives no answer, the command returns kCannotShow (2).
    const auto answer = prompt != nullptr ? prompt->AskMessageBox(request) : std::nullopt;
    if (!answer)
        return kCannotShow;
    if (request.plain)
        return kKWDone;
    const bool chosen = answer->button >= 0 && std::size_t(answer->button) < request.buttons.size();
    CKWStr caption;
    // With /YesNo the text is the plain English word, not the translated caption, so scripts
    // compare it in any language.
    if (chosen)
        caption = answerWords.empty() ? request.buttons[std::size_t(answer->button)]
                                      : answerWords[std::size_t(answer->button)];
    // With fields, the result is the quoted caption and then each field's quoted value, e.g.
    // "OK","abc","ON". A missing value is written as "". When no button was chosen, the result is
    // left untouched.
    if (request.fields.empty()) {
        call.result = caption;
    } else if (chosen) {
        AppendQuoted(call.result, caption.View());
        for (std::size_t i = 0; i < request.fields.size(); ++i) {
            call.result += u",";
            AppendQuoted(call.result,
                         i < answer->values.size() ? answer->values[i].View() : std::u16string_view());
        }
    }
    // Returns kKWUnknown for a button index outside the buttons.
    return chosen ? answer->button : kKWUnknown;
}

// Token 0 is /LOAD or /SAVE. Token 1 is the caption unless it begins with '/'.
int32_t FileChooser(const KWCommandCall& call) {
    KWFileRequest request;
    request.save = call.tokens.TokenIs(0, u"/SAVE");
    request.multiSelect = call.tokens.FindToken(u"/MultiSelect") >= 0;
    const char16_t* caption = call.Token(1);
    request.caption = *caption != u'/' ? CKWStr(caption) : CKWStr();
    if (request.caption.IsEmpty())
        request.caption = u"Select file.";
    request.defaultFile = call.tokens.GetOptionValue(u"/File=");
    request.folder = call.tokens.GetOptionValue(u"/Path=");
    request.filter = call.tokens.GetOptionValue(u"/Filter=");
    request.defaultExtension = call.tokens.GetOptionValue(u"/DefExt=");
    // The host's KWFolder command fills in the group's folder, which replaces any /Path= value.
    if (const char16_t* group = call.tokens.GetOptionValue(u"/Group="); *group != 0) {
        CKWStr arguments(u"/GetFolderGroup,");
        arguments += group;
        SendAsHost(u"KWFolder", arguments.c_str(), &request.folder, call.projectId);
    }
    IKWPrompt* prompt = KWPrompt();
    if (prompt == nullptr)
        return kCannotShow;
    std::vector<CKWStr> files = prompt->AskFiles(request);
    for (CKWStr& file : files) {
        // When there is no slash, npos + 1 wraps to 0 and the whole text is the name.
        const std::u16string_view name = file.View().substr(file.View().find_last_of(u'/') + 1);
        // The default extension is added only to a name with no dot, and a dot is put before it
        // when needed: "a" with "txt" becomes "a.txt".
        if (!request.defaultExtension.IsEmpty() && name.find(u'.') == std::u16string_view::npos) {
            if (request.defaultExtension.Text().front() != u'.')
                file += u".";
            file += request.defaultExtension.View();
        }
        // Several files are joined by newlines, each written with forward slashes.
        if (!call.result.IsEmpty())
            call.result += u"\n";
        call.result += kwpath::WithSlashes(file.View()).View();
    }
    return kKWDone;
}

// An empty caption leaves the wording to the prompt. A cancelled choice gives an empty result,
// still with kKWDone.
int32_t FolderChooser(const KWCommandCall& call) {
    const char16_t* caption = call.Token(1);
    IKWPrompt* prompt = KWPrompt();
    if (prompt == nullptr)
        return kCannotShow;
    call.result = prompt->AskFolder(*caption != u'/' ? CKWStr(caption) : CKWStr(),
                                    CKWStr(call.tokens.GetOptionValue(u"/Path=")));
    return kKWDone;
}

// The first token selects a chooser. kTable pairs these forms with MessageBox.
constexpr KWSubCommand kForms[] = {
    {u"/LOAD", KWWhere::First, &FileChooser},
    {u"/SAVE", KWWhere::First, &FileChooser},
    {u"/Folder", KWWhere::First, &FolderChooser},
};
constexpr KWCommandTable kTable{kForms, &MessageBox};

} // namespace

int32_t KWMsgBoxCommand(int32_t, const char16_t* arguments, CKWStr& result, int32_t projectId,
                        int32_t requester) {
    return KWDispatch(kTable, arguments, result, projectId, requester);
}
