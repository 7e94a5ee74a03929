// The help viewer: F1 shows the topic of the current screen, read from the
// help text appended to the program's own executable (helpFile).
//
// The block at the end of the file: a table of twelve uint32 topic offsets,
// the topics (int16 line count, then lines of a uint16 length and that many
// code page 437 bytes), and the trailer: uint32 size of table and topics,
// uint16 HELP_TRAILER_MAGIC. The reader checks the trailer, every offset
// and every line length; a missing or damaged block shows the "Help is not
// available" box. Marker lines are dropped when shown: "#ifdef VERSION1"
// up to and including the next "#endif" (or the topic's end), and every
// other line that begins with "#".
#ifndef SPW_UI_HELP_H
#define SPW_UI_HELP_H

#include <cstdint>
#include <string>
#include <vector>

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

enum { HELP_TRAILER_MAGIC = 0xE831 };

// Path of the program's own executable, set at start-up.
extern const char *helpFile;
// Topic of the current screen.
extern int16_t helpContext;
// 1 while the viewer runs (a call then does nothing).
extern uint8_t helpShown;

// Shows the topic `helpContext` (key handler form: the key is ignored).
void ShowHelp(int16_t key);

// Results of HelpReadTopic.
enum {
    HELP_READ_OK = 0,
    HELP_READ_NO_FILE = 1,
    HELP_READ_DAMAGED = 2,
};

// Reads the lines of one topic as the viewer shows them (markers applied)
// from the help block at the end of the file path.
int HelpReadTopic(const char *path, int16_t topic, std::vector<std::string> *lines);

#endif
