/*
 * Keeps the one dialog opener in a function-local static; OpenKWCustomDialog calls it when set and
 * answers kKWRefused otherwise.
 */
#include "KWCustomDialogs.h"

#include "core/KWReturnCodes.h"

namespace {

KWCustomDialogOpener& Opener() {
    static KWCustomDialogOpener opener;
    return opener;
}

} // namespace

void SetKWCustomDialogOpener(KWCustomDialogOpener opener) { Opener() = std::move(opener); }

int32_t OpenKWCustomDialog(KWCustomDialog dialog, const CKWStr& window) { return Opener() ? Opener()(dialog, window) : kKWRefused; }
