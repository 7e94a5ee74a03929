// CD audio: the CD-ROM extensions and the CD driver's request interface,
// over libcdio.
//
// The drives are the one that SPOOLWS_CDROM names (a device such as
// /dev/sr0, or a disc image: .cue with its .bin, .toc, .nrg), none when
// SPOOLWS_CDROM is set but empty, and otherwise the drives libcdio finds.
// The file names in an image's sheet are those of the image's own folder
// (libcdio reads a .cue's data from the .bin of its name beside it and
// ignores its FILE line); the program's current directory stays as it is.
// The list is taken anew on every call, so a drive that appears or goes
// away is seen at the next call.
//
// CdExtDriveList delivers the drive device list: CD_DRIVE_ENTRY_SIZE bytes
// per drive, a subunit byte and a 32-bit device value (little-endian) that
// CdExtSendRequest takes. A request is the 26-byte IOCTL request header
// (command code at byte 2, status word at 3, transfer address at 14, bytes
// to transfer at 18); its transfer address is a 32-bit value from
// CdExtTransferAddress, never a pointer. The control blocks carry Red Book
// addresses as frame, second, minute, 0 (absolute time: the first track
// of a pressed disc starts at 00:02:00). The disc is read afresh for every
// request, in a child process (an image that makes libcdio fault is a disc
// that is not ready); libcdio never writes to the terminal.
#ifndef SPW_PLATFORM_CDAUDIO_H
#define SPW_PLATFORM_CDAUDIO_H

#include <cstdint>

enum {
    CD_MAX_DRIVES = 26,
    CD_DRIVE_ENTRY_SIZE = 5,
    CD_REQUEST_SIZE = 26,
    CD_CONTROL_BLOCK_SIZE = 7,

    CD_CMD_IOCTL_INPUT = 3,
    CD_IOCTL_DISK_INFO = 10,  // code, lowest track, highest track, lead-out (4)
    CD_IOCTL_TRACK_INFO = 11, // code, track (in), start (4), control byte

    // Request status word.
    CD_STATUS_ERROR = 0x8000,
    CD_STATUS_DONE = 0x0100,
    // Error codes in the status word's low byte.
    CD_ERR_UNKNOWN_UNIT = 1,
    CD_ERR_NOT_READY = 2,
    CD_ERR_UNKNOWN_COMMAND = 3,
    CD_ERR_SECTOR_NOT_FOUND = 8,
    CD_ERR_GENERAL = 12,
};

// Number of CD-ROM drives (0: none).
uint16_t CdExtDriveCount();
// Fills list (room for CD_MAX_DRIVES entries) with the drive device list;
// 0 when it cannot be delivered (no drive), else 1.
int CdExtDriveList(uint8_t *list);
// The transfer-address value of a request for the control block block.
// Valid until the next few calls (a small rotating table).
uint32_t CdExtTransferAddress(uint8_t *block);
// Hands request to the driver of device: carries it out and sets its
// status word (CD_STATUS_DONE, with CD_STATUS_ERROR and a code on failure).
void CdExtSendRequest(uint8_t *request, uint32_t device);
// A short sleep for a caller that polls the clock.
void CdExtIdle();

#endif
