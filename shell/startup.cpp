// Start-up and shut-down.
#include "shell/startup.h"

#include "db/db.h"
#include "db/db2.h"
#include "platform/assert.h"
#include "platform/console.h"
#include "config/config.h"
#include "platform/files.h"
#include "platform/fsname.h"
#include "platform/farheap.h"
#include "platform/xms.h"
#include "shell/mainmenu.h"
#include "ui/help.h"
#include "ui/screen.h"
#include "store/xmalloc.h"

#include <climits>
#include <cstdio>
#include <cstring>
#include <string>
#include <fcntl.h>
#include <strings.h>
#include <unistd.h>

static std::string ownPath;

// The executable the help text is read from: /proc/self/exe itself, which
// keeps reading the running executable after its file is replaced or
// deleted; else the path it links to, else argv[0] (often a bare name found
// on PATH), else "spoolws.exe". Like every name, it is kept as the screen
// spells it.
static void FindHelpFile(const char *argv0)
{
    static const char SELF[] = "/proc/self/exe";
    int fd = FileOpenRegular(SELF, O_RDONLY);
    if (fd >= 0) {
        close(fd);
        helpFile = SELF;
        return;
    }
    char link[PATH_MAX];
    ssize_t n = readlink(SELF, link, sizeof link - 1);
    if (n > 0) {
        link[n] = 0;
        ownPath = FsNameFromSystem(link);
        helpFile = ownPath.c_str();
    } else if (argv0 && argv0[0]) {
        ownPath = FsNameFromSystem(argv0);
        helpFile = ownPath.c_str();
    }
}

// "m" over the argument's own length, ignoring case: "m", "M" or "".
int MonoArgument(int argc, char **argv)
{
    return argc == 2 && strncasecmp(argv[1], "m", strlen(argv[1])) == 0;
}

// The memory sizes from the environment; a bad one ends the start with
// exit code 2 before anything else happens.
static void CheckSizeSettings()
{
    struct {
        const char *name;
        bool (*read)(uint32_t *);
        uint32_t def, max;
    } const sizes[] = {
        {"SPOOLWS_XMS_KB", XmsSettingKb, XMS_SETTING_DEFAULT_KB, XMS_SETTING_MAX_KB},
        {"SPOOLWS_FARHEAP_KB", FarSettingKb, FAR_SETTING_DEFAULT_KB, FAR_SETTING_MAX_KB},
    };
    for (const auto &s : sizes) {
        uint32_t kb;
        if (!s.read(&kb)) {
            fprintf(stderr, "Spoolwise: %s must be a number of KB from 0 to %lu, or empty for the default %lu.\n",
                    s.name, (unsigned long)s.max, (unsigned long)s.def);
            SpwExit(2);
        }
    }
}

int SpoolwiseMain(int argc, char **argv)
{
    CheckSizeSettings();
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
