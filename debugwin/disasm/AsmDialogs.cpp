/*
 * One set of dialog runners for the whole program, made on first use.
 */
#include "AsmDialogs.h"

KWAsmDialogRunners& AsmDialogRunners() {
    static KWAsmDialogRunners runners;
    return runners;
}
