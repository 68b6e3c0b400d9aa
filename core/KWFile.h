// Whole files, read and replaced: the one place where the product reads a file at once or writes one
// anew. Paths are UTF-8.
//
// A replacement is atomic: the content goes to a new temporary file beside the target, is flushed to
// disk and renamed over the target, and the folder is flushed too, so a failed or interrupted save
// leaves the old file as it was. The temporary file has a fresh unpredictable name and is created
// exclusively, so nothing planted beside the target is followed or written. The new file keeps the old
// one's permission bits; a target that is a symbolic link has the file it points to replaced, and the
// link stays, unless the link belongs to another user than this one or root.
#pragma once

#include "KWCoreExport.h"

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

// The largest file read whole unless a reader sets a lower limit: 1 GiB. Readers of small files (settings,
// scripts) set their own, so a wrong file name cannot make the studio take all memory.
inline constexpr std::size_t kKWMaxWholeFileBytes = std::size_t(1) << 30;

enum class KWReadFailure { None, CannotOpen, NotARegularFile, TooLarge, ReadError };

// The whole content of a regular file of at most maxBytes; false (content empty) when it cannot be read,
// is no regular file or is larger. A FIFO or a device is refused without waiting for a writer. failure,
// when given, says why.
KWCORE_API bool ReadWholeFile(const std::string& path, std::string& content,
                              std::size_t maxBytes = kKWMaxWholeFileBytes, KWReadFailure* failure = nullptr);
// Why ReadWholeFile would refuse path, without reading it: None when it would not.
KWCORE_API KWReadFailure WholeFileFailure(const std::string& path, std::size_t maxBytes = kKWMaxWholeFileBytes);
// "no such file or no permission", "not a regular file", "larger than 1024 MiB", ... for messages.
KWCORE_API std::string DescribeReadFailure(KWReadFailure failure, std::size_t maxBytes = kKWMaxWholeFileBytes);
// Writes content as the whole new file at path (see above); false when any step fails.
KWCORE_API bool ReplaceFile(const std::string& path, std::string_view content);
// The same for content made piece by piece, so that a large file needs no buffer of its size: produce
// hands each piece in order to write (which answers false once writing failed) and answers whether it
// made the whole content. The file is replaced only when it did and every piece was written.
using KWFileWriter = std::function<bool(std::string_view piece)>;
KWCORE_API bool ReplaceFileWith(const std::string& path, const std::function<bool(const KWFileWriter& write)>& produce);

// Writes content as a new file at path, never replacing one that is there: a temporary file beside it,
// flushed to disk and linked into place (renamed without replacing where links are not possible). False
// (nothing left under either name) when path exists or a step fails.
KWCORE_API bool WriteNewFile(const std::string& path, std::string_view content);

// Where a recovery copy of the file base goes when nobody can be asked to save it: "<base>.recovered",
// then "<base>.recovered-2" up to "-9", the first name nothing bears (a link leading nowhere included);
// empty when all are taken. The failure handler names its copies so too, with its own signal-safe code.
KWCORE_API std::string FreeRecoveryName(const std::string& base);

// Moves the file at from to to, never replacing what stands at to: a rename within a file system, else a
// copy beside the target that is linked into place before the source goes. False (nothing moved,
// nothing replaced) when to exists or a step fails.
KWCORE_API bool MoveFileNoReplace(const std::string& from, const std::string& to);
