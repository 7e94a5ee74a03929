// CD track times: the CD-ROM extensions' drive list and the CD driver's
// IOCTL Input requests (Audio Disk Info, Audio Track Info), and F9 of the
// album form.
#include "album/cdtimes.h"

#include <cstdio>
#include <cstring>

#include "album/editalbm.h"
#include "platform/clock.h"
#include "ui/forms.h"
#include "ui/msgbox.h"
#include "ui/windows.h"

// Ticks per day of the BIOS clock, after which it starts again at 0.
static const uint32_t TICKS_PER_DAY = 0x1800B0;

uint8_t cdDrives[CD_MAX_DRIVES * CD_DRIVE_ENTRY_SIZE];
uint8_t cdRequest[CD_REQUEST_SIZE];
uint8_t cdDiskInfo[CD_CONTROL_BLOCK_SIZE];
uint32_t (*cdTicks)() = ClockTicks;

static uint32_t Get32(const uint8_t *p)
{
    return (uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24;
}

static void Put32(uint8_t *p, uint32_t v)
{
    for (int b = 0; b < 4; b++)
        p[b] = (uint8_t)(v >> (8 * b));
}

// Seconds of a Red Book address (frame, second, minute, 0); frames dropped.
static uint32_t MsfSeconds(const uint8_t *p)
{
    return 60u * p[2] + p[1];
}

int CdPresent()
{
    if (CdExtDriveCount() == 0)
        return 0;
    return CdExtDriveList(cdDrives) ? 1 : 0;
}

void CdSendRequest(uint8_t *request, uint32_t device)
{
    CdExtSendRequest(request, device);
}

int16_t CdIoctlInput(const uint8_t *drive, uint8_t *controlBlock, uint8_t code, uint8_t length)
{
    cdRequest[0] = CD_REQUEST_SIZE;
    cdRequest[1] = drive[0];
    cdRequest[2] = CD_CMD_IOCTL_INPUT;
    cdRequest[3] = cdRequest[4] = 0;
    cdRequest[13] = 0;
    Put32(cdRequest + 14, CdExtTransferAddress(controlBlock));
    cdRequest[18] = length;
    cdRequest[19] = 0;
    cdRequest[20] = cdRequest[21] = 0;
    Put32(cdRequest + 22, 0);
    controlBlock[0] = code;
    CdSendRequest(cdRequest, Get32(drive + 1));
    uint16_t status = (uint16_t)(cdRequest[3] | cdRequest[4] << 8);
    return (status & CD_STATUS_ERROR) ? 21 : 0;
}

// Start of track in seconds into *start; 0 when the driver refused it.
static int TrackStart(uint8_t track, uint32_t *start)
{
    uint8_t block[CD_CONTROL_BLOCK_SIZE] = {0};
    block[1] = track;
    if (CdIoctlInput(cdDrives, block, CD_IOCTL_TRACK_INFO, CD_CONTROL_BLOCK_SIZE) != 0)
        return 0;
    *start = MsfSeconds(block + 2);
    return 1;
}

uint16_t CdReadTrackTimes(int16_t *lengths, uint16_t max)
{
    if (!CdExtDriveList(cdDrives))
        return 0;
    if (CdIoctlInput(cdDrives, cdDiskInfo, CD_IOCTL_DISK_INFO, CD_CONTROL_BLOCK_SIZE) != 0)
        return 0;
    int lowest = cdDiskInfo[1], highest = cdDiskInfo[2];
    int count = highest - lowest + 1;
    if (count <= 0)
        return 0;
    if (max > CD_MAX_TRACKS)
        max = CD_MAX_TRACKS;
    bool cut = count > max;
    if (cut)
        count = max;
    if (count == 0)
        return 0;

    uint32_t start[CD_MAX_TRACKS + 1];
    start[count] = MsfSeconds(cdDiskInfo + 3);
    // When the disc has more tracks than asked for, the last one read ends
    // where the next begins, not at the lead-out.
    if (cut && !TrackStart((uint8_t)(lowest + count), &start[count]))
        return 0;
    for (int i = 0; i < count; i++)
        if (!TrackStart((uint8_t)(lowest + i), &start[i]))
            return 0;
    for (int i = 0; i < count; i++) {
        int32_t len = (int32_t)start[i + 1] - (int32_t)start[i];
        lengths[i] = (int16_t)(len < 0 ? 0 : len > 32767 ? 32767 : len);
    }
    return (uint16_t)count;
}

void CdWaitTicks(uint32_t ticks)
{
    uint32_t last = cdTicks(), elapsed = 0;
    while (elapsed < ticks) {
        CdExtIdle();
        uint32_t now = cdTicks();
        elapsed += now >= last ? now - last : now + TICKS_PER_DAY - last;
        last = now;
    }
}

void ReadCDTimes(int16_t key)
{
    FormExit(27);
    WinCursor(CURSOR_HIDDEN);
    int16_t lengths[CD_MAX_TRACKS];
    uint16_t n = CdReadTrackTimes(lengths, CD_MAX_TRACKS);
    if (n == 0) {
        CdWaitTicks(CD_RETRY_TICKS);
        n = CdReadTrackTimes(lengths, CD_MAX_TRACKS);
        if (n == 0)
            MsgError("Unable to read CD drive; check your disc and try again.");
    }
    if (n != 0)
        mediaChoice.selected = MEDIA_CD;
    for (int i = 0; i < n && i < ALBUM_LINES; i++) {
        if (songTitle[i][0] == '\0')
            snprintf(songTitle[i], TITLE_SIZE, "%d", i + 1);
        unsigned len = lengths[i] < 0 ? 0u : (unsigned)lengths[i];
        unsigned minutes = len / 60 > 99 ? 99 : len / 60;
        songMinutes[i][0] = minutes >= 10 ? (char)('0' + minutes / 10) : ' ';
        songMinutes[i][1] = (char)('0' + minutes % 10);
        songMinutes[i][2] = '\0';
        songSeconds[i][0] = (char)('0' + len % 60 / 10);
        songSeconds[i][1] = (char)('0' + len % 10);
        songSeconds[i][2] = '\0';
    }
    albumFormAgain = 1;
    albumFormRedraw = 1;
}
