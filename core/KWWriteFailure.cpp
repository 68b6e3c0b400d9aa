/*
 * Turns a write failure into message text: fixed wording for each kind, and the system's text for
 * errno.
 */
#include "KWWriteFailure.h"

#include <cstring>

std::string KWWriteFailure::Text() const {
    switch (kind) {
    case KWWriteFailureKind::None: return "written";
    case KWWriteFailureKind::UntrustedLink: return "a symbolic link made by another user";
    case KWWriteFailureKind::LinkNotFollowed: return "a symbolic link";
    case KWWriteFailureKind::EndlessLinks: return "a chain of symbolic links that does not end";
    case KWWriteFailureKind::NotARegularFile: return "not a regular file";
    case KWWriteFailureKind::System: return std::strerror(error);
    }
    // Only a value outside the enumerators gets here, and it gives an empty text.
    return {};
}
