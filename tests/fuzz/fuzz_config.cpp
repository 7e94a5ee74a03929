// Fuzz target of the configuration file reader: any bytes as "spoolws.cfg".
// The settings read must be in range with every string ending inside its
// field, must survive a write and a second read unchanged, and the
// configuration screen must show them and be left with Esc.
#include <cstring>

#include "fuzzsetup.h"
#include "config/config.h"
#include "shell/configure.h"

static bool Terminated(const char *s, size_t size) { return memchr(s, 0, size) != nullptr; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzSetup();
    FuzzWriteFile("spoolws.cfg", data, size);
    ConfigDefaults();
    ConScriptKeys({13, 13});  // dismisses a message box
    ConfigRead();
    FuzzDrainKeys();

    const Config &c = config;
    if (!Terminated(c.musicFile, sizeof c.musicFile) || !Terminated(c.normalFont, sizeof c.normalFont) ||
        !Terminated(c.compFont, sizeof c.compFont) || !Terminated(c.compBoldFont, sizeof c.compBoldFont))
        abort();
    if (c.tapeLen < 60 || c.tapeLen > 500 * 60 || c.songGap < 0 || c.songGap > 9 || c.cpi < 10 || c.cpi > 99 ||
        (c.lpi != 6 && c.lpi != 8) || (c.charSet != CHARSET_ASCII && c.charSet != CHARSET_PC) ||
        (c.printArtists != 0 && c.printArtists != 1) || (c.printTimes != 0 && c.printTimes != 1))
        abort();

    Config first = config;
    ConfigWrite();
    ConfigDefaults();
    ConfigRead();
    if (memcmp(&first, &config, sizeof config) != 0) abort();

    // The configuration screen, left with Esc. The music file must be a
    // usable path for Esc to leave it; the screen itself refuses others.
    snprintf(config.musicFile, sizeof config.musicFile, "x.mus");
    ConScriptKeys({27, 13, 27, 13});
    try {
        Configure();
    } catch (ConScriptEnd &) {
        abort();  // still on the screen
    }
    FuzzDrainKeys();
    remove("spoolws.cfg");
    return 0;
}
