// The line assembler of "A <addr>,<instruction>": one Thumb-2 instruction assembled for the Cortex-M3
// by arm-none-eabi-as (".syntax unified"), linked at its address by arm-none-eabi-ld against the
// debugged program's symbols ("-R <program>", and a linker script naming every function of the
// program, static ones too, which "-R" leaves out), so that "bl main" reaches the program's main, and
// cut out of the linked file by arm-none-eabi-objcopy. Only an instruction is taken: directives could
// read files or write megabytes, labels could define what the program's names mean. The tools run one after the other in a process
// group of their own, in a folder made for the one instruction inside the user's private runtime
// folder and removed after; the studio's loop keeps running while they work, and Esc ends them.
#pragma once

#include "components/target/memory/TargetMemory.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kwtarget {

// The bytes of instruction at address (program: the ELF whose symbols it may name, empty for none):
// 2 or 4 of them, at an even address; nothing with the translated reason in error: the assembler's or
// the linker's first error, its temporary file's name taken away.
std::optional<KWBytes> AssembleAt(uint32_t address, std::u16string_view instruction,
                                  const std::string& program, std::u16string& error);

// Why text is not one instruction (a mnemonic, then its operands): a directive (".incbin"), a label
// ("name:"), a symbol's assignment ("x = 1"), more than one statement; nothing when it is one.
std::optional<std::u16string> NotAnInstruction(std::u16string_view text);

// A name the linker script may define ("delay_ms", "fn.part.0", "_ZN1a1bEv"); others are left out.
bool LinkableName(std::string_view name);

// text cut to a length an error message can show, "..." where it was cut.
std::u16string Echo(std::u16string_view text);

// The message of a tool's output that says what failed: its first error line, without the file names
// before it.
std::u16string ToolErrorOf(std::string_view output);

} // namespace kwtarget
