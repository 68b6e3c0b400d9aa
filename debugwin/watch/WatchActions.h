// What the user does in a watch or local window: the popup menu, in-place edits of values and comments,
// the comment list, the watch files and sets, delete all, the display range, the interval and the output
// file. Installs itself as the window's IWatchActions.
#pragma once

class CWatchCtrl;

// Gives the window its actions (the list-tree component calls it for the watch and the local window).
void OfferWatchActions(CWatchCtrl& window);
