// What shows the memory window's dialogs. The front end sets a runner per dialog where there is a
// screen; tests set scripted ones. Without a runner (the console) a dialog is not shown: its message
// answers false and nothing changes.
#pragma once

#include "core/KWStr.h"

#include <cstdint>
#include <functional>
#include <optional>

class CMemChangeData;
class CMemProgress;
class CMemSearchWin;
class CMemDisplayMode;

struct KWMemDialogRunners {
    // The data change dialog, modal, over its model (already read): OK is model.Confirm, Back
    // model.Back; it returns when the user closes it.
    std::function<void(CMemChangeData& model)> changeData;
    // The column dialog: the text typed, or nothing when cancelled.
    std::function<std::optional<CKWStr>(const CKWStr& caption, const CKWStr& label, int32_t proposed)>
        columns;
    // The search dialog, modal: it hands each search the user asks for to search.Accept (which says
    // what is wrong) and answers true once one was accepted, false when cancelled.
    std::function<bool(CMemSearchWin& search, const CMemDisplayMode& mode)> search;
    // The progress dialog while work runs: it polls progress every kPollMilliseconds and its Cancel
    // calls progress.Cancel(); it closes when work returns.
    std::function<void(CMemProgress& progress, const std::function<void()>& work)> progress;
    // The RAM monitor's interval dialog (1..20, in 100 ms): the value chosen, or nothing.
    std::function<std::optional<int32_t>(int32_t interval)> interval;
    // Puts text on the clipboard.
    std::function<void(const CKWStr& text)> clipboard;
};

KWMemDialogRunners& MemDialogRunners();
