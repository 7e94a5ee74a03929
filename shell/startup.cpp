// Start-up and shut-down.
#include "shell/startup.h"

#include "db/db.h"
#include "db/db2.h"
#include "platform/assert.h"
#include "platform/console.h"
#include "config/config.h"
#include "shell/mainmenu.h"
#include "ui/help.h"
#include "ui/screen.h"
#include "store/xmalloc.h"

#include <climits>
#include <cstdio>
#include <cstring>
#include <strings.h>
#include <unistd.h>

static char ownPath[PATH_MAX];

// The executable the help text is read from: /proc/self/exe, else argv[0]
// (often a bare name found on PATH), else "spoolws.exe".
static void FindHelpFile(const char *argv0)
{
    ssize_t n = readlink("/proc/self/exe", ownPath, sizeof ownPath - 1);
    if (n > 0) {
        ownPath[n] = 0;
        helpFile = ownPath;
    } else if (argv0 && argv0[0]) {
        helpFile = argv0;
    }
}

// "m" over the argument's own length, ignoring case: "m", "M" or "".
int MonoArgument(int argc, char **argv)
{
    return argc == 2 && strncasecmp(argv[1], "m", strlen(argv[1])) == 0;
}

int SpoolwiseMain(int argc, char **argv)
{
    FindHelpFile(argc > 0 ? argv[0] : nullptr);

    if (!XInit()) {
        ConPuts("Cannot access extended memory.  Install HIMEM.SYS or run Spoolwise\r\n");
        ConPuts("under Microsoft Windows.");
        SpwExit(1);
    }
    xMemAtStart = XMemLeft();
    if (xMemAtStart < 64000) {
        XShutdown();
        ConPuts("Not enough memory available to run Spoolwise\n");
        SpwExit(1);
    }

    int16_t mono = (int16_t)MonoArgument(argc, argv);
    ScreenInit(&mono);
    ConfigRead();
    ResetDatabase();
    MainMenu();
    ScreenRestore(mono);
    XShutdown();
    SpwExit(0);
}
