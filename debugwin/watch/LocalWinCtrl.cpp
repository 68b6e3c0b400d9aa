#include "LocalWinCtrl.h"
