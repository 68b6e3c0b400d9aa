// What shows the disassembly window's dialogs. The front end sets a runner per dialog where there is a
// screen; tests set scripted ones. Without a runner (the console) a dialog is not shown and nothing
// changes. The progress dialog and the clipboard are the memory window's (MemDialogs.h).
#pragma once

#include <functional>

class CAsmChange;
class CDisasmSearchWin;

struct KWAsmDialogRunners {
    // The code or assembly change dialog, modal, over its model (already read): OK hands the field's
    // text to model.Confirm and shows the instruction it moved on to; it returns when the user
    // closes it.
    std::function<void(CAsmChange& model)> change;
    // The search dialog, modal: it hands each search the user asks for to search.Accept (which says
    // what is wrong) and answers true once one was accepted, false when cancelled.
    std::function<bool(CDisasmSearchWin& search)> search;
};

KWAsmDialogRunners& AsmDialogRunners();
