// KWINSPECT: a symbol's value read or set in C as GDB reads it, in a function's or a file's scope:
// "(<expression>)=<value>[,<function> | ,/F<file>],/Set", read from its end, since the expression
// and the value may hold commas and parentheses of their own.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kwtarget {

struct KWInspectRequest {
    std::u16string expression;
    std::u16string value; // set only
    std::u16string function;
    std::u16string file;
    bool set = false;
};
// Nothing when the text holds no expression, or "/Set" comes without ")=<value>".
std::optional<KWInspectRequest> ParseInspect(std::u16string_view text);

struct KWInspectAnswer {
    std::string value; // as GDB reads it (after the change)
    std::optional<uint64_t> address; // where a change was made, when known
    int size = 0;
};
// Reads or sets; nothing with the translated reason (not connected, running, not editable, GDB's error).
std::optional<KWInspectAnswer> Inspect(const KWInspectRequest& request, std::u16string& error);

} // namespace kwtarget
