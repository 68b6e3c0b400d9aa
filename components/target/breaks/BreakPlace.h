// Where BP, BH and EV put a breakpoint: an address expression (KWCALC's rules) or a source place
// "<file>:<line>", the file quoted when it holds blanks ("/a b/main.c":42), a relative name looked up
// as GDB looks up sources. The place is kept as typed, for the lists that show it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kwtarget {

struct KWBreakPlace {
    std::u16string typed; // blanks around it trimmed
    std::u16string file;  // a source place's file, quotes taken away; empty for an address expression
    int line = 0;         // as typed: 0 names no line, and a set refuses it
    bool IsSource() const { return !file.empty(); }
};

// The place of text; nothing when it is empty.
std::optional<KWBreakPlace> BreakPlaceOf(std::u16string_view text);
// A source place as GDB's linespec, the file quoted so that blanks and colons in it stay its own.
std::string LinespecOf(const KWBreakPlace& place);

} // namespace kwtarget
