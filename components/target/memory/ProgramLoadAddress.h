// Where a program lies in the target's memory: the lowest address a 32-bit little-endian ELF file
// loads bytes to (the physical address of its loadable segments that hold bytes), read from the file
// itself, so that it is known whatever GDB reported of the download.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The little-endian word and half-word at offset at of an ELF image (the caller checks the bounds).
uint32_t ElfWord(std::string_view image, std::size_t at);
uint32_t ElfHalf(std::string_view image, std::size_t at);

// From the file's bytes; nothing for anything but such an ELF file with a segment to load.
std::optional<uint32_t> LowestLoadAddressIn(std::string_view image);
// From the file at path.
std::optional<uint32_t> LowestLoadAddress(const std::string& path);
