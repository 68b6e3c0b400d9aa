// What the target's forms share: their arguments, numbers by KWCALC's rules, refusals and answers, and a
// write that tells the memory's viewers (KWNotifyChangeMem "0x<address>,<bytes>").
#pragma once

#include "components/target/memory/TargetMemory.h"

#include "core/KWStr.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class CTargetSock;

namespace kwforms {

// The comma-separated arguments by the command line's rules (CKWTokenList): quotes and brackets
// protect commas ("buf[1,2]", "','"), quotes are taken away and every word is trimmed. For expressions
// and options; a text or file name whose quoted blanks count, or that must be told from a number,
// goes through SplitArguments (memory/MemoryArguments.h).
std::vector<std::u16string> Arguments(const char16_t* text);
int32_t Refuse(CKWStr& result, std::u16string_view why);
int32_t Answer(CKWStr& result, std::u16string_view text);
// The argument at i, or nothing with the reason in result when it is missing.
const std::u16string* Argument(const std::vector<std::u16string>& words, std::size_t i, CKWStr& result);
// A whole number written in decimal, or in hexadecimal after "0x".
std::optional<uint64_t> WholeNumber(std::u16string_view text);
// An expression's value that fits width bytes (a negative number of its own type too: "-1" is 0xFF as
// a byte); nothing with the reason in result.
std::optional<uint64_t> ValueOf(std::u16string_view expression, int width, CKWStr& result);
// The first argument as a 32-bit address.
std::optional<uint64_t> AddressOf(const std::vector<std::u16string>& words, CKWStr& result);
// A byte count of 1, 2 or 4.
std::optional<int> WidthOf(const std::u16string* text, CKWStr& result);
// The LineInfo key of a window's rows, emptied: under the current project's view (\DB_View without a
// project), as the list window reads it, or with top directly under that key.
int32_t EmptiedLineInfo(std::u16string_view window);
int32_t EmptiedLineInfo(int32_t top, std::u16string_view window);
void NotifyChange(CTargetSock& target, uint64_t address, std::size_t bytes);
// Writes bytes at address on the stopped target and tells what changed, all of it or the part written
// before the write stopped; -10 with the reason.
int32_t Write(CTargetSock& target, uint64_t address, const kwtarget::KWBytes& bytes, CKWStr& result);

} // namespace kwforms
