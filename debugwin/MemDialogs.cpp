/*
 * One function-local set of runners, created on first use and shared by every caller.
 */
#include "MemDialogs.h"

KWMemDialogRunners& MemDialogRunners() {
    static KWMemDialogRunners runners;
    return runners;
}
