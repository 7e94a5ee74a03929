// Fuzz target of the CD path: any bytes as a cue sheet (first byte even) or
// a TOC file (odd) that SPOOLWS_CDROM names, beside a silent image file
// "disc.bin", read through libcdio into the track lengths and by F9's
// handler into the song lines of the album form.
#include <cstring>
#include <fcntl.h>
#include <string>

#include "album/cdtimes.h"
#include "album/editalbm.h"
#include "fuzzsetup.h"

static uint32_t fakeTicks;
static uint32_t FastTicks() { return fakeTicks += CD_RETRY_TICKS; } // the retry pause passes at once

static void MakeImage()
{
    // 20 minutes of silence, sparse.
    int fd = open("disc.bin", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0 || ftruncate(fd, (off_t)20 * 60 * 75 * 2352) != 0) abort();
    close(fd);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static char titles[ALBUM_LINES][TITLE_SIZE];
    static bool ready = false;
    if (!ready) {
        FuzzSetup();
        MakeImage();
        cdTicks = FastTicks;
        ready = true;
    }
    bool toc = size > 0 && (data[0] & 1);
    const std::string sheet = FuzzDir() + (toc ? "/disc.toc" : "/disc.cue");
    FuzzWriteFile(sheet, size ? data + 1 : data, size ? size - 1 : 0);
    setenv("SPOOLWS_CDROM", sheet.c_str(), 1);

    int16_t lengths[CD_MAX_TRACKS];
    if (CdPresent() != 1) abort();
    uint16_t n = CdReadTrackTimes(lengths, CD_MAX_TRACKS);
    if (n > CD_MAX_TRACKS) abort();
    for (uint16_t i = 0; i < n; i++)
        if (lengths[i] < 0) abort();
    int16_t few[3];
    if (n > 3 && CdReadTrackTimes(few, 3) != 3) abort();  // the last one read ends at the next

    // F9 on the album form: the song lines get the times. An unreadable
    // disc costs the retry pause, so its box is shown only now and then.
    if (n == 0 && !(size > 0 && (data[0] & 2))) {
        remove(sheet.c_str());
        return 0;
    }
    for (int i = 0; i < ALBUM_LINES; i++) {
        titles[i][0] = 0;
        songTitle[i] = titles[i];
    }
    ConScriptKeys({13, 13});  // dismisses the box of an unreadable disc
    ReadCDTimes(0x143);
    FuzzDrainKeys();
    for (int i = 0; i < ALBUM_LINES; i++) {
        if (!memchr(titles[i], 0, TITLE_SIZE) || !memchr(songMinutes[i], 0, 3) || !memchr(songSeconds[i], 0, 3))
            abort();
        songTitle[i] = nullptr;
    }
    remove(sheet.c_str());
    return 0;
}
