/*
 * Reads message-box descriptions into a KWMessageBoxRequest, works out which button a key or a
 * typed word picks, and holds the one prompt implementation in use. ApplyOption fills the request
 * one option word at a time. EnterButton, EscapeButton, ButtonNamed and Dismissed then read its
 * buttons through PlainCaption and AccessKeyOf, so captions keep their access-key marks as
 * written. The prompt itself lives in a function-local static that SetKWPrompt replaces and
 * KWPrompt reads.
 */
#include "KWPrompt.h"

#include "KWProduct.h"

#include "core/KWText.h"

#include <string>

namespace {

std::unique_ptr<IKWPrompt>& Current() {
    // Owned here, so setting a new prompt destroys the one before it.
    static std::unique_ptr<IKWPrompt> prompt;
    return prompt;
}

} // namespace

CKWStr PlainCaption(const CKWStr& caption) {
    std::u16string text(caption.View());
    // Only the first "(&" that has a ")" after it is cut, so "Yes (&Y)" becomes "Yes " and then
    // "Yes" once trimmed; every remaining "&", a doubled one included, is dropped after that.
    if (const auto open = text.find(u"(&");
        open != std::u16string::npos && text.find(u')', open) != std::u16string::npos)
        text.erase(open, text.find(u')', open) - open + 1);
    std::erase(text, u'&');
    return CKWStr(TrimBlanks(text));
}

char16_t AccessKeyOf(const CKWStr& caption) {
    const std::u16string_view text = caption.View();
    // Stops one short of the end, so a trailing "&" gives no key; "Save && E&xit" skips the pair
    // and answers 'x'.
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != u'&')
            continue;
        if (text[i + 1] != u'&')
            return text[i + 1];
        ++i; // "&&" shows one "&"
    }
    return 0;
}

namespace {

// Folds ASCII letters only; every other character compares as it is.
char16_t FoldedLetter(char16_t c) { return c >= u'a' && c <= u'z' ? char16_t(c - u'a' + u'A') : c; }

using Icon = KWMessageBoxRequest::Icon;

Icon IconOf(const char16_t* value) {
    if (EqualsNoCase(value, u"ERROR"))
        return Icon::Error;
    if (EqualsNoCase(value, u"QUESTION"))
        return Icon::Question;
    if (EqualsNoCase(value, u"INFO"))
        return Icon::Information;
    return Icon::Warning; // WARN, and any other word (the host's own callers write "WARNNING")
}

// The value of an option "<prefix><value>", blanks and tabs after the prefix skipped.
CKWStr ValueAfter(const char16_t* option, std::size_t prefixLength) {
    const char16_t* value = option + prefixLength;
    while (*value == u' ' || *value == u'\t')
        ++value;
    return CKWStr(value);
}

} // namespace

void KWMessageBoxRequest::ApplyOption(const char16_t* option) {
    auto prefixed = [&](const char16_t* prefix) { return StartsWithNoCase(option, prefix); };
    auto value = [&](const char16_t* prefix) {
        return ValueAfter(option, std::char_traits<char16_t>::length(prefix));
    };
    auto number = [&](const char16_t* prefix) { return ParseLong(value(prefix).c_str(), 0, nullptr); };
    // The first test that matches wins, and each value keeps everything after its prefix, leading
    // blanks and tabs aside.
    if (prefixed(u"icon="))
        icon = IconOf(value(u"icon=").c_str());
    else if (prefixed(u"beep="))
        beep = value(u"beep=");
    else if (prefixed(u"x="))
        x = number(u"x=");
    else if (prefixed(u"y="))
        y = number(u"y=");
    else if (prefixed(u"buttonWidth="))
        buttonWidth = number(u"buttonWidth=");
    else if (prefixed(u"buttonHeight="))
        buttonHeight = number(u"buttonHeight=");
    else if (prefixed(u"timeoutButtonWidth="))
        timeoutButtonWidth = number(u"timeoutButtonWidth=");
    else if (prefixed(u"editbox="))
        fields.push_back({true, value(u"editbox="), false});
    else if (EqualsNoCase(option, u"editbox"))
        fields.push_back({true, CKWStr(), false});
    else if (prefixed(u"checkbox_on="))
        fields.push_back({false, value(u"checkbox_on="), true});
    else if (prefixed(u"checkbox="))
        fields.push_back({false, value(u"checkbox="), false});
    else if (prefixed(u"default="))
        defaultButton = value(u"default=");
    else if (EqualsNoCase(option, u"modal"))
        modal = true;
    else if (EqualsNoCase(option, u"disableCloseButton"))
        disableCloseButton = true;
    else if (EqualsNoCase(option, u"TOPMOST"))
        topMost = true;
    else if (EqualsNoCase(option, u"SETFOREGROUND"))
        setForeground = true;
}

CKWStr KWMessageBoxRequest::Title() const { return caption.IsEmpty() ? CKWStr(kKWProductName) : caption; }

int KWMessageBoxRequest::EnterButton() const {
    // The default may be written exactly as a button is, or as its plain caption in any case, so
    // "default=yes" finds "&Yes".
    if (!defaultButton.IsEmpty()) {
        const CKWStr wanted = PlainCaption(defaultButton);
        for (std::size_t i = 0; i < buttons.size(); ++i)
            if (buttons[i] == defaultButton || EqualsNoCase(PlainCaption(buttons[i]).c_str(), wanted.c_str()))
                return int(i);
    }
    // Without a default that matches, the first OK or YES wins, so buttons "&No" and "&Yes" give
    // 1.
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        const CKWStr caption = PlainCaption(buttons[i]);
        if (EqualsNoCase(caption.c_str(), u"OK") || EqualsNoCase(caption.c_str(), u"YES"))
            return int(i);
    }
    return buttons.empty() ? -1 : 0;
}

int KWMessageBoxRequest::EscapeButton() const {
    if (cancelButton >= 0)
        return cancelButton;
    for (std::size_t i = 0; i < buttons.size(); ++i)
        if (EqualsNoCase(PlainCaption(buttons[i]).c_str(), u"CANCEL"))
            return int(i);
    return -1;
}

int KWMessageBoxRequest::ButtonNamed(const CKWStr& word) const {
    const CKWStr plain = PlainCaption(word);
    for (std::size_t i = 0; i < buttons.size(); ++i)
        if (EqualsNoCase(buttons[i].c_str(), word.c_str()) || EqualsNoCase(PlainCaption(buttons[i]).c_str(), plain.c_str()))
            return int(i);
    // Only a single character is also tried as a key: first against access keys, then against
    // first letters.
    if (word.Length() != 1)
        return -1;
    const char16_t letter = FoldedLetter(word.View()[0]);
    for (std::size_t i = 0; i < buttons.size(); ++i)
        if (FoldedLetter(AccessKeyOf(buttons[i])) == letter)
            return int(i);
    // A button without an access key answers to its first letter, unless another one starts with it too.
    int named = -1;
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        const CKWStr caption = PlainCaption(buttons[i]);
        if (AccessKeyOf(buttons[i]) != 0 || caption.IsEmpty() || FoldedLetter(caption.View()[0]) != letter)
            continue;
        // A second button with the same first letter makes the letter name no button, so "Save"
        // and "Skip" with "s" give -1.
        if (named >= 0)
            return -1;
        named = int(i);
    }
    return named;
}

KWMessageBoxAnswer KWMessageBoxRequest::Dismissed() const {
    KWMessageBoxAnswer answer;
    answer.button = EscapeButton();
    for (const Field& field : fields)
        answer.values.emplace_back(field.editBox ? field.text : CKWStr(field.ticked ? u"ON" : u"OFF"));
    return answer;
}

IKWPrompt* KWPrompt() { return Current().get(); }
// Passing null leaves no prompt, so KWPrompt answers null again.
void SetKWPrompt(std::unique_ptr<IKWPrompt> prompt) { Current() = std::move(prompt); }
