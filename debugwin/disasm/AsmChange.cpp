#include "AsmChange.h"

#include "core/KWText.h"
#include "core/KWTokenList.h"
#include "debugwin/MemMessages.h"
#include "debugwin/MemValueText.h"
#include "services/KWHostSock.h"
#include "services/KWStrDic.h"

#include <optional>
#include <string>

namespace {

constexpr std::size_t kMaxInstruction = 128; // the longest instruction text the dialog offers
constexpr std::size_t kTabWidth = 8;         // the instruction column's tab stops

// The options that ask the debugger for one instruction as the dialog edits it: its code bytes, no
// symbol looked up for the address and none written after the operands.
constexpr char16_t kReadOptions[] = u",/CODE,/NOSYMSEARCH,/NOSYMBOL";

std::u16string ExpandTabs(std::u16string_view text) {
    std::u16string expanded;
    for (const char16_t c : text) {
        if (c != u'\t') {
            expanded += c;
            continue;
        }
        expanded.append(kTabWidth - expanded.size() % kTabWidth, u' ');
    }
    return expanded;
}

// "2A20" as "2A,20"; nothing when the field is not whole bytes of hexadecimal.
std::optional<std::u16string> BytePairs(std::u16string_view bytes) {
    if (bytes.empty() || bytes.size() % 2 != 0)
        return std::nullopt;
    std::u16string pairs;
    for (std::size_t i = 0; i < bytes.size(); i += 2) {
        if (DigitValue(bytes[i]) >= 16 || DigitValue(bytes[i + 1]) >= 16)
            return std::nullopt;
        if (!pairs.empty())
            pairs += u',';
        pairs.append(bytes.substr(i, 2));
    }
    return pairs;
}

// KWDISASMSTR <addr %08X><options>: its answer, none when the debugger refuses.
std::optional<CKWStr> DisasmString(uint32_t address, const char16_t* options) {
    CKWStr line = kwmemtext::Address(address);
    line += options;
    CKWStr answer;
    if (SendAsHost(u"KWDISASMSTR", line.c_str(), &answer) < 0)
        return std::nullopt;
    return answer;
}

} // namespace

CAsmChange::CAsmChange(Kind kind, uint32_t address) : m_kind(kind), m_address(address) {}

// The answer is "<addr>,<code bytes> <instruction>": the address is cut off at the first comma; the
// code field runs to the next blank and the instruction is what follows the blanks after it.
bool CAsmChange::Read() {
    m_offered.Clear();
    const std::optional<CKWStr> answer = DisasmString(m_address, kReadOptions);
    if (!answer)
        return false;
    const std::u16string_view text = answer->View();
    const std::size_t comma = text.find(u',');
    if (comma == std::u16string_view::npos)
        return false;
    std::u16string_view rest = TrimBlanks(text.substr(comma + 1));
    std::size_t blank = 0;
    while (blank < rest.size() && !IsBlank(rest[blank]))
        ++blank;
    if (m_kind == Kind::Code) {
        const std::optional<std::u16string> pairs = BytePairs(rest.substr(0, blank));
        if (!pairs)
            return false;
        m_offered = CKWStr(*pairs);
        return true;
    }
    std::u16string instruction = ExpandTabs(TrimBlanks(rest.substr(blank)));
    if (instruction.empty())
        return false;
    if (instruction.size() > kMaxInstruction)
        instruction.resize(kMaxInstruction);
    m_offered = CKWStr(std::move(instruction));
    return true;
}

CKWStr CAsmChange::Caption() const {
    return CKWStrDic::Instance().Translate(m_kind == Kind::Code ? u"Code_change" : u"Assembly_change");
}

CKWStr CAsmChange::Label() const {
    CKWStr label = CKWStrDic::Instance().Translate(u"Address");
    label += u":0x";
    label += kwmemtext::Address(m_address).View();
    return label;
}

bool CAsmChange::Confirm(const CKWStr& text) {
    const std::u16string_view typed = TrimBlanks(text.View());
    const std::u16string_view offered = TrimBlanks(m_offered.View());
    const bool edited = m_kind == Kind::Code ? !SameTextNoCase(typed, offered) : typed != offered;
    if (edited) {
        CKWStr line(u"0x");
        line += kwmemtext::Address(m_address).View();
        line += u",";
        line += typed;
        if (SendAsHost(m_kind == Kind::Code ? u"E" : u"A", line.c_str()) < 0) {
            kwmemmsg::ShowNamed(nullptr, u"Data_is_invalid", kwmemmsg::Kind::Error); // under the product's name
            return false; // the instruction is kept for another try
        }
        ++m_writes;
    }
    const bool moved = MoveToNext();
    if (onMoved)
        onMoved(m_address, edited);
    return moved;
}

// The instruction after the current one (field 1 of the /Next answer). When there is none, or it
// cannot be read, the dialog stays where it is and shows what is there now.
bool CAsmChange::MoveToNext() {
    const std::optional<CKWStr> answer = DisasmString(m_address, u",/Next,/CODE,/NOSYMSEARCH,/NOSYMBOL");
    std::optional<uint32_t> next;
    if (answer) {
        const CKWTokenList fields(answer->c_str(), u',', true, true, false);
        if (fields.Count() > 1)
            next = kwmemtext::ParseAddress(fields.GetToken(1));
    }
    const uint32_t here = m_address;
    if (next && *next != here) {
        m_address = *next;
        if (Read())
            return true;
        m_address = here;
    }
    Read();
    return false;
}
