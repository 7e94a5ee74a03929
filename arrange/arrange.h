// Arrange Songs screen (placeholder until it lands).
#ifndef SPW_ARRANGE_ARRANGE_H
#define SPW_ARRANGE_ARRANGE_H

void ArrangeClearTape();

#endif
