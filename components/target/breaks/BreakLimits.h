// What the board's debug unit can hold, from the installation's conf/KWTarget.ini, as a real Cortex-M3
// has it: "HardBreakpoints:<count>,<first>,<last>" (the breakpoint comparators and the code region
// they reach) and "Events:<count>" (the event comparators). Software breakpoints have no limit: the
// emulated board takes them anywhere.
#pragma once

#include <cstdint>
#include <string_view>

namespace kwtarget {

struct KWBreakLimits {
    int hardBreakpoints = 6;
    uint32_t hardFirst = 0x00000000;
    uint32_t hardLast = 0x1FFFFFFF;
    int events = 4;
};

// The limits of text (KWTarget.ini's lines); a line missing or malformed keeps its default.
KWBreakLimits BreakLimitsFromText(std::string_view text);
// The installation's limits, read once.
const KWBreakLimits& BreakLimits();

} // namespace kwtarget
