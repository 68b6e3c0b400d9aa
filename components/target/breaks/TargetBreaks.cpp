/*
 * Turns breakpoint requests into GDB MI commands and records in the shared CBreakTable only what
 * GDB accepted. SetBreak checks availability, the place, the series' count and, for a typed
 * address, its admissibility before "-break-insert". A source place is checked only after GDB has
 * resolved its address, and GDB's breakpoint is deleted again when it fails. ChangeBreaks sends
 * one command for the entries whose state changes, and re-syncs the table from "-break-list" when
 * GDB refuses. RefreshBreaks copies GDB's current addresses into kept entries, and ForgetBreaks
 * empties the table and posts one notice per series that had entries.
 */
#include "components/target/breaks/TargetBreaks.h"

#include "components/target/breaks/BreakLimits.h"
#include "components/target/breaks/BreakPlace.h"
#include "components/target/disasm/DisasmCache.h"
#include "components/target/expressions/KWCalc.h"
#include "components/target/memory/TargetMemory.h"
#include "components/target/session/TargetAccess.h"
#include "components/target/session/TargetSession.h"

#include "core/KWBusClient.h"
#include "core/KWReturnCodes.h"
#include "core/KWStr.h"
#include "core/KWText.h"
#include "core/KWUnicode.h"
#include "core/KWWholeNumbers.h"

#include <algorithm>
#include <functional>
#include <optional>

namespace kwtarget {

namespace {

// A refusal carries its reason as result and leaves notice and followed empty; in this file only
// an unreadable software address passes a code other than kKWRefused.
KWBreakChange Refusal(std::u16string reason, int32_t code = kKWRefused) {
    return {code, std::move(reason), {}, {}};
}

std::u16string Number(int number) { return CKWStr(int32_t(number)).Text(); }

std::u16string AddressText(uint32_t address) { return u"0x" + HexWord(address); }

// GDB refuses a hardware breakpoint past its limit only once it has been told one: the board's
// comparators, breakpoints and events together (both are GDB hardware breakpoints). Told once to each
// GDB.
void TellGdbTheHardwareLimit() {
    // The PID of the GDB last told; a new GDB process with another PID is told again.
    static int toldGdb = 0;
    CTargetSession& session = CTargetSession::Instance();
    if (toldGdb == session.GdbPid())
        return;
    const KWBreakLimits& limits = BreakLimits();
    // For example, 6 breakpoint comparators and 2 events give "hardware-breakpoint-limit 8"; if
    // GDB refuses, toldGdb keeps its old value and the next hardware set tries again.
    if (session
            .Command("-gdb-set remote hardware-breakpoint-limit " +
                     std::to_string(limits.hardBreakpoints + limits.events))
            .done)
        toldGdb = session.GdbPid();
}

// A breakpoint in the middle of an instruction is never hit: refused where the disassembly knows the
// code's instructions. Data inside code and addresses outside it are left alone, and so is an address
// the disassembly cannot place (its reason is no reason to refuse the breakpoint).
std::optional<KWBreakChange> InsideAnInstruction(uint32_t address) {
    CDisasmCache& cache = CDisasmCache::Instance();
    if (cache.Map().SectionOf(address) == nullptr)
        return std::nullopt;
    std::u16string why;
    const std::optional<KWAsmUnit> unit = cache.UnitAt(address, &DisassembleWithGdb, why);
    // For example, 0x1a6 inside a 4-byte instruction at 0x1a4 is refused, naming both addresses; a
    // unit starting exactly at the address passes.
    if (!unit || unit->data || unit->address == address)
        return std::nullopt;
    return Refusal(CalcMessage(u"Break_Inside_Instruction",
                               AddressText(address) + u" (" + AddressText(unit->address) + u")"));
}

// Why a breakpoint of series cannot go to address; nothing when it can.
std::optional<KWBreakChange> Inadmissible(KWBreakSeries series, uint32_t address) {
    const KWBreakLimits& limits = BreakLimits();
    // Only an entry of the same series at the same address counts, and the refusal names that
    // entry's number.
    if (const KWBreak* there = CBreakTable::Instance().At(series, address))
        return Refusal(
            CalcMessage(u"Break_Already_Set", Number(there->number) + u" " + AddressText(address)));
    // The hardware range is inclusive at both ends, [hardFirst, hardLast].
    if (series == KWBreakSeries::Hardware && (address < limits.hardFirst || address > limits.hardLast))
        return Refusal(CalcMessage(u"Break_Out_Of_Range", AddressText(address) + u" (" +
                                                              AddressText(limits.hardFirst) + u"-" +
                                                              AddressText(limits.hardLast) + u")"));
    if (auto refusal = InsideAnInstruction(address))
        return refusal;
    if (series == KWBreakSeries::Software) {
        // The board takes a software breakpoint anywhere GDB can write; where nothing is, it would never hit.
        std::u16string error;
        // A two-byte read is the probe; its failure is refused with kKWBreakUnreadable, which sets
        // it apart from the other refusals.
        if (!ReadMemory(address, 2, error))
            return Refusal(CalcMessage(u"Break_Unreadable", error), kKWBreakUnreadable);
    }
    return std::nullopt;
}

std::optional<KWBreakChange> OverTheLimit(KWBreakSeries series) {
    const KWBreakLimits& limits = BreakLimits();
    // The count is of entries already held, so with a limit of 4 the fifth set is refused when
    // count is 4; software breakpoints have no count limit here.
    const std::size_t count = CBreakTable::Instance().Of(series).size();
    if (series == KWBreakSeries::Hardware && count >= std::size_t(limits.hardBreakpoints))
        return Refusal(CalcMessage(u"Break_Too_Many_Hard", Number(limits.hardBreakpoints)));
    if (series == KWBreakSeries::Event && count >= std::size_t(limits.events))
        return Refusal(CalcMessage(u"Break_Too_Many_Events", Number(limits.events)));
    return std::nullopt;
}

// The entry GDB's "bkpt" describes: its number, and the address and source line of its (first) location.
std::optional<KWBreak> EntryOf(const kwmi::Value& bkpt) {
    const kwmi::Value* location = &bkpt;
    // A breakpoint with several locations reports addr "<MULTIPLE>" and lists them under
    // locations, as a list or as named fields; the first one is taken.
    if (bkpt.Text("addr") == "<MULTIPLE>") {
        const kwmi::Value* locations = bkpt.Find("locations");
        if (locations == nullptr || (locations->items.empty() && locations->fields.empty()))
            return std::nullopt;
        location = locations->items.empty() ? &locations->fields.front().second : &locations->items.front();
    }
    const std::optional<uint64_t> address = WholeHexOf(location->Text("addr"));
    // A missing number, unreadable hex or an address over 32 bits gives nothing, which SetBreak
    // treats as a refusal.
    if (bkpt.Text("number").empty() || !address || *address > UINT32_MAX)
        return std::nullopt;
    KWBreak entry;
    entry.gdbNumber = bkpt.Text("number");
    entry.address = uint32_t(*address);
    entry.file = Utf8ToUtf16(location->Text("fullname"));
    // A location without a line gives 0 through atoi.
    entry.line = std::atoi(std::string(location->Text("line")).c_str());
    return entry;
}

const char* MiCommandOf(KWBreakAction action) {
    switch (action) {
    case KWBreakAction::Delete: return "-break-delete";
    case KWBreakAction::Enable: return "-break-enable";
    case KWBreakAction::Disable: return "-break-disable";
    }
    return "";
}

std::u16string NoticeOf(KWBreakAction action, std::optional<int> number) {
    // Without a number the notice covers the whole series with "*"; for example, disabling entry 3
    // gives "Disable,3".
    if (!number)
        return action == KWBreakAction::Delete   ? u"DeleteAll,*"
               : action == KWBreakAction::Enable ? u"AllEnable,*"
                                                 : u"AllDisable,*";
    const char16_t* word = action == KWBreakAction::Delete   ? u"Delete,"
                           : action == KWBreakAction::Enable ? u"Enable,"
                                                             : u"Disable,";
    return word + Number(*number);
}

// Visits each breakpoint of GDB's "-break-list"; false when GDB gave no list.
bool ForEachGdbBreak(const std::function<void(const kwmi::Value& bkpt)>& visit) {
    const KWMiResult answer = CTargetSession::Instance().Command("-break-list");
    // Find is skipped on an answer that is not done, so a refused "-break-list" gives false.
    const kwmi::Value* body = answer.done ? answer.results.Find("BreakpointTable") : nullptr;
    const kwmi::Value* rows = body != nullptr ? body->Find("body") : nullptr;
    if (rows == nullptr)
        return false;
    for (const kwmi::Value& item : rows->items)
        visit(item);
    for (const auto& field : rows->fields) // "body=[bkpt={...},bkpt={...}]"
        visit(field.second);
    return true;
}

// The table brought in line with GDB's breakpoints; what changed. Nothing when GDB gave no list.
std::vector<KWBreakNotice> FollowGdb() {
    std::vector<KWGdbBreak> held;
    if (!ForEachGdbBreak([&](const kwmi::Value& bkpt) {
            // Rows without a number are skipped; any enabled value other than "n" counts as
            // enabled.
            if (!bkpt.Text("number").empty())
                held.push_back({std::string(bkpt.Text("number")), bkpt.Text("enabled") != "n"});
        }))
        return {};
    return CBreakTable::Instance().Follow(held);
}

} // namespace

const char16_t* BreakNotification(KWBreakSeries series) {
    switch (series) {
    case KWBreakSeries::Software: return u"KWNotifyChangeSoftBp";
    case KWBreakSeries::Hardware: return u"KWNotifyChangeHardBp";
    case KWBreakSeries::Event: return u"KWNotifyChangeEvent";
    }
    return u"";
}

KWBreakChange SetBreak(KWBreakSeries series, std::u16string_view text) {
    // Every request starts with Unavailable, so nothing reaches GDB while it gives a reason.
    if (auto why = Unavailable())
        return Refusal(*why);
    const std::optional<KWBreakPlace> place = BreakPlaceOf(text);
    if (!place)
        return Refusal(CalcMessage(u"Mem_Missing_Argument"));
    if (place->IsSource() && place->line == 0)
        return Refusal(CalcMessage(u"Break_No_Line_Zero", place->typed));
    // The count limit is checked before an address is evaluated or GDB is asked.
    if (auto refusal = OverTheLimit(series))
        return *refusal;
    std::string location;
    if (place->IsSource()) {
        // A source place goes to GDB as a quoted linespec; its address is checked only once GDB
        // answers, further down.
        location = kwmi::Quote(LinespecOf(*place));
    } else {
        const kwcalc::KWCalcAnswer address = kwcalc::Evaluate(place->typed);
        if (!address.value)
            return Refusal(address.error);
        // A value over 32 bits is refused before the checks below cast it to uint32_t.
        if (address.value->value > UINT32_MAX)
            return Refusal(CalcMessage(u"Mem_Too_Wide", place->typed));
        if (auto refusal = Inadmissible(series, uint32_t(address.value->value)))
            return *refusal;
        // The "*" prefix makes GDB take the value as an address rather than as a line or function
        // name.
        location = "*" + HexAddress(address.value->value);
    }
    // Events and hardware breakpoints both go as "-break-insert -h", after GDB has been told their
    // shared limit.
    const bool hardware = series != KWBreakSeries::Software;
    if (hardware)
        TellGdbTheHardwareLimit();
    CTargetSession& session = CTargetSession::Instance();
    const KWMiResult answer =
        session.Command(std::string("-break-insert ") + (hardware ? "-h " : "") + location);
    if (!answer.done)
        return Refusal(CalcMessage(u"Break_Refused", Utf8ToUtf16(answer.message)));
    const kwmi::Value* bkpt = answer.results.Find("bkpt");
    std::optional<KWBreak> entry = bkpt != nullptr ? EntryOf(*bkpt) : std::nullopt;
    // A breakpoint GDB made but the table cannot describe is deleted again, so GDB holds nothing
    // the table lacks.
    if (!entry) {
        if (bkpt != nullptr && !bkpt->Text("number").empty())
            session.Command("-break-delete " + std::string(bkpt->Text("number")));
        return Refusal(CalcMessage(u"Break_Refused", place->typed));
    }
    // A source place's address is known only now: what it may not be is undone.
    if (place->IsSource()) {
        // For example, "main.c:12" resolving to an address the series already holds, or one past
        // hardLast, is refused, and GDB's breakpoint is deleted.
        if (auto refusal = Inadmissible(series, entry->address)) {
            session.Command("-break-delete " + entry->gdbNumber);
            return *refusal;
        }
    }
    entry->place = place->typed;
    // Add gives the table's own number, which the user sees; GDB's number stays in gdbNumber for
    // later commands.
    const int number = CBreakTable::Instance().Add(series, std::move(*entry));
    return {kKWDone, Number(number), u"Set," + Number(number), {}};
}

KWBreakChange ChangeBreaks(KWBreakSeries series, KWBreakAction action, std::u16string_view which) {
    if (auto why = Unavailable())
        return Refusal(*why);
    which = TrimBlanks(which);
    CBreakTable& table = CBreakTable::Instance();
    // After trimming, "*" or "all" in any case selects every entry of the series.
    const bool all = which == u"*" || SameTextNoCase(which, u"all");
    std::vector<int> numbers;
    if (all) {
        for (const KWBreak& entry : table.Of(series))
            numbers.push_back(entry.number);
        if (numbers.empty())
            return {}; // nothing to change, nothing told
    } else {
        const std::optional<uint64_t> number = WholeDigits(which, 10, 9);
        // Empty text is refused as a missing argument; other text WholeDigits cannot read is
        // refused as a bad number.
        if (!number)
            return Refusal(CalcMessage(which.empty() ? u"Mem_Missing_Argument" : u"Break_Bad_Number", which));
        // The number must name an entry of this series.
        if (table.Find(series, int(*number)) == nullptr)
            return Refusal(CalcMessage(u"Break_No_Such", which));
        numbers.push_back(int(*number));
    }
    std::vector<int> changing;
    // Delete always changes an entry; enabling 1, 2 and 3 while 2 is already enabled sends
    // "-break-enable" with the GDB numbers of 1 and 3 only.
    for (const int number : numbers)
        if (action == KWBreakAction::Delete || table.Find(series, number)->enabled != (action == KWBreakAction::Enable))
            changing.push_back(number);
    if (!changing.empty()) {
        std::string command = MiCommandOf(action);
        for (const int number : changing)
            command += " " + table.Find(series, number)->gdbNumber;
        // GDB may have done part of a refused command, so the table is re-synced from
        // "-break-list" and those changes go back with the refusal; the updates below are skipped.
        if (const KWMiResult answer = CTargetSession::Instance().Command(command); !answer.done) {
            KWBreakChange refusal = Refusal(CalcMessage(u"Break_Refused", Utf8ToUtf16(answer.message)));
            refusal.followed = FollowGdb();
            return refusal;
        }
    }
    // The table changes only after GDB accepted, so it never records a change GDB refused.
    for (const int number : changing) {
        if (action == KWBreakAction::Delete)
            table.Remove(series, number);
        else
            table.Find(series, number)->enabled = action == KWBreakAction::Enable;
    }
    // The notice names the one number, or "*" for all, even when no entry changed state (disabling
    // an entry already disabled).
    return {kKWDone, {}, NoticeOf(action, all ? std::nullopt : std::optional<int>(numbers.front())), {}};
}

void RefreshBreaks() {
    CBreakTable& table = CBreakTable::Instance();
    // An empty table skips the "-break-list" round trip.
    if (table.Empty())
        return;
    ForEachGdbBreak([&](const kwmi::Value& bkpt) {
        const std::optional<KWBreak> now = EntryOf(bkpt);
        // Only rows whose GDB number matches a kept entry are updated, and their enabled state is
        // left as it is; GDB breakpoints the table does not hold are ignored.
        if (KWBreak* kept = now ? table.ByGdbNumber(now->gdbNumber) : nullptr) {
            kept->address = now->address;
            kept->file = now->file;
            kept->line = now->line;
        }
    });
}

void ForgetBreaks(CKWSock* sock) {
    // Clear reports the series that had entries; without a socket the table is still emptied, but
    // nothing is posted.
    for (const KWBreakSeries series : CBreakTable::Instance().Clear())
        if (sock != nullptr)
            Post(sock, BreakNotification(series), u"DeleteAll,*");
}

} // namespace kwtarget
