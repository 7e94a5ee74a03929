#include "ui/windows.h"
#include "store/cache.h"
