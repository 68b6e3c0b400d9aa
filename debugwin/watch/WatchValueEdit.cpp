/*
 * Builds the debugger command that writes a typed value into a watch item, or the refusal that
 * names why it cannot. ValueEdit refuses aggregates and uneditable items and sends symbols to
 * SymbolEdit as a KWINSPECT assignment. Memory units go to MemoryEdit, which picks the change
 * command by kind and turns the typed text into hexadecimal that fits the unit. NamePath builds
 * the C expression a symbol edit assigns to. ElementAddress steps from an item's address by the
 * unit size.
 */
#include "WatchValueEdit.h"

#include "core/KWText.h"
#include "debugwin/MemValueText.h"

namespace kwwatchedit {

namespace {

bool IsNameCharacter(char16_t c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_' ||
           c == u'.' || c == u'[' || c == u']' || c == u':' || c == u'\'' || c == u'>';
}

// The expression as an operand of a postfix or prefix operator: in parentheses unless it is a plain
// chain of names, members and subscripts ("p->a" counts: its '-' is only ever part of "->").
CKWStr Operand(const CKWStr& expression) {
    const std::u16string_view text = expression.View();
    // An empty expression is never plain, so it comes back as "()".
    bool plain = !text.empty();
    for (std::size_t i = 0; i < text.size() && plain; ++i)
        plain = IsNameCharacter(text[i]) || (text[i] == u'-' && i + 1 < text.size() && text[i + 1] == u'>');
    if (plain)
        return expression;
    CKWStr wrapped(u"(");
    wrapped += text;
    wrapped += u")";
    return wrapped;
}

bool IsPointer(const CKWStr& valType) {
    const std::u16string_view type = TrimBlanks(valType.View());
    // "char *" ends in '*' after trimming and counts as a pointer; "int" does not.
    return !type.empty() && type.back() == u'*';
}

int UnitBytes(std::u16string_view kind) {
    if (SameTextNoCase(kind, u"BYTE") || SameTextNoCase(kind, u"ASCII"))
        return 1;
    if (SameTextNoCase(kind, u"WORD"))
        return 2;
    // Every other kind, DWORD and FLOAT included, counts as 4 bytes.
    return 4;
}

const char16_t* ChangeCommand(std::u16string_view kind) {
    if (SameTextNoCase(kind, u"BYTE"))
        return u"EB";
    if (SameTextNoCase(kind, u"WORD"))
        return u"EW";
    if (SameTextNoCase(kind, u"FLOAT"))
        return u"ES";
    if (SameTextNoCase(kind, u"ASCII"))
        return u"EA";
    return u"ED";
}

// A number for a unit of bytes, as "0x..."; a negative one as the unit's two's complement. None when
// the unit cannot hold it.
std::optional<CKWStr> UnitHex(int64_t value, int bytes) {
    const int bits = bytes * 8;
    // For 1 byte, -128 to 255 are accepted. -1 is masked to 0xff, while 256 and -129 are refused.
    // The shifts stay below 64 bits because units are at most 4 bytes.
    if (value < -(int64_t(1) << (bits - 1)) || value > int64_t((uint64_t(1) << bits) - 1))
        return std::nullopt;
    const uint64_t mask = (uint64_t(1) << bits) - 1;
    return CKWStr(u"0x" + kwmemtext::Hex(uint64_t(value) & mask));
}

// KWCalc answers as wide as the C type (a negative decimal as a full int): a sign extension past the
// unit is taken off, so that -1 fits a byte.
std::optional<CKWStr> FromCalculator(const CKWStr& answer, int bytes) {
    const std::optional<int64_t> value = kwmemtext::ParseTyped(answer.View(), 16);
    if (!value)
        return std::nullopt;
    const int bits = bytes * 8;
    const uint64_t mask = (uint64_t(1) << bits) - 1;
    const uint64_t high = uint64_t(*value) & ~mask;
    // The trimmed answer's length, read as hexadecimal digits, gives the width KWCalc answered in.
    const std::size_t digits = TrimBlanks(answer.View()).size();
    const uint64_t answerMask = digits >= 16 ? UINT64_MAX : (uint64_t(1) << (digits * 4)) - 1;
    // For a 1-byte unit, "FFFFFFFF" has all 24 bits above the unit set and bit 7 set, so it
    // becomes 0xff. "100" has high 0x100 but answerMask & ~mask is 0xF00, so it goes out whole and
    // too wide.
    const bool signExtended =
        high == (answerMask & ~mask) && (uint64_t(*value) & (uint64_t(1) << (bits - 1))) != 0;
    if (high != 0 && !signExtended)
        return CKWStr(u"0x" + kwmemtext::Hex(uint64_t(*value))); // too wide: the debugger says so
    return CKWStr(u"0x" + kwmemtext::Hex(uint64_t(*value) & mask));
}

KWValueEdit Refuse(const char16_t* why, CKWStr subject = {}) {
    KWValueEdit edit;
    edit.refusal = why;
    edit.subject = std::move(subject);
    return edit;
}

KWValueEdit Command(const char16_t* command, CKWStr arguments) {
    KWValueEdit edit;
    edit.command = command;
    edit.arguments = std::move(arguments);
    return edit;
}

KWValueEdit SymbolEdit(const KWEditedItem& item, std::u16string_view typed) {
    // For the expression "p->a", typed "5" and function "main", the arguments read
    // "(p->a)=5,main,/Set". With only a file, ",/F" and the file name come instead.
    CKWStr arguments(u"(");
    arguments += item.expression.View();
    arguments += u")=";
    arguments += typed;
    if (!item.function.IsEmpty()) {
        arguments += u",";
        arguments += item.function.View();
    } else if (!item.file.IsEmpty()) {
        arguments += u",/F";
        arguments += item.file.View();
    }
    arguments += u",/Set";
    return Command(u"KWINSPECT", std::move(arguments));
}

KWValueEdit MemoryEdit(const KWEditedItem& item, std::u16string_view typed, const KWDecimalToHex& decimal) {
    if (TrimBlanks(item.address.View()).empty()) // the command would change whatever its default names
        return Refuse(u"Watch_Not_Editable", item.expression);
    const char16_t* command = ChangeCommand(item.kind.View());
    CKWStr arguments = item.address;
    arguments += u",";
    if (SameTextNoCase(item.kind.View(), u"ASCII")) {
        // ASCII text is quoted as typed, without trimming, so its leading and trailing blanks are
        // written too.
        arguments += kwmemtext::QuotedText(typed).View();
        return Command(command, std::move(arguments));
    }
    const std::u16string_view text = TrimBlanks(typed);
    if (SameTextNoCase(item.kind.View(), u"FLOAT")) {
        // FLOAT text goes out unconverted, only trimmed.
        arguments += text;
        return Command(command, std::move(arguments));
    }
    const int bytes = UnitBytes(item.kind.View());
    std::optional<CKWStr> value;
    const std::u16string_view radix = item.radix.View();
    if (SameTextNoCase(radix, u"DEC") || SameTextNoCase(radix, u"UDEC")) {
        // With no converter, or when it refuses, value stays empty and is refused as
        // Input_Value_Error below.
        if (const std::optional<CKWStr> answer = decimal ? decimal(text) : std::nullopt)
            value = FromCalculator(*answer, bytes);
    } else if (SameTextNoCase(radix, u"OCT") || SameTextNoCase(radix, u"BIN")) {
        // Only the radix's digits: "18" is no octal number, and taking it as written would store 0x18.
        if (const std::optional<int64_t> number =
                kwmemtext::ParseTyped(text, SameTextNoCase(radix, u"OCT") ? 8 : 2))
            value = UnitHex(*number, bytes);
    } else {
        value = CKWStr(text); // hexadecimal goes as typed
    }
    // A blank hexadecimal entry gives an empty value and is refused here too.
    if (!value || value->IsEmpty())
        return Refuse(u"Input_Value_Error");
    arguments += value->View();
    return Command(command, std::move(arguments));
}

} // namespace

CKWStr NamePath(const std::vector<KWNameStep>& steps) {
    CKWStr path;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const std::u16string_view name = steps[i].name.View();
        if (i == 0) {
            // The first step is the top item's expression and is taken as it is.
            path = steps[i].name;
        } else if (name.starts_with(u'[')) {
            // Steps "p", "*" and "[0]" give "*p", then "(*p)[0]".
            path = Operand(path) + name;
        } else if (name.starts_with(u'*')) {
            path = CKWStr(u"*") + Operand(path).View();
        } else {
            // The separator follows the previous step's type: a step "x" after {"s", "struct S *"}
            // gives "s->x".
            path = Operand(path) + (IsPointer(steps[i - 1].valType) ? u"->" : u".");
            path += name;
        }
    }
    return path;
}

KWValueEdit ValueEdit(const KWEditedItem& item, std::u16string_view typed, const KWDecimalToHex& decimal) {
    if (item.aggregate || !item.editable)
        return Refuse(u"Watch_Not_Editable", item.expression.IsEmpty() ? item.address : item.expression);
    // An item with no kind is edited as a symbol.
    if (SameTextNoCase(item.kind.View(), u"SYMBOL") || item.kind.IsEmpty())
        return SymbolEdit(item, typed);
    return MemoryEdit(item, typed, decimal);
}

CKWStr ElementAddress(std::u16string_view itemAddress, std::u16string_view kind, int64_t index) {
    const std::u16string_view text = TrimBlanks(itemAddress);
    // The prefix decides the base: "0x1000" is read as hexadecimal, while "4096" is read as
    // decimal.
    const bool hex = text.starts_with(u"0x") || text.starts_with(u"0X");
    const std::optional<int64_t> address = kwmemtext::ParseTyped(text, hex ? 16 : 10);
    // A negative index or address gives the empty string, just as an unreadable one does.
    if (!address || *address < 0 || index < 0)
        return {};
    // For "0x1000", WORD and index 3, the element lies 6 bytes further, at 0x1006.
    const uint64_t unit = uint64_t(*address) + uint64_t(index) * uint64_t(UnitBytes(kind));
    return CKWStr(u"0x" + kwmemtext::Hex(unit, 8));
}

} // namespace kwwatchedit
