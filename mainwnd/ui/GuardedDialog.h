// Dialogs of the studio run on the heap under a guard. The window that owns a dialog may be destroyed
// while the dialog's loop runs (the studio closing under it), and that frees the dialog with it: a
// dialog on the stack would then be freed twice.
#pragma once

#include "services/KWMessagePump.h"

#include <QDialog>
#include <QPointer>

#include <memory>
#include <optional>
#include <type_traits>

// Runs dialog (made with new) in its own loop and reads its answer with read(dialog, exec's result).
// Nothing when the dialog was freed under the loop. The loop counts as nesting for the message pump,
// so work that waits for unwinding (the end of the studio) waits for it.
template <typename Dialog, typename Read>
auto ExecGuarded(Dialog* dialog, Read read) -> std::optional<std::invoke_result_t<Read, Dialog&, int>> {
    const CKWMessagePump::Nested modal;
    const QPointer<Dialog> guard(dialog);
    const int result = dialog->exec();
    if (guard.isNull())
        return std::nullopt;
    const std::unique_ptr<Dialog> owned(dialog);
    return read(*dialog, result);
}
