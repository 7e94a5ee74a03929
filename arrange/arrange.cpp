#include "arrange/arrange.h"

void ArrangeClearTape() {}
