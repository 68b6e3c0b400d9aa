// What shows the watch window's dialogs. The front end sets a runner per dialog where there is a
// screen; tests set scripted ones. Without a runner (the console) a dialog is not shown and nothing
// changes. The interval dialog and the clipboard are the memory window's (MemDialogs.h).
#pragma once

#include "core/KWStr.h"

#include <functional>
#include <optional>

class CKWCommentListWin;
class CCommentSetting;
struct KWWatchOutputSettings;

// The two indices a display range dialog was given, as typed.
struct KWTypedRange {
    CKWStr first;
    CKWStr last;
};

struct KWWatchDialogRunners {
    // The comment list, modal, over its model (already read); it returns when the user closes it.
    std::function<void(CKWCommentListWin& list)> commentList;
    // The comment dialog, modal: OK hands the texts to setting.Confirm, which closes it when it
    // answers true; true when confirmed, false when cancelled.
    std::function<bool(CCommentSetting& setting)> commentSet;
    // The display range dialog over the range shown now: the indices typed, or nothing when cancelled.
    std::function<std::optional<KWTypedRange>(const KWTypedRange& shown)> range;
    // The output file settings, modal, edited in place: true on OK.
    std::function<bool(KWWatchOutputSettings& settings)> outputSettings;
};

KWWatchDialogRunners& WatchDialogRunners();
