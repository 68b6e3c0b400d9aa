// File encodings: the application's default (fixed or detected), the files' encoding records and the
// reading of text files into text through the text cache. Records belong to the request's project (the
// current one for 0), or to the application when no project is open; the project manager's lock guards
// them and is never held while a file is read or decoded. Everything here may run on any thread.
#pragma once

#include "KWEncodingRecords.h"

#include "core/KWStr.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

// The default, as the values of \DB_APP hold it: "DefaultEncodeType" ("auto" or "fix"),
// "DefaultEncodeName", "DefaultEncodeNumber", "DefaultBOM" (1 or 0), "DefaultLF".
struct KWEncodingDefault {
    bool automatic = true;
    int32_t number = 65001;
    bool bom = false;
    CKWStr lineEnd; // "CRLF", "CR", "LF" or empty
};

struct KWFileText {
    std::shared_ptr<const std::u16string> text;
    int32_t number = 0; // the encoding it was read in
};

// Which parts of a record a change touched.
struct KWEncodingChange {
    bool encoding = false; // the number or the BOM flag
    bool lineEnd = false;
};

namespace kwfileencode {

KWEncodingDefault Default();
// Stored in \DB_APP and, to last beyond this run, in \DB_Customize\DefaultEncode.
void SetDefault(const KWEncodingDefault& value);
// "fix,UTF8,BOM,LF": the type, the name, ",BOM" when set, the line end when set.
CKWStr DescribeDefault(const KWEncodingDefault& value);
// Reads "<auto|fix>,<name or number>[,BOM][,<CRLF|CR|LF>]" (the words may carry a leading "/"); nothing
// when the type or the encoding is not known.
std::optional<KWEncodingDefault> ParseDefault(std::u16string_view text);
// Start-up: the default of \DB_Customize\DefaultEncode when it holds one, else the start-up file's
// text; either way stored in \DB_APP.
void ApplyStartupDefault(std::u16string_view startupText);

// The absolute form of a file name given to the project (relative to its folder, or with its path
// macros), or to the current folder when there is no project; nothing when it cannot be made.
std::optional<CKWStr> ResolveName(int32_t projectId, std::u16string_view name);

// The record of the file in the project's list, if it has one.
std::optional<KWEncodingRecord> Existing(int32_t projectId, const CKWStr& path);
// The record, made on first use: detected from the file's bytes (the default number as the hint) when
// the default is automatic, else the default number. Nothing when the file cannot be read.
std::optional<KWEncodingRecord> Obtain(int32_t projectId, const CKWStr& path);
// Sets the file's record (making it) and writes "Encode", "EncodeNum", "BOM" and "CRLF" into the
// project's entries that name the file; the cached text of the file is dropped.
KWEncodingChange Set(int32_t projectId, const KWEncodingRecord& values);

// The file as text, in the encoding of its record when it has one, else the detected one (no record is
// made); from the cache while the file is unchanged. Nothing when the file cannot be read.
std::optional<KWFileText> ReadText(int32_t projectId, const CKWStr& path);
// How many times a file was read from the disk for its text (the cache's misses).
int64_t FileReads();

// Offers "GetFileText" (KWGetFileTextProc): a file's text in the request's project, answering the
// encoding number used, or -10 with an empty text when the file cannot be read.
void RegisterCallbacks();

} // namespace kwfileencode
