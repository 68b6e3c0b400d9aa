// Reading script files: UTF-8 (with or without a byte-order mark) or UTF-16LE with a byte-order mark.
#pragma once

#include <cstddef>
#include <string>

namespace kwscript {

// The largest script file read: 16 MiB.
inline constexpr std::size_t kMaxScriptFileBytes = std::size_t(16) << 20;

// False when the file cannot be read, is no regular file or is larger than the limit.
bool ReadScriptFile(const std::string& path, std::u16string& text);

} // namespace kwscript
