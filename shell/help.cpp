// Placeholder until the help viewer lands: F1 does nothing.
#include "shell/help.h"

int16_t helpContext = HELP_MAIN_MENU;

void ShowHelp(int16_t) {}
