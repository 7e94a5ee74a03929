#include "store/cache.h"
#include "platform/clock.h"
#include "shell/startup.h"
#include <vector>
