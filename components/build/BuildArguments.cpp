#include "BuildArguments.h"

#include "core/KWText.h"
#include "core/KWTokenList.h"
#include "services/KWStrDic.h"

namespace kwbuild {

namespace {

constexpr std::u16string_view kProjId = u"/projid";

} // namespace

std::u16string FormOf(std::u16string_view text) {
    std::u16string form = ToLowerAscii(TrimBlanks(text.substr(0, text.find(u','))));
    if (const std::size_t option = form.find(kProjId, 1); option != std::u16string::npos)
        form = std::u16string(TrimBlanks(std::u16string_view(form).substr(0, option)));
    return form;
}

std::optional<std::u16string> OptionValue(std::u16string_view text, std::u16string_view option) {
    const CKWTokenList tokens(std::u16string(text).c_str(), 0, u',');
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

std::optional<int32_t> ProjIdOption(std::u16string_view text) {
    const std::optional<std::u16string> value = OptionValue(text, kProjId);
    if (!value)
        return std::nullopt;
    std::size_t digits = 0;
    while (digits < value->size() && (*value)[digits] >= u'0' && (*value)[digits] <= u'9')
        ++digits;
    if (digits == 0)
        return std::nullopt;
    return ParseWholeNumber(value->substr(0, digits).c_str(), 10, 0);
}

std::u16string WordAt(const CKWTokenList& tokens, int i) {
    std::u16string_view token = TrimBlanks(tokens.GetToken(i));
    if (const std::size_t option = ToLowerAscii(token).find(kProjId); option != std::u16string::npos)
        token = TrimBlanks(token.substr(0, option));
    return std::u16string(token);
}

CKWStr Message(const char16_t* name, std::u16string_view detail) {
    CKWStr message = CKWStrDic::Instance().Translate(name);
    if (!detail.empty()) {
        message += u" ";
        message += detail;
    }
    return message;
}

} // namespace kwbuild
