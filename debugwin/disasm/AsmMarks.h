// The mark of a disassembly row: what the debugger's breakpoint and event tables say about its address
// (KWBPCHECK "<sw state>,<sw num>,<hw state>,<hw num>,<kind>", KWEVCHECK "<state>,<num>") and whether
// the stopped program counter is there, turned into the mark's name and the picture the mark column
// shows (a file of the installation's Image folder, without its extension).
#pragma once

#include <optional>
#include <string_view>

struct KWAsmMark {
    std::u16string_view name;  // "BP", "BPD", "BH", "BHD", "BP_BH", "PC", "BP_PC", "EV", "EVD", "EPC", "EDPC", "NONE"
    std::u16string_view image; // "BreakPoint", "BreakPoint_d", "PCLineMark", ...; empty: no picture
};

// breakpoints and event: the answers of KWBPCHECK and KWEVCHECK, nothing when the question failed;
// atStoppedPc: the row's address is the program counter and the target does not run.
KWAsmMark AsmMark(std::optional<std::u16string_view> breakpoints, bool atStoppedPc, std::optional<std::u16string_view> event);
