#include "select/select.h"

void SelectClear() {}
