#include "ManagerCommand.h"

#include "core/KWBusClient.h"

CKWStr CommandArgument(std::u16string_view text) {
    // Plain where the tokenizer would read nothing into it: no separator, quote or bracket.
    if (text.find_first_of(u",\"'([{") == std::u16string_view::npos)
        return CKWStr(text);
    if (text.find(u'"') == std::u16string_view::npos)
        return CKWStr(u"\"") + text + u"\"";
    // With quotes of its own: an empty quoted part opens the token; after it the tokenizer copies a
    // quoted stretch as it is and reads "" as one literal quote. (A quoted part would trim the blanks
    // before a quote of the text, as in -c "echo a, b"; a stretch does not.) An empty stretch is left
    // out: its two quotes would read as another literal quote.
    CKWStr argument(u"\"\"");
    for (bool first = true;; first = false) {
        const std::size_t quote = text.find(u'"');
        if (!first)
            argument += u"\"\"";
        if (const std::u16string_view stretch = text.substr(0, quote); !stretch.empty()) {
            argument += u'"';
            argument += stretch;
            argument += u'"';
        }
        if (quote == std::u16string_view::npos)
            return argument;
        text.remove_prefix(quote + 1);
    }
}

CKWStr CManagerCommand::ArgumentText(std::u16string_view form, std::initializer_list<std::u16string_view> arguments) {
    CKWStr text(form);
    for (const std::u16string_view argument : arguments) {
        text += u',';
        text += CommandArgument(argument).View();
    }
    return text;
}

int32_t CManagerCommand::Send(std::u16string_view form, std::initializer_list<std::u16string_view> arguments, CKWStr* result) const {
    CKWStr answer;
    const int32_t code = SendForResult(m_sender, m_name, ArgumentText(form, arguments).c_str(), &answer);
    if (result != nullptr)
        *result = std::move(answer);
    return code;
}

CKWStr CManagerCommand::Line(std::u16string_view form, std::initializer_list<std::u16string_view> arguments) const {
    CKWStr line(m_name);
    line += u' ';
    line += ArgumentText(form, arguments).View();
    return line;
}
