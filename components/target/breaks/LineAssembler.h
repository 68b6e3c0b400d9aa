// The line assembler of "A <addr>,<instruction>": one Thumb-2 instruction assembled for the Cortex-M3
// by arm-none-eabi-as (".syntax unified"), linked at its address by arm-none-eabi-ld against the
// debugged program's symbols ("-R <program>"), so that "bl main" reaches the program's main, and cut
// out of the linked file by arm-none-eabi-objcopy. The tools run one after the other in a process
// group of their own, in a folder made for the one instruction inside the user's private runtime
// folder and removed after; the studio's loop keeps running while they work, and Esc ends them.
#pragma once

#include "components/target/memory/TargetMemory.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kwtarget {

// The bytes of instruction at address (program: the ELF whose symbols it may name, empty for none);
// nothing with the translated reason in error: the assembler's or the linker's first error, its
// temporary file's name taken away.
std::optional<KWBytes> AssembleAt(uint32_t address, std::u16string_view instruction,
                                  const std::string& program, std::u16string& error);

// The message of a tool's output that says what failed: its first error line, without the file names
// before it.
std::u16string ToolErrorOf(std::string_view output);

} // namespace kwtarget
