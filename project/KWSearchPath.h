// A project's search path: the folders of the project value "SPath" (joined by tabs, in search order),
// kept parsed in the project record, with the edits of the search path commands and the walk that finds
// a file along it.
//
// An edit either changes nothing and names its refusal (a dictionary name), or stores the whole new list
// at once: a refused edit never leaves half of its folders behind. Folders are compared as paths (case
// counts), so "/a/lib" and "/a/lib/" are the same entry.
#pragma once

#include "KWProjectManager.h"

#include "core/KWStr.h"

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

// Reads "SPath" of the project key into the record.
void LoadSearchPath(CKWProjectRecord& record);

struct KWSearchPathEdit {
    const char16_t* refusal = nullptr; // dictionary name of the reason; null when the edit was made
    CKWStr subject;                    // what the reason is about (a folder), may be empty
    bool changed = false;              // the list differs from before (and was stored)
};

class CKWSearchPath {
public:
    explicit CKWSearchPath(CKWProjectRecord& record) : m_record(record) {}

    // An entry number as written: decimal digits (a leading "0" does not make them octal), or "0x" and
    // hexadecimal digits; nothing for any other text.
    static std::optional<int32_t> EntryNumber(std::u16string_view text);

    std::vector<CKWStr> Folders() const;
    // Appends folders in order; none is added when one is refused or already listed.
    KWSearchPathEdit Add(const std::vector<CKWStr>& folders);
    // As Add, each folder first made absolute against the project folder (macros expanded) and given a
    // trailing separator; refused when one is no existing folder.
    KWSearchPathEdit AddExisting(const std::vector<CKWStr>& folders);
    KWSearchPathEdit Reset();
    // Removes the first entry that is folder.
    KWSearchPathEdit Delete(std::u16string_view folder);
    // Entry n (2..count) changes place with entry n-1.
    KWSearchPathEdit Up(int32_t n);
    // Entry n (1..count-1) changes place with entry n+1.
    KWSearchPathEdit Down(int32_t n);
    // Entry n (1..count) becomes folder.
    KWSearchPathEdit Change(int32_t n, const CKWStr& folder);
    // Removes the entries of the numbers (1..count, as numbered before); nothing when one is outside.
    KWSearchPathEdit Remove(const std::vector<int32_t>& numbers);

    // The first folder (made absolute against the project folder) that holds name as a regular file:
    // that file's full name. An absolute name is looked for by its last part.
    std::optional<CKWStr> FindFile(std::u16string_view name) const;

private:
    // Stores folders as the new list when it differs from the old one.
    KWSearchPathEdit Store(std::vector<CKWStr> folders);

    CKWProjectRecord& m_record;
};
