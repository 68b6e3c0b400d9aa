// The breakpoints and events of the session, in their three series (software breakpoints, hardware
// breakpoints, execution events), each numbered from 1 and each entry one GDB breakpoint. The table
// answers the marks' questions (KWBPCHECK, KWEVCHECK) by itself: drawing marks costs GDB nothing. It
// holds what GDB was told and nothing else; the GDB side is TargetBreaks.h.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kwtarget {

enum class KWBreakSeries { Software, Hardware, Event };
inline constexpr std::array kBreakSeries{KWBreakSeries::Software, KWBreakSeries::Hardware,
                                         KWBreakSeries::Event};

struct KWBreak {
    int number = 0;        // ours, in its series
    std::string gdbNumber; // GDB's
    uint32_t address = 0;  // where GDB put it
    std::u16string place;  // as typed: an address expression or "<file>:<line>"
    std::u16string file;   // the source line at the address, as GDB names it (absolute); empty when none
    int line = 0;
    bool enabled = true;
};

// A breakpoint as GDB holds it: its number and whether it is enabled.
struct KWGdbBreak {
    std::string gdbNumber;
    bool enabled = true;
};

// A change the table made to follow GDB, as its series' notification tells it ("Delete,<n>", ...).
struct KWBreakNotice {
    KWBreakSeries series;
    std::u16string notice;
    bool operator==(const KWBreakNotice&) const = default;
};

class CBreakTable {
public:
    static CBreakTable& Instance();

    // Gives entry the series' next number and keeps it; the number.
    int Add(KWBreakSeries series, KWBreak entry);
    void Remove(KWBreakSeries series, int number);
    KWBreak* Find(KWBreakSeries series, int number);
    const KWBreak* At(KWBreakSeries series, uint32_t address) const;
    const std::vector<KWBreak>& Of(KWBreakSeries series) const;
    bool Empty() const;
    // The series of GDB's breakpoint number; nothing when it is none of ours (a /Go place's).
    std::optional<KWBreakSeries> SeriesOfGdbNumber(std::string_view gdbNumber) const;
    KWBreak* ByGdbNumber(std::string_view gdbNumber);
    // The table brought in line with gdb (every breakpoint GDB holds): an entry GDB no longer has is
    // removed, one GDB enables or disables takes its state; GDB's others (a /Go place's) are none of
    // ours. Answers what changed, in the table's order.
    std::vector<KWBreakNotice> Follow(const std::vector<KWGdbBreak>& gdb);
    // Every series emptied and numbered from 1 again; answers the series that had entries.
    std::vector<KWBreakSeries> Clear();

    // KWBPCHECK <addr>: "<sw state>,<sw num>,<hw state>,<hw num>,<kind>" (ENABLED, DISABLED, NONE; SOFT,
    // HARD, MIX, NONE).
    std::u16string BreakCheck(uint32_t address) const;
    // KWEVCHECK <addr>: "<state>,<num>".
    std::u16string EventCheck(uint32_t address) const;
    // KWBPCHECK /File: "<line>,<num>,<SOFT|HARD>,<ENABLED|DISABLED>,<line typed>" per breakpoint on a
    // line of file, by line, software first; "\n" between them. The line typed is the source place's
    // (GDB moves a line without code to the next with code), else the line. An absolute file is compared as a path; a relative
    // one names the files whose absolute names end in it ("main.c", "src/main.c"), as GDB matches a
    // source place's file; one that climbs out ("../main.c") names none.
    std::u16string FileCheck(std::u16string_view file) const;

private:
    std::array<std::vector<KWBreak>, 3> m_series;
    std::array<int, 3> m_lastNumber{};
};

} // namespace kwtarget
