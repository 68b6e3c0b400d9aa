/*
 * Turns the breakpoint and event answers and the stopped program counter into one row mark in
 * three steps, where each later step may replace the earlier one: breakpoint, then program
 * counter, then event.
 */
#include "AsmMarks.h"

#include "core/KWText.h"

#include <vector>

namespace {

// Splits at every comma and trims each field; a text without a comma gives one field, and "a,,b"
// gives three fields with an empty middle one.
std::vector<std::u16string_view> Fields(std::u16string_view text) {
    std::vector<std::u16string_view> fields;
    for (;;) {
        const std::size_t comma = text.find(u',');
        fields.push_back(TrimBlanks(text.substr(0, comma)));
        if (comma == std::u16string_view::npos)
            return fields;
        text.remove_prefix(comma + 1);
    }
}

// A field past the end reads as empty, so a short answer matches no state or kind.
std::u16string_view Field(const std::vector<std::u16string_view>& fields, std::size_t n) {
    return n < fields.size() ? fields[n] : std::u16string_view();
}

bool Is(std::u16string_view a, std::u16string_view b) { return SameTextNoCase(a, b); }

} // namespace

KWAsmMark AsmMark(std::optional<std::u16string_view> breakpoints, bool atStoppedPc, std::optional<std::u16string_view> event) {
    KWAsmMark mark{u"NONE", u""};
    // The breakpoint: the kind in field 4 decides which state counts.
    if (breakpoints) {
        const auto fields = Fields(*breakpoints);
        const std::u16string_view kind = Field(fields, 4);
        const bool softDisabled = Is(Field(fields, 0), u"DISABLED");
        const bool hardDisabled = Is(Field(fields, 2), u"DISABLED");
        // For MIX the picture is the disabled one only when both states are:
        // "DISABLED,1,ENABLED,2,MIX" still shows BreakPoint.
        if (Is(kind, u"SOFT"))
            mark = softDisabled ? KWAsmMark{u"BPD", u"BreakPoint_d"} : KWAsmMark{u"BP", u"BreakPoint"};
        else if (Is(kind, u"HARD"))
            mark = hardDisabled ? KWAsmMark{u"BHD", u"BreakPoint_d"} : KWAsmMark{u"BH", u"BreakPoint"};
        else if (Is(kind, u"MIX"))
            mark = {u"BP_BH", softDisabled && hardDisabled ? u"BreakPoint_d" : u"BreakPoint"};
    }
    const bool breakpoint = mark.name != u"NONE";
    if (atStoppedPc)
        mark = breakpoint ? KWAsmMark{u"BP_PC", u"PCAndBreakMark"} : KWAsmMark{u"PC", u"PCLineMark"};
    // An event's mark takes the place of the others.
    if (event) {
        // A state other than ENABLED or DISABLED keeps the breakpoint or program counter mark as
        // it was.
        const std::u16string_view state = Field(Fields(*event), 0);
        if (Is(state, u"ENABLED"))
            mark = atStoppedPc ? KWAsmMark{u"EPC", u"EventPC"} : KWAsmMark{u"EV", u"Event"};
        else if (Is(state, u"DISABLED"))
            mark = atStoppedPc ? KWAsmMark{u"EDPC", u"Event_dPC"} : KWAsmMark{u"EVD", u"Event_d"};
    }
    return mark;
}
