/*
 * Links the disassembler's dialog runners to Qt dialogs: the change runner opens CAsmChangeDialog,
 * the search runner reports whether the search dialog was accepted, and RemoveAsmDialogViews
 * empties both.
 */
#include "AsmDialogViews.h"

#include "AsmChangeDialog.h"
#include "DisasmSearchDialog.h"

#include "debugwin/disasm/AsmDialogs.h"

void InstallAsmDialogViews(QWidget* parent, std::function<int(QDialog*)> exec) {
    KWAsmDialogRunners& runners = AsmDialogRunners();
    runners.change = [parent, exec](CAsmChange& model) { exec(new CAsmChangeDialog(model, parent)); };
    runners.search = [parent, exec](CDisasmSearchWin& search) {
        return exec(new CDisasmSearchDialog(search, parent)) == QDialog::Accepted;
    };
}

void RemoveAsmDialogViews() { AsmDialogRunners() = {}; }
