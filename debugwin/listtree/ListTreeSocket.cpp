#include "ListTreeSocket.h"
