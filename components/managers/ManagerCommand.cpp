/*
 * Builds the text of a manager command. ArgumentText joins the form and each quoted argument with
 * commas. Send hands that text to the named command through the sender and returns its code. Line
 * puts the command's name in front of the same text, for messages.
 */
#include "ManagerCommand.h"

#include "core/KWBusClient.h"
#include "services/KWCommandKit.h"

CKWStr CManagerCommand::ArgumentText(std::u16string_view form, std::initializer_list<std::u16string_view> arguments) {
    CKWStr text(form);
    // With no arguments the form stays as it is, as in "/getlist". Each argument adds a comma and
    // then its quoted text.
    for (const std::u16string_view argument : arguments) {
        text += u',';
        text += KWQuotedArgument(argument).View();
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
