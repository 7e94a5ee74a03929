// The help viewer: F1 shows the topic of the current screen, read from the
// help text appended to the program's own executable.
#ifndef SPW_SHELL_HELP_H
#define SPW_SHELL_HELP_H

#include <cstdint>

enum {
    HELP_MAIN_MENU = 0,
    HELP_ALBUM = 1,
    HELP_SELECT = 2,
    HELP_ARRANGE = 3,
    HELP_DATABASE = 4,
    HELP_CONFIGURE = 5,
    HELP_MERGE = 7,
    HELP_REPORT = 8,
    HELP_USER_FIELDS = 9,
    HELP_EXPORT = 10,
    HELP_BLANK = 11,
    HELP_TOPIC_CNT = 12,
};

// Topic of the current screen.
extern int16_t helpContext;

// Shows the topic `helpContext` (key handler form: the key is ignored).
void ShowHelp(int16_t key);

#endif
