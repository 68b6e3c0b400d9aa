// The breakpoints and events on the board: each entry of the table (BreakTable.h) is one GDB
// breakpoint, "-break-insert *0x<a>" for a software breakpoint, "-break-insert -h" for a hardware
// breakpoint and an execution event; a source place goes to GDB as its linespec. The table follows
// only what GDB did. Software breakpoints go anywhere the board has memory; hardware breakpoints and
// events only as far as the debug unit's comparators reach (BreakLimits.h), which GDB is told too.
#pragma once

#include "components/target/breaks/BreakTable.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class CKWSock;

namespace kwtarget {

// A software breakpoint at an address the board cannot read.
inline constexpr int32_t kKWBreakUnreadable = -2263;

// KWNotifyChangeSoftBp, KWNotifyChangeHardBp or KWNotifyChangeEvent.
const char16_t* BreakNotification(KWBreakSeries series);

// What a change did: its answer, and the notice for the series' notification ("Set,<n>", ...),
// empty when nothing changed.
struct KWBreakChange {
    int32_t code = 0;
    std::u16string result; // the number set, or the translated reason
    std::u16string notice;
    // What the table changed to follow GDB after GDB refused part of a change: told even with a refusal.
    std::vector<KWBreakNotice> followed;
};

// BP, BH, EV: place is an address expression or "<file>:<line>" (BreakPlace.h). The stopped target;
// refused over the limits, at an address that has one of the series already, inside an instruction
// (it would never be hit), and (software) where two bytes cannot be read.
KWBreakChange SetBreak(KWBreakSeries series, std::u16string_view place);

enum class KWBreakAction { Delete, Enable, Disable };
// BC, BE, BD and their kin: which is a number, "*" or "all". One MI command carries the entries whose
// state really changes (GDB counts a hardware breakpoint enabled again as one more); none is sent when
// none changes. When GDB refuses, the table follows what GDB holds then (it may have done part).
KWBreakChange ChangeBreaks(KWBreakSeries series, KWBreakAction action, std::u16string_view which);

// A program was loaded: GDB placed each source place anew in it, so the table takes the addresses and
// lines GDB now gives (one "-break-list", none while the table is empty).
void RefreshBreaks();

// The session ended: the table emptied, and "DeleteAll,*" posted for each series that had entries.
void ForgetBreaks(CKWSock* sock);

} // namespace kwtarget
