#include "WatchActions.h"

void OfferWatchActions(CWatchCtrl&) {}
