#include "select/select.h"

BigArray *selectList;
int16_t selectCnt;
int32_t selectTotal;
uint8_t selectTotalUnknown;

void SelectSongs() {}
void SelectClear() {}
