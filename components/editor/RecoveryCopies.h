// Recovery copies of the open documents, written when the studio fails (the failure handler calls
// CEditSocket::ExceptionSaveAll). A failed process cannot vouch for what its buffers hold, so a modified
// document goes to a new file beside its own, "<file>.recovered" (then ".recovered-2" ... when taken),
// never over it. An untitled document, and one whose folder takes no copy, goes to the fallback folder
// as "<name>.<stamp>.recovered", the stamp being the failure's time and process, so that the copies of
// earlier failures never take its name. The copy holds the editing widget's UTF-8 text as it stands,
// with a byte order mark unless the document is UTF-8 without one, so that reading it back finds the
// encoding. A copy that could not be written whole is removed.
//
// This runs inside a signal handler: documents are found in a fixed table of atomic slots, names are
// prepared when a document takes them, and the copies are written with open and write alone.
#pragma once

#include <string>
#include <string_view>

class CEditDocument;

namespace kwrecovery {

// A document takes a slot while it exists. A table that is full leaves the document without a copy.
void Register(CEditDocument* document);
void Unregister(CEditDocument* document);

// What a document holds for its copy, kept current by the document.
struct KWRecoveryName {
    std::string base; // the file's path, or the untitled name, in the file system's encoding
    bool untitled = true;
};

// A document's text as the editing widget holds it: two pieces, one on each side of its editing gap.
struct KWHeldText {
    std::string_view before, after;
};

// Writes a copy of every modified document and tells written of each (the copy's path and context).
void WriteCopies(const char* fallbackFolder, const char* stamp, void (*written)(const char* copy, void* context),
                 void* context);

} // namespace kwrecovery
