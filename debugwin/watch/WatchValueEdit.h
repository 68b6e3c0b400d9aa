// What a value typed into a watch or local window's Value cell becomes: the command line that changes
// it, or why it is refused. A symbol item changes through KWINSPECT with the C text as typed; a memory
// item through the change command of its unit (EB, EW, ED, ES, EA) with the text converted from the
// item's radix. Nothing here sends: the decimal conversion is handed in (KWCalc <text>,10 in the window).
#pragma once

#include "core/KWStr.h"

#include <functional>
#include <optional>
#include <string_view>
#include <vector>

namespace kwwatchedit {

// One step of a node's name path, from the top item down: the node's NodeName and its ValType.
struct KWNameStep {
    CKWStr name;
    CKWStr valType;
};

// The C expression of a node: the top item's expression, then per child "[i]" appended, "*" before a
// pointer's target, ".member" (or "->member" under a pointer) after.
CKWStr NamePath(const std::vector<KWNameStep>& steps);

// The edited node as the item keys describe it.
struct KWEditedItem {
    CKWStr kind;       // the top item's Type: "SYMBOL", "BYTE", "WORD", "DWORD", "ASCII", "FLOAT"
    CKWStr radix;      // "DEC", "UDEC", "OCT", "BIN" or "HEX": the item's, else the window's
    CKWStr expression; // a symbol's name path (NamePath)
    CKWStr function;   // a symbol's scope: its function, else its file, else neither
    CKWStr file;
    CKWStr address;         // a memory unit's address ("0x%08x")
    bool aggregate = false; // "Struct": a structure or array has no value of its own
    bool editable = true;   // what the last fetch said
};

// The command line to send, or the dictionary name of why not.
struct KWValueEdit {
    CKWStr command;
    CKWStr arguments;
    CKWStr refusal; // a dictionary name
    CKWStr subject; // what the refusal's text ends naming (the expression), empty when it names none

    bool Refused() const { return !refusal.IsEmpty(); }
};

// Decimal text to the debugger's hexadecimal (KWCalc <text>,10): its answer, none when it refuses.
using KWDecimalToHex = std::function<std::optional<CKWStr>(std::u16string_view decimal)>;

KWValueEdit ValueEdit(const KWEditedItem& item, std::u16string_view typed, const KWDecimalToHex& decimal);

// The address of element index of a memory item of kind at itemAddress (a number, "0x..." or decimal):
// units lie one after the other, BYTE and ASCII 1 byte, WORD 2, DWORD and FLOAT 4. Empty when the
// item's address is no number.
CKWStr ElementAddress(std::u16string_view itemAddress, std::u16string_view kind, int64_t index);

} // namespace kwwatchedit
