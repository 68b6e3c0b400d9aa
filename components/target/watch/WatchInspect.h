// KWINSPECT: a symbol's value read or set in C as GDB reads it, in a function's or a file's scope:
// "(<expression>)=<value>[,<function> | ,/F<file>],/Set", read from its end, since the expression
// and the value may hold commas and parentheses of their own; blanks may stand around the "=" and
// the commas.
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
// Nothing with the translated reason in why when the text holds no expression, "/Set" comes without
// ")=<value>", or a read would change a value (an assignment without "/Set": GDB would carry it out).
std::optional<KWInspectRequest> ParseInspect(std::u16string_view text, std::u16string& why);

struct KWInspectAnswer {
    std::string value; // as GDB reads it (after the change)
    std::optional<uint64_t> address; // where a change was made, when known
    int size = 0;
};
// Reads or sets; nothing with the translated reason (not connected, running, not editable, GDB's error).
std::optional<KWInspectAnswer> Inspect(const KWInspectRequest& request, std::u16string& error);

} // namespace kwtarget
