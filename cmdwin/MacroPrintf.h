// PRINTF's formatter: the statement's format and argument expressions made into the text it prints.
// Values and target memory come through call-backs, so the formatter runs without a bus or a target.
#pragma once

#include "MacroCalc.h"
#include "core/KWStr.h"

#include <cstdint>
#include <functional>
#include <string_view>

namespace kwmacro {

struct PrintfSources {
    // Evaluates one argument expression (KWCALC on the bus, in the interpreter); a negative code stops
    // the statement with that code and the message.
    std::function<int32_t(std::u16string_view expression, CalcValue& value, CKWStr& message)> evaluate;
    // One byte of target memory (KWMEMREAD 0x%x,1,1 in the interpreter); a negative code stops.
    std::function<int32_t(uint32_t address, uint8_t& byte, CKWStr& message)> readByte;
};

// A width or precision beyond this is cut to it, so that a format cannot ask for a huge text.
inline constexpr int kPrintfMaxField = 1024;
// "%s" reads at most this many bytes of target memory.
inline constexpr int kPrintfMaxStringBytes = 1024;

// PRINTF's argument text: the format, then comma-separated argument expressions. Answers 0 with the
// text to print (it may hold line feeds), or a negative code with the message in text: a failing
// evaluate or readByte gives its code and message; a conversion without its argument gives -3784 with
// an empty text, so that the window's own text of the code is shown. Arguments are evaluated as the
// conversions take them; extra ones are never evaluated.
//
// The format is written in double quotes, where a comma does not end it and \n, \t, \\ and \" are
// taken; without quotes it ends at the first comma and is taken as written. Arguments are split at
// commas outside parentheses, square brackets and double quotes, each trimmed.
//
// Conversions: d, i, o, u, x, X, f, c and s with the flags "-+ #0", a width and a precision; "%%" gives
// "%". Anything else after a "%" ("%n", "%*d", "%ld", a "%" at the end) is printed as written and takes
// no argument.
int32_t FormatPrintf(std::u16string_view arguments, const PrintfSources& sources, CKWStr& text);

} // namespace kwmacro
