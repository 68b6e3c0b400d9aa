// The user's numbered lists under \DB_Customize (the plug-ins, the external tools): each entry is a
// sub-key named by a decimal number; numbers need not be dense, and an entry's "position" is its place
// in key order. The lists keep their files as full paths. Their commands answer -1 (kKWUnknown) for
// every failure (no such entry, a file not accepted, a library not found): callers test for -1.
#pragma once

#include "core/KWStr.h"

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

class CKWCustomizeList {
public:
    explicit CKWCustomizeList(const char16_t* name) : m_name(name) {}

    // The list's key; 0 when it does not exist (and create is false) or there is no database.
    int32_t Key(bool create = false) const;
    std::vector<int32_t> Entries() const;
    // The entry numbered number ("3", "03"); 0 when there is none or number is not a number.
    int32_t Find(const char16_t* number) const;
    // A new entry numbered one above the largest number (0 in an empty list).
    int32_t AddEntry() const;
    // The position of the first entry whose "File" is the same file as file.
    std::optional<int32_t> PositionOfFile(std::u16string_view file) const;

private:
    const char16_t* m_name;
};

// A file the lists accept: a path from the root ("/...") naming an existing regular file (links
// followed). A backslash is an ordinary character of a Linux name, never a separator or a root.
bool IsAcceptableFile(std::u16string_view path);
// Whether two paths name the same file: the same file on disk when both exist (links, "..", doubled
// slashes), else the same lexically normal path. Case counts, as in every Linux name.
bool IsSameFile(std::u16string_view a, std::u16string_view b);
