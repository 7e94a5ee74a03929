// The ncursesw terminal back end (in progress).
#include "platform/console_term.h"

bool TermStart() { return false; }
void TermLeave() {}
bool TermIsUp() { return false; }
void TermRefresh() {}
int TermReadKey(int wait) { return -1; }
int TermColours() { return 16; }
