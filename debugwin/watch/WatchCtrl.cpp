#include "WatchCtrl.h"
