// The customisation dialogs of shortcuts and fonts are views; their commands open them through what
// the front end sets here. Without a screen (console, tests) nothing is set and the commands answer
// -10.
#pragma once

#include "core/KWStr.h"

#include <cstdint>
#include <functional>

enum class KWCustomDialog { Shortcuts, Fonts };

// Shows the dialog modally, at the entries of the window named (empty: where it opens by itself); its
// code (0 after OK, 1 after Cancel).
using KWCustomDialogOpener = std::function<int32_t(KWCustomDialog, const CKWStr& window)>;
void SetKWCustomDialogOpener(KWCustomDialogOpener opener);
// -10 when no front end shows dialogs.
int32_t OpenKWCustomDialog(KWCustomDialog dialog, const CKWStr& window = {});
