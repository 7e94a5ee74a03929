#include "arrange/arrange.h"

void ArrangeSongs() {}
void ArrangeClearTape() {}
