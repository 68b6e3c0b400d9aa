/*
 * Turns watch and local window items into the expressions GDB evaluates, and writes GDB's answers
 * back into each item's database key. ReadWatchItem builds an item from its kept record.
 * ObjectExpression gives either a scoped symbol or, for memory kinds, a cast of the address to a
 * pointer or array pointer of the kind's C type. NodeTexts derives the Data, Value and Symbol
 * texts from a node's value and the options ApplyViewOption set. WriteNodeValues stores them with
 * type, address, size and child count. MarkNotLive only changes Live, filling placeholders into a
 * key that never had a value.
 */
#include "components/target/watch/WatchValues.h"

#include "components/target/expressions/KWCalc.h"
#include "components/target/watch/ValueFormats.h"
#include "components/target/watch/WatchList.h"

#include "core/KWText.h"
#include "core/KWUnicode.h"
#include "services/KWDBAccess.h"

#include <cstdio>

namespace kwtarget {

namespace {

// A memory kind and the C type its memory is read as.
struct KWMemoryKind {
    const char16_t* kind;
    const char* type;
};
// Kinds are matched without regard to case; a kind not listed here, such as SYMBOL, makes a symbol
// item.
constexpr KWMemoryKind kMemoryKinds[] = {
    {u"BYTE", "unsigned char"}, {u"WORD", "unsigned short"}, {u"DWORD", "unsigned int"}, {u"FLOAT", "float"}, {u"ASCII", "char"}};

const KWMemoryKind* MemoryKindOf(std::u16string_view kind) {
    for (const KWMemoryKind& memory : kMemoryKinds)
        if (SameTextNoCase(kind, memory.kind))
            return &memory;
    return nullptr;
}

// A memory item's address as GDB reads it: the studio's expression evaluated (literals hexadecimal, as
// the memory commands take them), else the text as it is, for GDB to read.
std::string AddressText(std::u16string_view name) {
    // A readable answer is written back in hexadecimal; when Evaluate gives no value, the text is
    // wrapped in parentheses so GDB takes it as one operand under the cast.
    const kwcalc::KWCalcAnswer answer = kwcalc::Evaluate(name);
    if (answer.value) {
        // 24 characters hold "0x", 16 hex digits and the terminator.
        char text[24];
        std::snprintf(text, sizeof text, "0x%llx", static_cast<unsigned long long>(answer.value->value));
        return text;
    }
    return "(" + Utf16ToUtf8(name) + ")";
}

// An array element's name with its index in hexadecimal ("[9999]" -> "[0x270f]").
std::u16string HexIndexed(std::u16string_view name) {
    // Fewer than 3 characters cannot hold a bracket pair and a digit. A name that is not
    // bracketed, or whose inside NumberIn does not read as decimal, is returned unchanged.
    if (name.size() < 3 || name.front() != u'[' || name.back() != u']')
        return std::u16string(name);
    const std::optional<uint64_t> index = NumberIn(Utf16ToUtf8(name.substr(1, name.size() - 2)), "decimal");
    if (!index)
        return std::u16string(name);
    char text[24];
    std::snprintf(text, sizeof text, "[0x%llx]", static_cast<unsigned long long>(*index));
    return Utf8ToUtf16(text);
}

// A character's value with or without its character beside it, as the Character option says.
std::string WithCharacter(const std::string& value, const std::string& type, bool shown) {
    const KWScalarKind kind = ScalarKindOf(type);
    if (kind != KWScalarKind::Char && kind != KWScalarKind::UnsignedChar)
        return value;
    // The character part starts at the space before the quote, as in 65 'A'.
    const std::size_t quote = value.find(" '");
    if (!shown)
        return quote == std::string::npos ? value : value.substr(0, quote);
    if (quote != std::string::npos)
        return value;
    // When shown but absent, the number is read again and the part of ScalarText's natural text
    // from its first space is appended.
    const std::optional<uint64_t> raw = NumberIn(value, value.starts_with("0x") ? "hexadecimal" : "decimal");
    if (!raw)
        return value;
    const std::string natural = ScalarText(*raw, 1, kind, "natural");
    return value + natural.substr(natural.find(' '));
}

} // namespace

bool ApplyViewOption(KWViewOptions& options, std::u16string_view option) {
    // Each switch names the option field it sets and the value it sets it to; the pointer to
    // member lets one loop serve all eight.
    const struct {
        const char16_t* word;
        bool KWViewOptions::*flag;
        bool on;
    } kSwitches[] = {{u"/CHARON", &KWViewOptions::chars, true},      {u"/CHAROFF", &KWViewOptions::chars, false},
                     {u"/ADRON", &KWViewOptions::address, true},     {u"/ADROFF", &KWViewOptions::address, false},
                     {u"/TYPEON", &KWViewOptions::type, true},       {u"/TYPEOFF", &KWViewOptions::type, false},
                     {u"/HEXINDEXON", &KWViewOptions::hexIndex, true}, {u"/HEXINDEXOFF", &KWViewOptions::hexIndex, false}};
    for (const auto& entry : kSwitches)
        if (SameTextNoCase(option, entry.word)) {
            options.*entry.flag = entry.on;
            return true;
        }
    // The accepted words are /RADIXMIX, /RADIXDEC and /RADIXHEX; the stored radix is always the
    // upper-case word, whatever case the option had.
    for (const char16_t* radix : {u"MIX", u"DEC", u"HEX"})
        if (SameTextNoCase(option, u"/RADIX" + std::u16string(radix))) {
            options.radix = radix;
            return true;
        }
    return false;
}

KWWatchItem ReadWatchItem(int32_t key) {
    const KWKeptItem kept = ReadItem(key);
    KWWatchItem item{kept.nodeName, kept.type, kept.radix, kept.func, kept.file};
    // The count comes from Memcount only when ItemCount accepts it and it reads as decimal;
    // otherwise it is 1.
    item.count = int(ItemCount(kept.memcount) ? NumberIn(Utf16ToUtf8(kept.memcount), "decimal").value_or(1) : 1);
    // Only the exact text "true" checks the item.
    item.checked = kept.check == u"true";
    return item;
}

bool IsMemoryItem(const KWWatchItem& item) { return MemoryKindOf(item.kind) != nullptr; }

std::string ObjectExpression(const KWWatchItem& item) {
    if (const KWMemoryKind* memory = MemoryKindOf(item.kind)) {
        const std::string address = AddressText(item.name);
        // A count of 1 or less reads a single value, never an empty array.
        if (item.count <= 1)
            return "*(" + std::string(memory->type) + "*)" + address;
        return "*(" + std::string(memory->type) + "(*)[" + std::to_string(item.count) + "])" + address;
    }
    const std::string name = Utf16ToUtf8(item.name);
    // A function scope wins over a file scope when both are set; the file name is quoted, as in
    // 'main.c'::x.
    if (!item.func.empty())
        return Utf16ToUtf8(item.func) + "::" + name;
    if (!item.file.empty())
        return "'" + Utf16ToUtf8(item.file) + "'::" + name;
    return name;
}

bool IsAggregate(const KWNodeValue& value) {
    // A readable value starting with a brace or a bracket counts as an aggregate; an unreadable
    // one never does.
    return value.readable && (value.value.starts_with('{') || value.value.starts_with('['));
}

KWNodeTexts NodeTexts(std::u16string_view name, const KWNodeValue& value, bool unsignedDecimal, const KWViewOptions& options,
                      std::optional<uint64_t> address) {
    KWNodeTexts texts;
    if (!value.readable || value.value.empty()) {
        texts.data = texts.viewValue = u"???";
    } else if (IsAggregate(value)) {
        texts.data = u"Struct";
        texts.viewValue = Utf8ToUtf16(value.value);
    } else {
        // Data holds the value, converted by UnsignedDecimal when the node asks for it; the Value
        // column adds or strips the character part of that same text.
        const std::string data = unsignedDecimal ? UnsignedDecimal(value.value) : value.value;
        texts.data = Utf8ToUtf16(data);
        texts.viewValue = Utf8ToUtf16(WithCharacter(data, value.type, options.chars));
        texts.editable = true;
    }
    texts.viewSymbol = options.hexIndex ? HexIndexed(name) : std::u16string(name);
    if (options.type && !value.type.empty())
        texts.viewSymbol += u" " + Utf8ToUtf16(value.type);
    if (options.address && address) {
        char text[24];
        // The address is padded to at least eight hex digits, so 0x1000 becomes " @0x00001000".
        std::snprintf(text, sizeof text, " @0x%08llx", static_cast<unsigned long long>(*address));
        texts.viewSymbol += Utf8ToUtf16(text);
    }
    return texts;
}

void WriteNodeValues(int32_t key, KWWatchWindow window, const KWNodeRecord& node, const KWViewOptions& options,
                     std::u16string_view live) {
    const CKWDBAccess& db = KWDatabase();
    const KWNodeTexts texts = NodeTexts(node.name, node.value, node.unsignedDecimal, options, node.address);
    const std::u16string type = Utf8ToUtf16(node.value.type);
    db.SetValue(key, u"Data", texts.data.c_str());
    db.SetValue(key, u"ViewDataValue", texts.viewValue.c_str());
    db.SetValue(key, u"ViewDataSymbol", texts.viewSymbol.c_str());
    db.SetValue(key, u"ValType", type.c_str());
    // TypeName is written only for the local window.
    if (window == KWWatchWindow::Local)
        db.SetValue(key, u"TypeName", type.c_str());
    // With no fixed address, Address is written as an empty string; a Size of 0 or less is written
    // empty too.
    char address[24] = "";
    if (node.address)
        std::snprintf(address, sizeof address, "0x%08llx", static_cast<unsigned long long>(*node.address));
    db.SetValue(key, u"Address", Utf8ToUtf16(address).c_str());
    db.SetValue(key, u"Size", node.size > 0 ? Utf8ToUtf16(std::to_string(node.size)).c_str() : u"");
    // An unreadable node reports 0 children, whatever childCount holds.
    db.SetValue(key, u"ChildCount", Utf8ToUtf16(std::to_string(node.value.readable ? node.value.childCount : 0)).c_str());
    db.SetValue(key, u"Editable", texts.editable ? u"true" : u"false");
    db.SetValue(key, u"Live", std::u16string(live).c_str());
}

void MarkNotLive(int32_t key) {
    const CKWDBAccess& db = KWDatabase();
    // An empty ViewDataValue means the key never got a value, so it gets placeholders with the
    // plain NodeName as its symbol; keys that have values keep them.
    if (db.GetStr(key, u"ViewDataValue").Text().empty()) {
        db.SetValue(key, u"Data", u"???");
        db.SetValue(key, u"ViewDataValue", u"???");
        db.SetValue(key, u"ViewDataSymbol", db.GetStr(key, u"NodeName").c_str());
        db.SetValue(key, u"ChildCount", u"0");
        db.SetValue(key, u"Editable", u"false");
    }
    db.SetValue(key, u"Live", u"false");
}

} // namespace kwtarget
