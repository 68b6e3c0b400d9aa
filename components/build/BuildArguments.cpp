/*
 * Reads build argument texts: CKWTokenList splits the text at commas, and each helper looks at
 * those tokens. Option names are matched without regard to ASCII case anywhere inside a token, and
 * count only when "=" follows, with blanks allowed between. GluedProjId finds a "/projid=" glued
 * to a word, so FormOf and WordAt can cut it off, and NamesOnlyTheProject checks that it stands at
 * the start of each token.
 */
#include "BuildArguments.h"

#include "core/KWText.h"
#include "core/KWTokenList.h"
#include "services/KWStrDic.h"

namespace kwbuild {

namespace {

// Lower case, because it is looked for in a lower-cased copy of the token.
constexpr std::u16string_view kProjId = u"/projid";

bool IsLetter(char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }

// Where "/ProjId" followed by "=" (blanks allowed) begins in the token; npos when it holds none. A
// folder that happens to be called "projid" is no option.
std::size_t GluedProjId(std::u16string_view token, std::size_t from = 0) {
    const std::u16string lower = ToLowerAscii(token);
    for (std::size_t at = lower.find(kProjId, from); at != std::u16string::npos; at = lower.find(kProjId, at + 1)) {
        const std::u16string_view rest = TrimBlanks(token.substr(at + kProjId.size()));
        if (!rest.empty() && rest.front() == u'=')
            return at;
    }
    return std::u16string::npos;
}

CKWTokenList Tokens(std::u16string_view text) { return CKWTokenList(std::u16string(text).c_str(), 0, u','); }

} // namespace

std::u16string FormOf(std::u16string_view text) {
    // The search starts at 1, so a form that is itself "/projid=…" is not cut to nothing;
    // "Build/ProjId=3, a" gives "build".
    std::u16string form = ToLowerAscii(TrimBlanks(text.substr(0, text.find(u','))));
    if (const std::size_t option = GluedProjId(form, 1); option != std::u16string::npos)
        form = std::u16string(TrimBlanks(std::u16string_view(form).substr(0, option)));
    return form;
}

// The first token holding "<option>=" wins; the value is trimmed on both sides, so "/ProjName = a
// b " gives "a b".
std::optional<std::u16string> OptionValue(std::u16string_view text, std::u16string_view option) {
    const CKWTokenList tokens = Tokens(text);
    const std::u16string wanted = ToLowerAscii(option);
    for (int i = 0; i < tokens.Count(); ++i) {
        const std::u16string_view token = tokens.GetToken(i);
        const std::u16string lower = ToLowerAscii(token);
        for (std::size_t at = lower.find(wanted); at != std::u16string::npos; at = lower.find(wanted, at + 1)) {
            const std::u16string_view rest = TrimBlanks(token.substr(at + wanted.size()));
            if (!rest.empty() && rest.front() == u'=')
                return std::u16string(TrimBlanks(rest.substr(1)));
        }
    }
    return std::nullopt;
}

std::optional<int32_t> NumberOption(std::u16string_view text, std::u16string_view option, int32_t fallback, CKWStr& why) {
    const std::optional<std::u16string> value = OptionValue(text, option);
    if (!value)
        return fallback;
    // Only plain digits pass: "+5" and " 5" inside are refused; "/ProjId=12" gives 12, while
    // "/ProjId=0" and "/ProjId=1x" both fail, with why naming "/ProjId=0" or "/ProjId=1x".
    const bool digits = !value->empty() && value->find_first_not_of(u"0123456789") == std::u16string::npos;
    const int32_t number = digits ? ParseWholeNumber(value->c_str(), 10, 0) : 0;
    if (number > 0)
        return number;
    why = Message(u"Build_Bad_Number", std::u16string(option) + u"=" + *value);
    return std::nullopt;
}

// The letters after "/" must end the token or be followed by "=": "/x.c" has ".c" after "x", and
// "/opt/lib" has "/lib" after "opt".
bool IsOption(std::u16string_view token) {
    token = TrimBlanks(token);
    if (token.size() < 2 || token.front() != u'/')
        return false;
    std::size_t end = 1;
    while (end < token.size() && IsLetter(token[end]))
        ++end;
    if (end == 1)
        return false;
    const std::u16string_view rest = TrimBlanks(token.substr(end));
    return rest.empty() || rest.front() == u'=';
}

// first defaults to 1, skipping the form word.
std::vector<std::u16string> Words(std::u16string_view text, int first) {
    const CKWTokenList tokens = Tokens(text);
    std::vector<std::u16string> words;
    for (int i = first; i < tokens.Count(); ++i)
        if (!IsOption(tokens.GetToken(i)))
            words.push_back(WordAt(tokens, i));
    return words;
}

bool NamesOnlyTheProject(std::u16string_view text) {
    const CKWTokenList tokens = Tokens(text);
    // GluedProjId must return 0: "/ProjId=3" passes, while "a" (npos) or "a/ProjId=3" (1) makes
    // the text name more than the project; blank tokens are ignored.
    for (int i = 0; i < tokens.Count(); ++i)
        if (const std::u16string_view token = TrimBlanks(tokens.GetToken(i)); !token.empty() && GluedProjId(token) != 0)
            return false;
    return true;
}

std::u16string WordAt(const CKWTokenList& tokens, int i) {
    std::u16string_view token = TrimBlanks(tokens.GetToken(i));
    if (const std::size_t option = GluedProjId(token); option != std::u16string::npos)
        token = TrimBlanks(token.substr(0, option));
    return std::u16string(token);
}

// Without a detail the message is the dictionary text alone, with no trailing blank.
CKWStr Message(const char16_t* name, std::u16string_view detail) {
    CKWStr message = CKWStrDic::Instance().Translate(name);
    if (!detail.empty()) {
        message += u" ";
        message += detail;
    }
    return message;
}

} // namespace kwbuild
