// Shared set-up of the fuzz targets: a private temporary directory made
// current (removed when the run ends), the virtual console, the window
// layer and the record store.
#ifndef SPW_TESTS_FUZZSETUP_H
#define SPW_TESTS_FUZZSETUP_H

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "platform/console.h"
#include "db/db2.h"
#include "store/xmalloc.h"
#include "ui/windows.h"

// The temporary directory (current from the first call on).
inline const std::string &FuzzDir()
{
    static std::string dir;
    if (dir.empty()) {
        // In memory when there is a tmpfs: the saves sync their files.
        char shm[] = "/dev/shm/spwfuzz.XXXXXX", tmp[] = "/tmp/spwfuzz.XXXXXX";
        char *d = mkdtemp(shm);
        if (!d) d = mkdtemp(tmp);
        if (!d || chdir(d) != 0) abort();
        dir = d;
        atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(dir, ec);
        });
    }
    return dir;
}

// Once per process: virtual screen and record store.
inline void FuzzSetup()
{
    static bool ready = false;
    if (ready) return;
    ready = true;
    FuzzDir();
    setenv("SPOOLWS_XMS_KB", "4096", 1);
    ConUseVirtual();
    WinInit(TEXT_MODE_C80, ADAPTER_VGA);
    if (!XInit()) abort();
    xMemAtStart = XMemLeft();
}

// Writes the input to path (in the temporary directory).
inline void FuzzWriteFile(const std::string &path, const uint8_t *data, size_t size)
{
    FILE *fp = fopen(path.c_str(), "wb");
    if (!fp) abort();
    if (size && fwrite(data, 1, size, fp) != size) abort();
    if (fclose(fp) != 0) abort();
}

// Reads away what is left of a key script.
inline void FuzzDrainKeys()
{
    while (ConScriptLeft()) {
        try {
            ConGetch();
        } catch (ConScriptEnd &) {
        }
    }
}

#endif
