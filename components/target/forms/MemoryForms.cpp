// The memory, register and source-line commands. Addresses and values are expressions by KWCALC's
// rules (a bare "20000010" is hexadecimal); sizes, counts and bits are whole numbers. Answers are
// upper-case hexadecimal; a refusal answers -10 with the translated reason and never part of an answer.
// Every write tells the memory's viewers with KWNotifyChangeMem "<address>,<bytes>", and every register
// write the registers' viewers with KWNotifyChangeReg "<name>".
#include "components/target/breaks/ProgramCounter.h"
#include "components/target/expressions/KWCalc.h"
#include "components/target/session/TargetAccess.h"
#include "components/target/forms/FormKit.h"
#include "components/target/forms/TargetForms.h"
#include "components/target/memory/MemoryArguments.h"
#include "components/target/memory/TargetMemory.h"
#include "components/target/TargetProgram.h"
#include "components/target/memory/TargetRegisters.h"
#include "components/target/session/TargetSession.h"
#include "components/target/TargetSock.h"
#include "components/target/memory/TargetSourceLines.h"

#include "core/KWBusClient.h"
#include "core/KWReturnCodes.h"
#include "core/KWText.h"
#include "core/KWTokenList.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <charconv>
#include <type_traits>
#include <string>
#include <vector>

using namespace kwtarget;
using namespace kwforms;

namespace {

// "<addr>,<1|2|4>,<count>" (values blank-separated) and "<addr>,<1|2|4|/FLOAT|/DOUBLE>" (one value):
// the bus knows KWMEMREAD and KWMemRead as one command, so the count is what tells them apart.
int32_t MemRead(CTargetSock&, const char16_t* arguments, CKWStr& result, int32_t) {
    // An argument text of blanks only gives no words at all, so AddressOf answers with the
    // missing-argument reason rather than trying to evaluate an empty expression.
    const std::vector<std::u16string> words = Arguments(arguments);
    const std::optional<uint64_t> address = AddressOf(words, result);
    // Each step runs only when the one before it succeeded, so result holds the first reason
    // found; a null sizeText means AddressOf or Argument has already written the refusal.
    const std::u16string* sizeText = address ? Argument(words, 1, result) : nullptr;
    if (sizeText == nullptr)
        return kKWRefused;
    const std::u16string size = ToLowerAscii(*sizeText);
    const bool floating = size == u"/float" || size == u"/double";
    // "/FLOAT" reads 4 bytes and "/DOUBLE" 8, matched in any case; otherwise WidthOf takes 1, 2 or
    // 4 in decimal or after "0x", so "0x4" is accepted and "3" is refused with Mem_Bad_Size.
    const std::optional<int> width = floating ? std::optional<int>(size == u"/float" ? 4 : 8) : WidthOf(sizeText, result);
    if (!width)
        return kKWRefused;
    uint64_t count = 1;
    // The count is a whole number, not an expression: "10" means ten and "0x10" sixteen. Zero, or
    // text that is no number, is refused.
    if (words.size() > 2) {
        const std::optional<uint64_t> given = WholeNumber(words[2]);
        if (!given || *given == 0)
            return Refuse(result, CalcMessage(u"Mem_Bad_Count", words[2]));
        count = *given;
    }
    // Dividing keeps count * width from overflowing: with width 4, any count above kMaxReadBytes /
    // 4 is refused before the product is formed.
    if (count > kMaxReadBytes / uint64_t(*width))
        return Refuse(result, CalcMessage(u"Mem_Too_Long"));
    std::u16string error;
    // All count * width bytes are read in one call; on failure the answer is only error's reason,
    // never a partial list of values.
    const std::optional<KWBytes> bytes = ReadMemory(*address, count * uint64_t(*width), error);
    if (!bytes)
        return Refuse(result, error);
    if (!floating)
        return Answer(result, HexValues(*bytes, *width));
    std::u16string values;
    // The bytes are cut into slices of the float's width, each turned to text on its own; with
    // "/DOUBLE" and count 2 the offsets are 0 and 8, giving two blank-separated values.
    for (std::size_t offset = 0; offset < bytes->size(); offset += std::size_t(*width)) {
        if (offset != 0)
            values += u' ';
        values += FloatText(KWBytes(bytes->begin() + std::ptrdiff_t(offset), bytes->begin() + std::ptrdiff_t(offset) + *width));
    }
    return Answer(result, values);
}

// "<addr>,<value>" written as width bytes.
int32_t WriteOfWidth(CTargetSock& target, const char16_t* arguments, CKWStr& result, int width) {
    // ValueOf checks the value against the width and masks it: with width 1, "-1" passes as 0xFF,
    // while "0x1FF" is refused with Mem_Too_Wide.
    const std::vector<std::u16string> words = Arguments(arguments);
    const std::optional<uint64_t> address = AddressOf(words, result);
    const std::u16string* valueText = address ? Argument(words, 1, result) : nullptr;
    const std::optional<uint64_t> value = valueText != nullptr ? ValueOf(*valueText, width, result) : std::nullopt;
    return value ? Write(target, *address, BytesOf(*value, width), result) : kKWRefused;
}

// EB, EW and ED differ only in the fixed width handed to WriteOfWidth; the form's last parameter
// is not used.
int32_t WriteByte(CTargetSock& target, const char16_t* arguments, CKWStr& result, int32_t) {
    return WriteOfWidth(target, arguments, result, 1);
}
int32_t WriteWord(CTargetSock& target, const char16_t* arguments, CKWStr& result, int32_t) {
    return WriteOfWidth(target, arguments, result, 2);
}
int32_t WriteDouble(CTargetSock& target, const char16_t* arguments, CKWStr& result, int32_t) {
    return WriteOfWidth(target, arguments, result, 4);
}

// "<addr>,<decimal>": a float (ES) or a double (EL) written from decimal text ("1.5", "-2e3"); a text
// that is no number whole, or out of the type's range, is refused.
template <typename Floating>
int32_t WriteFloating(CTargetSock& target, const char16_t* arguments, CKWStr& result) {
    // The address is checked first, so a bad address is refused before the decimal text is looked
    // at.
    const std::vector<std::u16string> words = Arguments(arguments);
    const std::optional<uint64_t> address = AddressOf(words, result);
    const std::u16string* text = address ? Argument(words, 1, result) : nullptr;
    if (text == nullptr)
        return kKWRefused;
    std::string decimal = Utf16ToUtf8(*text);
    // Only a single leading plus is dropped: "+1.5" becomes "1.5", while "+-1" and a lone "+" keep
    // it and are refused below.
    if (decimal.starts_with('+') && decimal.size() > 1 && decimal[1] != '-')
        decimal.erase(0, 1); // from_chars takes no plus sign
    Floating value{};
    // The parse must consume the whole text, so "1.5x" is refused; a value beyond the type's range
    // comes back as a failure code and is refused too.
    const auto [end, failure] = std::from_chars(decimal.data(), decimal.data() + decimal.size(), value);
    // Numbers only: not "nan" nor "inf", which the conversion would take.
    if (failure != std::errc() || end != decimal.data() + decimal.size() || !std::isfinite(value))
        return Refuse(result, CalcMessage(u"MemOps_Bad_Decimal", *text));
    using Bits = std::conditional_t<sizeof(Floating) == 4, uint32_t, uint64_t>;
    // The number's own bits, taken as an unsigned integer of the same size, are written as 4 or 8
    // bytes; "1.5" as a float has the bits 0x3FC00000.
    return Write(target, *address, BytesOf(std::bit_cast<Bits>(value), int(sizeof(Floating))), result);
}

// ES and EL share WriteFloating, which picks the float or double type.
int32_t WriteFloat(CTargetSock& target, const char16_t* arguments, CKWStr& result, int32_t) {
    return WriteFloating<float>(target, arguments, result);
}
int32_t WriteDoubleFloat(CTargetSock& target, const char16_t* arguments, CKWStr& result, int32_t) {
    return WriteFloating<double>(target, arguments, result);
}

// "<addr>,"<text>"": the text's UTF-8 bytes; the quotes keep its commas and blanks.
int32_t WriteText(CTargetSock& target, const char16_t* arguments, CKWStr& result, int32_t) {
    // SplitArguments keeps track of which words were quoted, which Arguments would lose by taking
    // the quotes away.
    const std::vector<KWArgument> words = SplitArguments(arguments);
    // AddressOf works on plain strings, so the first word's text is wrapped in a one-element
    // vector; with no words the empty vector yields the missing-argument refusal.
    const std::optional<uint64_t> address = AddressOf(words.empty() ? std::vector<std::u16string>{} : std::vector{words[0].text}, result);
    if (!address)
        return kKWRefused;
    // An unquoted text is taken as typed, commas and all.
    std::u16string text;
    // The quoted text is taken only when there are exactly two words and the second is quoted; a
    // quoted word marked trailing is refused with the whole argument text in the message.
    if (words.size() == 2 && words[1].quoted) {
        if (words[1].trailing)
            return Refuse(result, CalcMessage(u"MemFix_After_Quote", arguments));
        text = words[1].text;
    } else {
        // Anything else takes the raw text after the first comma, so "100,a,b" writes "a,b".
        const std::u16string_view all(arguments);
        const std::size_t comma = all.find(u',');
        // Without a comma the text is empty, and the check below refuses it as a missing argument.
        text = comma == std::u16string_view::npos ? std::u16string() : std::u16string(TrimBlanks(all.substr(comma + 1)));
    }
    // The limit is counted in UTF-8 bytes, so a character such as "é" counts as two.
    const std::string bytes = Utf16ToUtf8(text);
    if (bytes.empty())
        return Refuse(result, CalcMessage(u"Mem_Missing_Argument"));
    if (bytes.size() > kMaxReadBytes)
        return Refuse(result, CalcMessage(u"Mem_Too_Long"));
    return Write(target, *address, KWBytes(bytes.begin(), bytes.end()), result);
}

// "<addr>,<byte>[,<byte>...]": bytes one after the other, each 0..0xFF by KWCALC's rules.
int32_t WriteBytes(CTargetSock& target, const char16_t* arguments, CKWStr& result, int32_t) {
    const std::vector<std::u16string> words = Arguments(arguments);
    const std::optional<uint64_t> address = AddressOf(words, result);
    // The second word is checked here so that "E 100", with no byte, is refused.
    if (!address || !Argument(words, 1, result))
        return kKWRefused;
    KWBytes bytes;
    // Every byte is evaluated before anything is written, so "1,0x100" or "1,,2" writes nothing:
    // the first is too wide for a byte, the second has an empty word that Argument refuses.
    for (std::size_t i = 1; i < words.size(); ++i) {
        const std::u16string* text = Argument(words, i, result);
        const std::optional<uint64_t> value = text != nullptr ? ValueOf(*text, 1, result) : std::nullopt;
        if (!value)
            return kKWRefused;
        bytes.push_back(uint8_t(*value));
    }
    return Write(target, *address, bytes, result);
}

// "<addr>,<1|2|4>,<value>"
int32_t MemWrite(CTargetSock& target, const char16_t* arguments, CKWStr& result, int32_t) {
    // The width is read before the value because ValueOf needs it to check and mask the value.
    const std::vector<std::u16string> words = Arguments(arguments);
    const std::optional<uint64_t> address = AddressOf(words, result);
    // A missing width argument gives WidthOf a null pointer; it then returns nothing, and the
    // reason Argument wrote stays in result.
    const std::optional<int> width = address ? WidthOf(Argument(words, 1, result), result) : std::nullopt;
    const std::u16string* valueText = width ? Argument(words, 2, result) : nullptr;
    const std::optional<uint64_t> value = valueText != nullptr ? ValueOf(*valueText, *width, result) : std::nullopt;
    return value ? Write(target, *address, BytesOf(*value, *width), result) : kKWRefused;
}

// "<addr>,<bit>": sets bit 0 to 7 of the byte at the address, the other bits as they were.
int32_t SetBit(CTargetSock& target, const char16_t* arguments, CKWStr& result, int32_t) {
    const std::vector<std::u16string> words = Arguments(arguments);
    const std::optional<uint64_t> address = AddressOf(words, result);
    const std::u16string* bitText = address ? Argument(words, 1, result) : nullptr;
    if (bitText == nullptr)
        return kKWRefused;
    // The bit is a whole number, not an expression, and only 0 to 7 are accepted.
    const std::optional<uint64_t> bit = WholeNumber(*bitText);
    if (!bit || *bit > 7)
        return Refuse(result, CalcMessage(u"Mem_Bad_Bit", *bitText));
    std::u16string error;
    // This is a read-modify-write of one byte: with 0x10 at the address and bit 0, the byte
    // written is 0x11.
    std::optional<KWBytes> byte = ReadMemory(*address, 1, error);
    if (!byte)
        return Refuse(result, error);
    (*byte)[0] = uint8_t((*byte)[0] | (1u << *bit));
    return Write(target, *address, *byte, result);
}

// Register names are joined with commas; empty names are skipped, so the list never holds an empty
// entry.
int32_t RegisterList(CKWStr& result) {
    std::u16string error;
    std::u16string list;
    for (const std::string& name : RegisterNames(error)) {
        if (name.empty())
            continue;
        if (!list.empty())
            list += u',';
        list += Utf8ToUtf16(name);
    }
    // A list with no names at all is answered with the reason RegisterNames left in error.
    return list.empty() ? Refuse(result, error) : Answer(result, list);
}

// A register written: its viewers read it again ("KWNotifyChangeReg <name>", GDB's name).
int32_t Written(CTargetSock& target, std::u16string_view name) {
    // The program counter kept from the last stop is dropped, because the register written may be
    // the program counter itself.
    CProgramCounter::Instance().Forget();
    Post(&target, u"KWNotifyChangeReg", std::u16string(name).c_str());
    return kKWDone;
}

// With no letters, the flags are only read from xpsr; with letters, WithFlags computes the new
// xpsr from its current value before it is written back.
int32_t Flags(CTargetSock& target, const std::vector<std::u16string>& words, CKWStr& result) {
    std::u16string error;
    const std::optional<uint32_t> xpsr = ReadRegister("xpsr", error);
    if (!xpsr)
        return Refuse(result, error);
    if (words.size() < 2)
        return Answer(result, FlagsText(*xpsr));
    const std::optional<uint32_t> changed = WithFlags(*xpsr, words[1]);
    if (!changed)
        return Refuse(result, CalcMessage(u"Mem_Unknown_Flag", words[1]));
    return WriteRegister("xpsr", *changed, error) ? Written(target, u"xpsr") : Refuse(result, error);
}

// "<name>[,<value>]" (GDB's names, any case), "/REGLIST", "/SUPPORTFLAGS", "PSWFLAGS[,<letters>]".
int32_t CpuRegister(CTargetSock& target, const char16_t* arguments, CKWStr& result, int32_t) {
    // Only the first word decides the form; the later words belong to that form.
    const std::vector<std::u16string> words = Arguments(arguments);
    const std::u16string* name = Argument(words, 0, result);
    if (name == nullptr)
        return kKWRefused;
    const std::u16string form = ToLowerAscii(*name);
    // The slash forms are matched in any case; a slash word not known here is answered with
    // kKWUnknown rather than a refusal.
    if (form == u"/reglist")
        return RegisterList(result);
    if (form == u"/supportflags")
        return Answer(result, kFlagLetters);
    if (form.starts_with(u"/"))
        return kKWUnknown;
    if (form == u"pswflags")
        return Flags(target, words, result);
    // GDB gets the name as typed, while the change notice uses the lower-case form.
    const std::string register_ = CKWStr(*name).ToUtf8();
    std::u16string error;
    // With one word the register is read and answered as four bytes of hexadecimal.
    if (words.size() < 2) {
        const std::optional<uint32_t> value = ReadRegister(register_, error);
        return value ? Answer(result, kwcalc::Hex({*value, 4})) : Refuse(result, error);
    }
    if (auto why = Unavailable()) // before the value, which may need GDB
        return Refuse(result, *why);
    // The value must fit four bytes, so "-1" writes 0xFFFFFFFF.
    const std::optional<uint64_t> value = ValueOf(words[1], 4, result);
    if (!value)
        return kKWRefused;
    return WriteRegister(register_, uint32_t(*value), error) ? Written(target, form) : Refuse(result, error);
}

// From the last stop: the windows ask at every refresh.
int32_t ProgramCounter(CTargetSock&, const char16_t*, CKWStr& result, int32_t) {
    std::u16string error;
    // The program counter comes from CProgramCounter's copy taken at the last stop; Written drops
    // that copy whenever a register changes.
    const std::optional<uint32_t> pc = CProgramCounter::Instance().Read(error);
    return pc ? Answer(result, kwcalc::Hex({*pc, 4})) : Refuse(result, error);
}

// "<addr>" → "<absolute file>,<line>"; a reader splits at the last comma.
int32_t SourceLine(CTargetSock&, const char16_t* arguments, CKWStr& result, int32_t) {
    const std::optional<uint64_t> address = AddressOf(Arguments(arguments), result);
    if (!address)
        return kKWRefused;
    std::u16string error;
    const std::optional<KWSourceLine> line = LineOf(*address, error);
    if (!line)
        return Refuse(result, error);
    // The line is written in decimal after the file's UTF-8 name turned to UTF-16.
    return Answer(result, Utf8ToUtf16(line->file) + u"," + CKWStr(int32_t(line->line)).Text());
}

// "/UpdateFilePath": the project's search path becomes GDB's source folders. "/GetFullPathName,<name>":
// the absolute name of a source, from the search path, then the debug information.
int32_t DebugSource(CTargetSock& target, const char16_t* arguments, CKWStr& result, int32_t projectId) {
    const std::vector<std::u16string> words = Arguments(arguments);
    // No words give an empty form, which matches neither name and ends as kKWUnknown.
    const std::u16string form = words.empty() ? std::u16string() : ToLowerAscii(words[0]);
    std::u16string error;
    if (form == u"/updatefilepath") {
        // Nothing to tell while disconnected: the next connection reads the search path afresh.
        if (!CTargetSession::Instance().Connected())
            return kKWDone;
        return SetSourceFolders(ProjectSearchFolders(&target, projectId), error) ? kKWDone : Refuse(result, error);
    }
    if (form == u"/getfullpathname") {
        // A missing name is passed on as an empty string, and FullPathOf decides the answer or the
        // reason.
        const std::string name = words.size() > 1 ? CKWStr(words[1]).ToUtf8() : std::string();
        const std::optional<std::string> path = FullPathOf(name, ProjectSearchFolders(&target, projectId), error);
        return path ? Answer(result, Utf8ToUtf16(*path)) : Refuse(result, error);
    }
    return kKWUnknown;
}

// Each entry holds the bus name, its handler and the usage text; the KWMEMREAD entry serves both
// spellings given in its text.
constexpr KWTargetCommand kCommands[] = {
    {u"KWMEMREAD", &MemRead,
     u"KWMEMREAD <addr>,{1 | 2 | 4},<count> => <value> <value> ...\nKWMemRead <addr>,{1 | 2 | 4 | /FLOAT | /DOUBLE} => <value>"},
    {u"EB", &WriteByte, u"EB <addr>,<value>: writes a byte"},
    {u"EW", &WriteWord, u"EW <addr>,<value>: writes two bytes"},
    {u"ED", &WriteDouble, u"ED <addr>,<value>: writes four bytes"},
    {u"ES", &WriteFloat, u"ES <addr>,<decimal>: writes a float (\"1.5\", \"-2e3\")"},
    {u"EL", &WriteDoubleFloat, u"EL <addr>,<decimal>: writes a double"},
    {u"EA", &WriteText, u"EA <addr>,\"<text>\": writes the text's bytes (UTF-8)"},
    {u"E", &WriteBytes, u"E <addr>,<byte>[,<byte>...]: writes bytes one after the other"},
    {u"KWMEMWRITE", &MemWrite, u"KWMEMWRITE <addr>,{1 | 2 | 4},<value>"},
    {u"SETBIT", &SetBit, u"SETBIT <addr>,<bit 0-7>: sets one bit of the byte"},
    {u"KWCPUREG", &CpuRegister,
     u"KWCPUREG <name>[,<value>] => <value>\nKWCPUREG /REGLIST => <name>,<name>,...\nKWCPUREG /SUPPORTFLAGS => NZCVQ\n"
     u"KWCPUREG PSWFLAGS[,<letters>] => N-C--"},
    {u"KWGetPC", &ProgramCounter, u"KWGetPC => <address>"},
    {u"KWGetLin", &SourceLine, u"KWGetLin <addr> => <absolute file>,<line>"},
    {u"KWDbgSrc", &DebugSource, u"KWDbgSrc /UpdateFilePath\nKWDbgSrc /GetFullPathName,<name> => <absolute file>"},
};

} // namespace

// The span refers to the static table, so it stays valid for the whole run.
std::span<const KWTargetCommand> MemoryCommands() { return kCommands; }
