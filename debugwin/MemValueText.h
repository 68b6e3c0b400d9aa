// The texts of memory values: addresses as the rows show them, KWMemRead's hexadecimal answer in the
// window's radix, and what the user types turned into the value argument of a change command.
#pragma once

#include "MemDisplayMode.h"

#include "core/KWStr.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kwmemtext {

// value in upper-case hexadecimal, at least digits digits.
std::u16string Hex(uint64_t value, int digits = 1);
// "%08X": how the rows write an address.
CKWStr Address(uint64_t address);
// "%08x": how the debugger's dialogs and KWMemRead take an address.
CKWStr LowerAddress(uint32_t address);
// An address as a row's Index or a dialog gives it: hexadecimal, "0x" optional; none when it is not
// one or lies past 32 bits.
std::optional<uint32_t> ParseAddress(std::u16string_view text);

// A whole number typed in base (16 takes an optional "0x"; a sign before the digits); none unless the
// text, blanks around it left out, is such a number that fits 64 bits.
std::optional<int64_t> ParseTyped(std::u16string_view text, int base);

// KWMemRead's answer (hexadecimal, the cell's bytes) in the radix the window shows; float and ASCII
// units show the answer as it is.
CKWStr ShownValue(std::u16string_view hexAnswer, const CMemDisplayMode& mode);

// text as the debugger's memory commands take a text argument (EA, KWSEARCHMEMORY): in quotes, each
// quote inside doubled.
CKWStr QuotedText(std::u16string_view text);

// The value argument of the change command for what was typed: a number that parses whole in the
// window's radix as "0x..." (a negative one as the cell's two's complement when it fits the cell);
// floats as typed; other text, and every ASCII text, quoted.
CKWStr ChangeArgument(std::u16string_view typed, const CMemDisplayMode& mode);

} // namespace kwmemtext
