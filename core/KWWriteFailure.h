// Why a file could not be written, for messages: the reason both writers of KWFileReplacement.h and
// KWFileAppend.h give.
#pragma once

#include "KWCoreExport.h"

#include <string>

enum class KWWriteFailureKind {
    None,
    UntrustedLink,   // a symbolic link made by another user than this one or root
    LinkNotFollowed, // a symbolic link where the writer follows none
    EndlessLinks,    // a chain of links that does not end
    NotARegularFile, // a folder, a FIFO, a device...
    System,          // what the system answered (error holds errno)
};

struct KWWriteFailure {
    KWWriteFailureKind kind = KWWriteFailureKind::None;
    int error = 0;

    bool Failed() const { return kind != KWWriteFailureKind::None; }
    // "a symbolic link made by another user", "not a regular file", "Permission denied", ...
    KWCORE_API std::string Text() const;
};
