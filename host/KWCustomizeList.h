// The user's numbered lists under \DB_Customize (the plug-ins, the external tools): each entry is a
// sub-key named by a decimal number; numbers need not be dense, and an entry's "position" is its place
// in key order. The lists keep their files as full paths.
#pragma once

#include "core/KWStr.h"

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

// What the list commands answer for every failure (no such entry, a file not accepted, a library not
// found): their callers test for -1.
inline constexpr int32_t kKWListFailed = -1;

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

// A file the lists accept: an absolute path naming an existing regular file (links followed).
bool IsAcceptableFile(std::u16string_view path);
// "On" as the lists write it: "1" or "0" as text, or the integer 1 or 0.
bool IsEntryOn(const CKWStr& on);
