// The encoding records of a project (or of the application when no project is open): one per distinct
// file, found by its absolute name; every source-file entry naming the file shares it (the entry's
// "encoding" is its position). A record is made on first use and lives as long as its list.
#pragma once

#include "core/KWStr.h"

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

struct KWEncodingRecord {
    CKWStr path;    // absolute
    int32_t number = 0;
    bool bom = false;
    CKWStr lineEnd; // "CRLF", "CR", "LF" or empty
};

struct KWEncodingRecords {
    std::vector<KWEncodingRecord> records;
    std::unordered_map<std::u16string, int32_t> byPath;
};

// A source-file entry's stored choice: "Encode", "EncodeNum", "BOM" and "CRLF". Read: nothing when the
// entry names no encoding of the table.
std::optional<KWEncodingRecord> ReadEntryEncoding(int32_t entry, const CKWStr& path);
void WriteEntryEncoding(int32_t entry, const KWEncodingRecord& record);
