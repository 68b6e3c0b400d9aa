/*
 * Turns GDB's answer to a disassemble request into the cache's units and then into window rows.
 * DisassembleRequest builds the MI command; UnitsOf parses its answer through InstructionsOf and
 * Take, sorts the instructions by address, then walks forward from the asked start, taking data
 * stretches of the program map as rows built from the bytes GDB showed and code as GDB's
 * instructions. It stops early at a hole, or sets restart where the answer stops holding.
 * InstructionText, WithoutSymbols, CodeBytes and DataText format single columns, and RowsOf and
 * NamedRow build a unit's rows and pick one by name.
 */
#include "components/target/disasm/DisasmRows.h"

#include "components/target/memory/TargetMemory.h"
#include "components/target/session/TargetAccess.h"

#include "core/KWUnicode.h"
#include "core/KWWholeNumbers.h"

#include <algorithm>
#include <cstdio>
#include <map>

namespace kwtarget {

namespace {

// InstructionText pads the mnemonic to this column; a mnemonic of 8 or more characters gets a
// single blank instead.
constexpr std::size_t kMnemonicColumns = 8;

// One instruction of GDB's answer.
struct Instruction {
    uint64_t address = 0;
    std::vector<uint8_t> bytes;
    std::string text;
    std::string file;
    int line = 0;
    bool groupStart = false; // the first of an answer's group of one source line
    bool firstGroup = false; // in the answer's first group, which begins where the answer was asked to
};

// Only text starting with "0x" or "0X" and at least one more character is handed to WholeHexOf;
// "12" or "0x" alone gives nothing.
std::optional<uint64_t> AddressText(std::string_view text) {
    if (text.size() < 3 || text[0] != '0' || (text[1] != 'x' && text[1] != 'X'))
        return std::nullopt;
    return WholeHexOf(text);
}

// "80 b5" => {0x80, 0xB5}; nothing for anything else.
std::optional<std::vector<uint8_t>> OpcodeBytes(std::string_view text) {
    std::vector<uint8_t> bytes;
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] == ' ') {
            ++i;
            continue;
        }
        if (i + 1 >= text.size())
            return std::nullopt;
        const int high = DigitValue(char16_t(text[i])), low = DigitValue(char16_t(text[i + 1]));
        if (high >= 16 || low >= 16)
            return std::nullopt;
        bytes.push_back(uint8_t(high * 16 + low));
        i += 2;
    }
    if (bytes.empty())
        return std::nullopt;
    return bytes;
}

// A false here makes InstructionsOf answer nothing, so one instruction without a readable address
// or bytes makes the whole answer malformed.
bool Take(const kwmi::Value& insn, const std::string& file, int line, bool groupStart, bool firstGroup, std::vector<Instruction>& out) {
    const std::optional<uint64_t> address = AddressText(insn.Text("address"));
    const std::optional<std::vector<uint8_t>> bytes = OpcodeBytes(insn.Text("opcodes"));
    if (!address || !bytes)
        return false;
    out.push_back({*address, *bytes, std::string(insn.Text("inst")), file, line, groupStart, firstGroup});
    return true;
}

// GDB's instructions in address order: plain ones, and those grouped by source line. flat: none came
// grouped (GDB answers so when the place it was asked from has no line information).
std::optional<std::vector<Instruction>> InstructionsOf(const kwmi::Value& results, bool& flat) {
    // Plain instructions sit in the list's items; instructions grouped by source line sit in its
    // fields named src_and_asm_line.
    const kwmi::Value* list = results.Find("asm_insns");
    if (list == nullptr || list->kind != kwmi::Value::Kind::List)
        return std::nullopt;
    std::vector<Instruction> out;
    for (const kwmi::Value& insn : list->items)
        if (!Take(insn, {}, 0, false, false, out))
            return std::nullopt;
    bool firstGroup = true;
    flat = true;
    for (const auto& [name, group] : list->fields) {
        if (name != "src_and_asm_line")
            continue;
        flat = false;
        const kwmi::Value* lines = group.Find("line_asm_insn");
        if (lines == nullptr)
            return std::nullopt;
        const std::string file(group.Text("fullname"));
        const int line = std::atoi(std::string(group.Text("line")).c_str());
        bool first = true;
        for (const kwmi::Value& insn : lines->items) {
            if (!Take(insn, file, line, first, firstGroup, out))
                return std::nullopt;
            first = false;
        }
        // firstGroup stays true across empty groups, so the first group that holds instructions is
        // the one marked, and every group after it is not.
        firstGroup = firstGroup && lines->items.empty();
    }
    // The stable sort merges plain and grouped instructions into address order while keeping the
    // answer's order among equal addresses.
    std::stable_sort(out.begin(), out.end(), [](const Instruction& a, const Instruction& b) { return a.address < b.address; });
    return out;
}

void AppendHex(std::u16string& text, uint64_t value, int digits) {
    char buffer[24];
    // Lower-case hex, zero-padded to digits; 24 bytes hold the widest 16-digit value.
    std::snprintf(buffer, sizeof buffer, "%0*llx", digits, static_cast<unsigned long long>(value));
    text += Utf8ToUtf16(buffer);
}

// The data rows of [from, to) (from: a row's start), whole rows whose bytes are all known.
void DataRows(uint64_t from, uint64_t to, const std::map<uint64_t, uint8_t>& known, std::vector<KWAsmUnit>& out) {
    // Rows are 4 bytes from from, with a shorter last one: [0x100, 0x10A) gives rows at 0x100 and
    // 0x104 of 4 bytes and one at 0x108 of 2. The first row with a byte GDB did not show ends the
    // output.
    for (uint64_t row = from; row < to; row += 4) {
        KWAsmUnit unit;
        unit.address = uint32_t(row);
        unit.length = uint32_t(std::min<uint64_t>(4, to - row));
        unit.data = true;
        for (uint64_t a = row; a < row + unit.length; ++a) {
            const auto byte = known.find(a);
            if (byte == known.end())
                return;
            unit.bytes.push_back(byte->second);
        }
        unit.instruction = DataText(unit.bytes);
        out.push_back(std::move(unit));
    }
}

} // namespace

std::string DisassembleRequest(uint64_t start, uint64_t end) {
    return "-data-disassemble --opcodes bytes --source -s " + HexAddress(start) + " -e " + HexAddress(end);
}

std::optional<KWDisassembly> UnitsOf(const kwmi::Value& results, uint64_t start, const KWProgramMap& map) {
    bool flat = false;
    const std::optional<std::vector<Instruction>> instructions = InstructionsOf(results, flat);
    if (!instructions)
        return std::nullopt;
    KWDisassembly answer;
    // emplace keeps the first byte seen at an address when instructions overlap.
    std::map<uint64_t, uint8_t> known; // every byte GDB showed, for the data rows
    for (const Instruction& insn : *instructions)
        for (std::size_t i = 0; i < insn.bytes.size(); ++i)
            known.emplace(insn.address + i, insn.bytes[i]);
    uint64_t next = start; // where the next unit begins
    auto insn = instructions->begin();
    while (true) {
        if (map.IsData(next)) {
            const uint64_t end = map.StretchEnd(next);
            DataRows(next, end, known, answer.units);
            // When DataRows ended short for want of bytes, the units so far are the answer and no
            // restart is set.
            if (answer.units.empty() || answer.units.back().End() < end)
                return answer; // the answer's bytes end inside the data
            next = end;
            // Instructions lying wholly inside the data are skipped; one that starts inside it but
            // reaches past its end means GDB decoded across the boundary.
            while (insn != instructions->end() && insn->address < next && insn->address + insn->bytes.size() <= next)
                ++insn;
            if (insn != instructions->end() && insn->address < next) {
                answer.restart = next; // GDB ran over the data's end: the code after it is out of step
                return answer;
            }
            continue;
        }
        if (insn == instructions->end())
            return answer;
        // An empty answer whose first instruction lies past next is malformed; otherwise the units
        // up to the gap are answered, even when there are none.
        if (insn->address != next)
            return answer.units.empty() && insn->address > next ? std::nullopt : std::optional(std::move(answer)); // a hole
        // At start itself this check is skipped, so a request asked again from the function's
        // start does not restart at once.
        if (flat && next > start && map.FunctionAt(next) != nullptr) {
            answer.restart = next; // the function may have lines GDB tells only when asked from there
            return answer;
        }
        KWAsmUnit unit;
        unit.address = uint32_t(insn->address);
        unit.length = uint32_t(insn->bytes.size());
        unit.bytes = insn->bytes;
        unit.instruction = InstructionText(insn->text);
        unit.file = insn->file;
        unit.line = insn->line;
        // The first group began where the request began, not necessarily where its line begins, so
        // its head is marked Unknown rather than Yes.
        if (!insn->file.empty() && insn->groupStart)
            unit.lineStart = insn->firstGroup ? KWLineStart::Unknown : KWLineStart::Yes;
        next = unit.End();
        answer.units.push_back(std::move(unit));
        ++insn;
    }
}

std::u16string InstructionText(std::string_view gdb) {
    std::u16string text = Utf8ToUtf16(gdb);
    // Only the first tab splits the mnemonic from the operands; later tabs become blanks.
    const std::size_t tab = text.find(u'\t');
    if (tab != std::u16string::npos) {
        std::u16string operands = text.substr(tab + 1);
        text.resize(tab);
        // "bl\t0x56 <add>" becomes "bl" followed by 6 blanks, then "0x56 <add>".
        text.append(text.size() < kMnemonicColumns ? kMnemonicColumns - text.size() : 1, u' ');
        std::replace(operands.begin(), operands.end(), u'\t', u' ');
        text += operands;
    }
    return text;
}

// Each "<...>" span is removed together with the blanks before it, so "bl      0x56 <add>" becomes
// "bl      0x56"; a '<' with no '>' after it is kept.
std::u16string WithoutSymbols(std::u16string_view instruction) {
    std::u16string text;
    for (std::size_t i = 0; i < instruction.size(); ++i) {
        if (instruction[i] == u'<') {
            const std::size_t close = instruction.find(u'>', i);
            if (close != std::u16string_view::npos) {
                while (!text.empty() && text.back() == u' ')
                    text.pop_back();
                i = close;
                continue;
            }
        }
        text += instruction[i];
    }
    return text;
}

std::u16string CodeBytes(const std::vector<uint8_t>& bytes) {
    std::u16string text;
    for (const uint8_t byte : bytes) {
        static constexpr char16_t kDigits[] = u"0123456789ABCDEF";
        text += kDigits[byte >> 4];
        text += kDigits[byte & 0xF];
    }
    return text;
}

std::u16string DataText(const std::vector<uint8_t>& bytes) {
    const int width = int(bytes.size());
    std::u16string text = width == 4 ? u".word   0x" : width == 2 ? u".short  0x" : u".byte   0x";
    // A width of 3 is written byte by byte, while widths 1, 2 and 4 go through one value of 2, 4
    // or 8 digits.
    if (width == 3) { // a short last row of three: the bytes one by one, as objdump writes them
        text = u".byte   ";
        for (int i = 0; i < width; ++i) {
            text += i == 0 ? u"0x" : u", 0x";
            AppendHex(text, bytes[std::size_t(i)], 2);
        }
        return text;
    }
    AppendHex(text, ValueAt(bytes, 0, width), 2 * width);
    return text;
}

std::u16string ExpandTabs(std::u16string_view text) {
    std::u16string out;
    for (const char16_t c : text) {
        // Tab stops count from the start of the output, and line ends are dropped so the row stays
        // on one line.
        if (c == u'\t')
            out.append(4 - out.size() % 4, u' ');
        else if (c != u'\r' && c != u'\n')
            out += c;
    }
    return out;
}

std::vector<KWDisasmRow> RowsOf(const KWAsmUnit& unit, const std::string* function, const std::u16string* lineText) {
    std::vector<KWDisasmRow> rows;
    // The L row and the S row are numbered from 0 in that order, so an S row is sub 1 when an L
    // row comes before it; the A row is always -1.
    int sub = 0;
    if (function != nullptr)
        rows.push_back({u'L', unit.address, sub++, u"|" + Utf8ToUtf16(*function) + u":"});
    if (lineText != nullptr)
        rows.push_back({u'S', unit.address, sub++, u"|" + Utf8ToUtf16(std::to_string(unit.line)) + u": " + ExpandTabs(*lineText)});
    rows.push_back({u'A', unit.address, -1, u"|" + HexWord(unit.address) + u"|" + CodeBytes(unit.bytes) + u"|" + unit.instruction});
    return rows;
}

// An exact type and sub match wins; a negative sub takes the first row of the type; otherwise the
// first row of the type, and row 0 when the type is absent.
std::size_t NamedRow(const std::vector<KWDisasmRow>& rows, char16_t type, int sub) {
    std::optional<std::size_t> ofType;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].type != type)
            continue;
        if (sub < 0 || rows[i].sub == sub)
            return i;
        if (!ofType)
            ofType = i;
    }
    return ofType.value_or(0);
}

} // namespace kwtarget
