// CD track times: F9 on the album form reads the table of contents of the
// audio disc in the first CD-ROM drive and puts each track's playing time
// (whole seconds: the difference of the whole-second parts of two track
// starts, the last track ending at the lead-out) into the song lines.
//
// CdPresent says whether to offer F9 at all. CdReadTrackTimes gives 0 for
// no drive, no disc, or a disc whose table the driver refuses (a track
// included); ReadCDTimes then retries once after CD_RETRY_TICKS ticks and
// shows "Unable to read CD drive; check your disc and try again.".
#ifndef SPW_ALBUM_CDTIMES_H
#define SPW_ALBUM_CDTIMES_H

#include <cstdint>

#include "platform/cdaudio.h"

enum {
    CD_RETRY_TICKS = 19,
    CD_MAX_TRACKS = 100, // the most tracks a read delivers
};

// Drive device list (room for 26 entries) and the request header.
extern uint8_t cdDrives[CD_MAX_DRIVES * CD_DRIVE_ENTRY_SIZE];
extern uint8_t cdRequest[CD_REQUEST_SIZE];
extern uint8_t cdDiskInfo[CD_CONTROL_BLOCK_SIZE];

// The clock of the retry pause (BIOS ticks since midnight); tests may
// point it elsewhere.
extern uint32_t (*cdTicks)();

int CdPresent();
void ReadCDTimes(int16_t key);
// Track lengths in seconds into lengths (at most max, and at most
// CD_MAX_TRACKS); returns how many, 0 on failure.
uint16_t CdReadTrackTimes(int16_t *lengths, uint16_t max);
// drive: one entry of cdDrives. 0 when done, 21 when the driver failed.
int16_t CdIoctlInput(const uint8_t *drive, uint8_t *controlBlock, uint8_t code, uint8_t length);
void CdSendRequest(uint8_t *request, uint32_t device);
// Waits ticks of cdTicks, counting elapsed ticks across midnight.
void CdWaitTicks(uint32_t ticks);

#endif
