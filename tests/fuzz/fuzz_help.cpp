// Fuzz target of the help text reader: any bytes as the file the help block
// is read from (its end). Every topic is read; a topic that reads is shown
// in the viewer and paged through to its end.
#include <string>
#include <vector>

#include "fuzzsetup.h"
#include "ui/help.h"
#include "ui/keys.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzSetup();
    static const std::string path = FuzzDir() + "/help.bin";
    FuzzWriteFile(path, data, size);
    helpFile = path.c_str();

    int shown = -1;
    for (int16_t t = -1; t <= HELP_TOPIC_CNT; t++) {
        std::vector<std::string> lines;
        int r = HelpReadTopic(path.c_str(), t, &lines);
        if (r != HELP_READ_OK && r != HELP_READ_DAMAGED) abort();
        if ((t < 0 || t >= HELP_TOPIC_CNT) && r == HELP_READ_OK) abort();
        if (r == HELP_READ_OK && shown < 0) shown = t;
    }

    // The viewer on the first topic that reads (or the box that says help
    // is missing), paged to the end and left with Esc.
    helpContext = (int16_t)(shown < 0 ? HELP_MAIN_MENU : shown);
    ConScriptKeys({KEY_DOWN, KEY_PGDN, KEY_END, KEY_UP, 27, 13, 27});
    try {
        ShowHelp(0);
    } catch (ConScriptEnd &) {
    }
    FuzzDrainKeys();
    if (helpShown) abort();
    return 0;
}
