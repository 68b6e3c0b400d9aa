/*
 * Holds the single process-wide set of dialog runners, created on first use.
 */
#include "WatchDialogs.h"

KWWatchDialogRunners& WatchDialogRunners() {
    static KWWatchDialogRunners runners;
    return runners;
}
