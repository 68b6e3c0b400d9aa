// Settings texts: the installation's start-up file and dictionary, and the user's settings and export
// files. They are UTF-16 little-endian with a byte-order mark and CR LF line ends (a group's per-user
// file has LF alone).
#pragma once

#include "KWCoreExport.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// The largest settings file read: 64 MiB.
inline constexpr std::size_t kKWMaxSettingsFileBytes = std::size_t(64) << 20;

// The file's text without its byte-order mark, line ends as written; nothing when it cannot be read, is
// no regular file or is larger than the limit.
KWCORE_API std::optional<std::u16string> ReadSettingsFile(const std::string& path);
enum class KWLineEnd { CrLf, Lf };

// Writes text with a byte-order mark, every line end (LF, CR LF or a lone CR) as lineEnd, replacing the
// file atomically.
KWCORE_API bool WriteSettingsFile(const std::string& path, std::u16string_view text, KWLineEnd lineEnd = KWLineEnd::CrLf);
