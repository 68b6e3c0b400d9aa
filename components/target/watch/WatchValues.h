// The watch and local windows' items as their keys hold them, and the values a fetch writes back into
// a key: the value as GDB gives it (Data), the Value and Symbol columns' texts by the window's view
// options, the type, the address and size when fixed, the number of children, whether it may be
// edited, and whether it was read while the program ran.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kwtarget {

enum class KWWatchWindow { Watch, Local };

// KWSETWATCHWINMODE / KWSETLOCALWINMODE.
struct KWViewOptions {
    bool chars = true;
    bool address = false;
    bool type = false;
    bool hexIndex = false;
    std::u16string radix = u"MIX"; // "MIX", "DEC" or "HEX"
};
// Applies one option ("/CHARON", "/RADIXHEX", ... any case); false for a word that is none.
bool ApplyViewOption(KWViewOptions& options, std::u16string_view option);

// A top item of either window.
struct KWWatchItem {
    std::u16string name; // NodeName: the expression as typed, or a memory item's address
    std::u16string kind; // Type: "SYMBOL", "BYTE", "WORD", "DWORD", "ASCII", "FLOAT"
    std::u16string radix;
    std::u16string func;
    std::u16string file;
    int count = 1; // Memcount
    bool checked = false;
};
KWWatchItem ReadWatchItem(int32_t key);
bool IsMemoryItem(const KWWatchItem& item);
// The expression (UTF-8) the item's object is made of: a symbol in its function's or file's scope
// ("depth::local", "'main.c'::file_static"), or a memory item as a value of its kind
// ("*(unsigned short*)0x20000000") or an array of them ("*(unsigned short(*)[4])0x20000000").
std::string ObjectExpression(const KWWatchItem& item);

// What GDB told of a node at the last stop.
struct KWNodeValue {
    std::string value; // in the node's GDB format
    std::string type;
    int64_t childCount = 0;
    bool readable = true; // false: GDB's error, a scope off the stack, memory it could not read
};
bool IsAggregate(const KWNodeValue& value);

// The texts of the columns and of Data.
struct KWNodeTexts {
    std::u16string data;
    std::u16string viewValue;
    std::u16string viewSymbol;
    bool editable = false;
};
KWNodeTexts NodeTexts(std::u16string_view name, const KWNodeValue& value, bool unsignedDecimal, const KWViewOptions& options,
                      std::optional<uint64_t> address);

// Everything a fetch writes into a node's key. live: "true" read while running, "false" the last
// stop's value while running, empty when stopped.
struct KWNodeRecord {
    std::u16string name;
    KWNodeValue value;
    bool unsignedDecimal = false;
    std::optional<uint64_t> address;
    int size = 0;
};
void WriteNodeValues(int32_t key, KWWatchWindow window, const KWNodeRecord& node, const KWViewOptions& options,
                     std::u16string_view live);
// Only Live changes: the key keeps the last stop's values (a node that has none shows "???").
void MarkNotLive(int32_t key);

} // namespace kwtarget
