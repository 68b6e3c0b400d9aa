// The breakpoints, events and the line assembler. Three series, each numbered from 1: software
// breakpoints (BP, BC, BE, BD), hardware breakpoints (BH, BHC, BHE, BHD) and events (EV, EC, EVE, EVD).
// A set takes an address expression or a source place "<file>:<line>" and answers the new number; the
// others take a number, "*" or "all". Each change is posted to the series' notification ("Set,<n>",
// "Delete,<n>", "Enable,<n>", "Disable,<n>", "AllEnable,*", "AllDisable,*", "DeleteAll,*"). The
// marks' questions (KWBPCHECK, KWEVCHECK) are answered from the component's table, never from GDB.
#include "components/target/TargetSock.h"
#include "components/target/breaks/BreakTable.h"
#include "components/target/breaks/LineAssembler.h"
#include "components/target/breaks/TargetBreaks.h"
#include "components/target/expressions/KWCalc.h"
#include "components/target/forms/FormKit.h"
#include "components/target/forms/TargetForms.h"
#include "components/target/session/TargetAccess.h"

#include "core/KWBusClient.h"
#include "core/KWReturnCodes.h"
#include "core/KWText.h"
#include "core/KWWholeNumbers.h"

using namespace kwtarget;
using namespace kwforms;

namespace {

int32_t Told(CTargetSock& target, KWBreakSeries series, const KWBreakChange& change, CKWStr& result) {
    result = change.result;
    if (change.code >= 0 && !change.notice.empty())
        Post(&target, BreakNotification(series), change.notice.c_str());
    for (const KWBreakNotice& followed : change.followed) // GDB did part of a refused change
        Post(&target, BreakNotification(followed.series), followed.notice.c_str());
    return change.code;
}

template <KWBreakSeries series>
int32_t Set(CTargetSock& target, const char16_t* arguments, CKWStr& result, int32_t) {
    return Told(target, series, SetBreak(series, arguments), result);
}

template <KWBreakSeries series, KWBreakAction action>
int32_t Change(CTargetSock& target, const char16_t* arguments, CKWStr& result, int32_t) {
    return Told(target, series, ChangeBreaks(series, action, arguments), result);
}

// A row's address as the windows write it ("000001A4", "0x1A4") is read here, so that a mark costs no
// GDB request; anything else is an expression by KWCALC's rules (where "add" may be a name).
std::optional<uint32_t> MarkAddress(const std::u16string& text, CKWStr& result) {
    const std::u16string_view digits = WithoutHexPrefix(text);
    const bool rowAddress = digits.size() != text.size() || digits.size() == 8 ||
                            (!digits.empty() && digits[0] >= u'0' && digits[0] <= u'9');
    if (const std::optional<uint64_t> address = rowAddress ? WholeDigits(digits, 16, 8) : std::nullopt)
        return uint32_t(*address);
    const std::optional<uint64_t> value = ValueOf(text, 4, result);
    return value ? std::optional<uint32_t>(uint32_t(*value)) : std::nullopt;
}

// "<addr>" → "<sw state>,<sw num>,<hw state>,<hw num>,<kind>"; "/File,"<file>"" →
// "<line>,<num>,<SOFT|HARD>,<state>,<line typed>" a breakpoint, "\n" between them.
int32_t BreakCheck(CTargetSock&, const char16_t* arguments, CKWStr& result, int32_t) {
    const std::vector<std::u16string> words = Arguments(arguments);
    if (!words.empty() && SameTextNoCase(words[0], u"/File")) {
        const std::u16string* file = Argument(words, 1, result);
        return file != nullptr ? Answer(result, CBreakTable::Instance().FileCheck(*file)) : kKWRefused;
    }
    if (!Argument(words, 0, result))
        return kKWRefused;
    const std::optional<uint32_t> address = MarkAddress(words[0], result);
    return address ? Answer(result, CBreakTable::Instance().BreakCheck(*address)) : kKWRefused;
}

// "<addr>" → "<state>,<num>".
int32_t EventCheck(CTargetSock&, const char16_t* arguments, CKWStr& result, int32_t) {
    const std::vector<std::u16string> words = Arguments(arguments);
    if (!Argument(words, 0, result))
        return kKWRefused;
    const std::optional<uint32_t> address = MarkAddress(words[0], result);
    return address ? Answer(result, CBreakTable::Instance().EventCheck(*address)) : kKWRefused;
}

// The board's code lies in RAM: software breakpoints suit it.
int32_t BreakSetMode(CTargetSock&, const char16_t*, CKWStr& result, int32_t) {
    return Answer(result, u"Soft");
}

// "<addr>,<instruction>": the instruction is the rest of the line as typed, commas and all.
int32_t Assemble(CTargetSock& target, const char16_t* arguments, CKWStr& result, int32_t) {
    if (auto why = Unavailable())
        return Refuse(result, *why);
    const std::u16string_view line(arguments);
    const std::size_t comma = line.find(u',');
    const std::optional<uint64_t> address =
        AddressOf(Arguments(std::u16string(line.substr(0, comma)).c_str()), result);
    if (!address)
        return kKWRefused;
    if (comma == std::u16string_view::npos)
        return Refuse(result, CalcMessage(u"Mem_Missing_Argument"));
    std::u16string error;
    const std::optional<KWBytes> bytes =
        AssembleAt(uint32_t(*address), line.substr(comma + 1), target.Control().Program(), error);
    return bytes ? Write(target, *address, *bytes, result) : Refuse(result, error);
}

using enum KWBreakSeries;
using enum KWBreakAction;

constexpr KWTargetCommand kCommands[] = {
    {u"BP", &Set<Software>, u"BP {<addr> | <file>:<line>} => <number>: sets a software breakpoint"},
    {u"BC", &Change<Software, Delete>, u"BC {<number> | * | all}: clears software breakpoints"},
    {u"BE", &Change<Software, Enable>, u"BE {<number> | * | all}: enables software breakpoints"},
    {u"BD", &Change<Software, Disable>, u"BD {<number> | * | all}: disables software breakpoints"},
    {u"BH", &Set<Hardware>, u"BH {<addr> | <file>:<line>} => <number>: sets a hardware breakpoint"},
    {u"BHC", &Change<Hardware, Delete>, u"BHC {<number> | * | all}: clears hardware breakpoints"},
    {u"BHE", &Change<Hardware, Enable>, u"BHE {<number> | * | all}: enables hardware breakpoints"},
    {u"BHD", &Change<Hardware, Disable>, u"BHD {<number> | * | all}: disables hardware breakpoints"},
    {u"EV", &Set<Event>, u"EV {<addr> | <file>:<line>} => <number>: sets an execution event"},
    {u"EC", &Change<Event, Delete>, u"EC {<number> | * | all}: clears events"},
    {u"EVE", &Change<Event, Enable>, u"EVE {<number> | * | all}: enables events"},
    {u"EVD", &Change<Event, Disable>, u"EVD {<number> | * | all}: disables events"},
    {u"KWBPCHECK", &BreakCheck,
     u"KWBPCHECK <addr> => <sw state>,<sw num>,<hw state>,<hw num>,{SOFT | HARD | MIX | NONE}\n"
     u"KWBPCHECK /File,\"<file>\" => <line>,<num>,{SOFT | HARD},{ENABLED | DISABLED},<line typed> a line (a relative name: the files "
     u"ending in it)"},
    {u"KWEVCHECK", &EventCheck, u"KWEVCHECK <addr> => {ENABLED | DISABLED | NONE},<num>"},
    {u"KWGETBREAKSETMODE", &BreakSetMode, u"KWGETBREAKSETMODE => Soft"},
    {u"A", &Assemble, u"A <addr>,<instruction>: assembles one Thumb-2 instruction (no directive or label) at the even address"},
};

} // namespace

std::span<const KWTargetCommand> BreakCommands() { return kCommands; }
