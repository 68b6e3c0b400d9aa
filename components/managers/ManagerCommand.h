// How the manager windows talk to KWPlugin and KWExtTool: a form and its arguments on one line, each
// argument quoted as the tool list quotes what it hands KWRunApp, so that the command's tokenizer gives
// it back whole. Titles, paths and options may hold commas, blanks and double quotes
// ("-c \"echo a, b\""), which plain quoting would cut.
#pragma once

#include "core/KWStr.h"

#include <cstdint>
#include <initializer_list>
#include <string_view>

class CKWSock;

class CManagerCommand {
public:
    CManagerCommand(CKWSock* sender, const char16_t* name) : m_sender(sender), m_name(name) {}

    // Sends "<form>,<argument>,..." and answers the command's code, its result text in *result.
    int32_t Send(std::u16string_view form, std::initializer_list<std::u16string_view> arguments, CKWStr* result = nullptr) const;
    // "<name> <form>,<argument>,...": what a message says was refused.
    CKWStr Line(std::u16string_view form, std::initializer_list<std::u16string_view> arguments) const;

private:
    static CKWStr ArgumentText(std::u16string_view form, std::initializer_list<std::u16string_view> arguments);

    CKWSock* m_sender;
    const char16_t* m_name;
};
