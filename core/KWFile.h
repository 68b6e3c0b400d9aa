// Whole files, read and replaced: the one place where the product reads a file at once or writes one
// anew. Paths are UTF-8.
//
// A replacement is atomic: the content goes to a new temporary file beside the target, is flushed to
// disk and renamed over the target, and the folder is flushed too, so a failed or interrupted save
// leaves the old file as it was. The new file keeps the old one's permission bits; a target that is a
// symbolic link has the file it points to replaced, and the link stays.
#pragma once

#include "KWCoreExport.h"

#include <string>
#include <string_view>

// The whole content of a regular file; false (content empty) when it cannot be read or is no regular
// file. A FIFO or a device is refused without waiting for a writer.
KWCORE_API bool ReadWholeFile(const std::string& path, std::string& content);
// Writes content as the whole new file at path (see above); false when any step fails.
KWCORE_API bool ReplaceFile(const std::string& path, std::string_view content);
