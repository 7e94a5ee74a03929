#include "select/select.h"

void SelectSongs() {}
void SelectClear() {}
