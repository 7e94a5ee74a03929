// CD audio over libcdio: the drive list from SPOOLWS_CDROM or libcdio's
// device scan, and IOCTL Input with Audio Disk Info and Audio Track Info.
#include "platform/cdaudio.h"

#include <cdio/cdio.h>
#include <cdio/logging.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <initializer_list>
#include <poll.h>
#include <signal.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

enum { TRANSFER_SLOTS = 4 };

static uint8_t *transferSlot[TRANSFER_SLOTS];
static int nextSlot;

static void QuietLog(cdio_log_level_t, const char *) {}

static void SilenceLog()
{
    static bool done = false;
    if (!done) {
        cdio_log_set_handler(QuietLog);
        done = true;
    }
}

static std::vector<std::string> DriveSources()
{
    SilenceLog();
    std::vector<std::string> out;
    const char *env = getenv("SPOOLWS_CDROM");
    if (env != nullptr) {
        if (*env != '\0')
            out.push_back(env);
        return out;
    }
    char **list = cdio_get_devices(DRIVER_DEVICE);
    if (list != nullptr) {
        for (char **p = list; *p != nullptr && out.size() < CD_MAX_DRIVES; p++)
            out.push_back(*p);
        cdio_free_device_list(list);
    }
    return out;
}

uint16_t CdExtDriveCount()
{
    return (uint16_t)DriveSources().size();
}

int CdExtDriveList(uint8_t *list)
{
    std::vector<std::string> drives = DriveSources();
    if (drives.empty())
        return 0;
    for (size_t i = 0; i < drives.size(); i++) {
        uint8_t *e = list + i * CD_DRIVE_ENTRY_SIZE;
        uint32_t device = (uint32_t)(i + 1);
        e[0] = 0; // one unit per driver
        for (int b = 0; b < 4; b++)
            e[1 + b] = (uint8_t)(device >> (8 * b));
    }
    return 1;
}

uint32_t CdExtTransferAddress(uint8_t *block)
{
    int slot = nextSlot;
    nextSlot = (nextSlot + 1) % TRANSFER_SLOTS;
    transferSlot[slot] = block;
    return (uint32_t)(slot + 1);
}

static uint32_t Get32(const uint8_t *p)
{
    return (uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24;
}

static void SetStatus(uint8_t *request, uint16_t status)
{
    request[3] = (uint8_t)status;
    request[4] = (uint8_t)(status >> 8);
}

// Opens a device or an image with the driver that reads it. Only a block
// device or a regular file is handed over: libcdio's blocking opens would
// wait for good on a FIFO.
static CdIo_t *OpenSource(const std::string &src)
{
    const char *s = src.c_str();
    struct stat st;
    if (stat(s, &st) != 0 || !(S_ISREG(st.st_mode) || S_ISBLK(st.st_mode)))
        return nullptr;
    char *bin = cdio_is_cuefile(s);
    if (bin != nullptr) {
        free(bin);
        return cdio_open(s, DRIVER_BINCUE);
    }
    if (cdio_is_tocfile(s))
        return cdio_open(s, DRIVER_CDRDAO);
    if (cdio_is_nrg(s))
        return cdio_open(s, DRIVER_NRG);
    return cdio_open(s, DRIVER_DEVICE);
}

// Red Book absolute address of a logical block address (LBA counts the
// two-second lead-in, so it is the frame count of the address).
static void PutMsf(uint8_t *p, lba_t lba)
{
    uint32_t f = (uint32_t)lba;
    p[0] = (uint8_t)(f % 75);
    p[1] = (uint8_t)(f / 75 % 60);
    p[2] = (uint8_t)(f / 75 / 60);
    p[3] = 0;
}

static uint16_t DiskInfo(CdIo_t *cd, uint8_t *block)
{
    track_t first = cdio_get_first_track_num(cd);
    track_t last = cdio_get_last_track_num(cd);
    lba_t leadOut = cdio_get_track_lba(cd, CDIO_CDROM_LEADOUT_TRACK);
    if (first == CDIO_INVALID_TRACK || last == CDIO_INVALID_TRACK || leadOut == CDIO_INVALID_LBA ||
        leadOut < 0 || last < first)
        return CD_STATUS_ERROR | CD_ERR_NOT_READY;
    block[1] = first;
    block[2] = last;
    PutMsf(block + 3, leadOut);
    return 0;
}

static uint16_t TrackInfo(CdIo_t *cd, uint8_t *block)
{
    track_t track = block[1];
    track_t first = cdio_get_first_track_num(cd);
    track_t last = cdio_get_last_track_num(cd);
    if (first == CDIO_INVALID_TRACK || last == CDIO_INVALID_TRACK)
        return CD_STATUS_ERROR | CD_ERR_NOT_READY;
    if (track < first || track > last)
        return CD_STATUS_ERROR | CD_ERR_SECTOR_NOT_FOUND;
    lba_t lba = cdio_get_track_lba(cd, track);
    if (lba == CDIO_INVALID_LBA || lba < 0)
        return CD_STATUS_ERROR | CD_ERR_SECTOR_NOT_FOUND;
    PutMsf(block + 2, lba);
    bool data = cdio_get_track_format(cd, track) != TRACK_FORMAT_AUDIO;
    block[6] = (uint8_t)((data ? 0x40 : 0x00) | 0x01);
    return 0;
}

static uint16_t ReadSource(const std::string &src, uint8_t *block)
{
    CdIo_t *cd = OpenSource(src);
    if (cd == nullptr)
        return CD_STATUS_ERROR | CD_ERR_NOT_READY;
    uint16_t err = block[0] == CD_IOCTL_DISK_INFO ? DiskInfo(cd, block) : TrackInfo(cd, block);
    cdio_destroy(cd);
    return err;
}

// In the reading child: libcdio looks the file names in a sheet up from
// the current directory, so the folder of an image (a regular file) is
// made current and the image is named within it. The folder is that of
// the path as given, so a path relative to the program's current
// directory still leads to it. A device is named as it was.
static std::string EnterImageFolder(const std::string &src)
{
    struct stat st;
    size_t slash = src.rfind('/');
    if (slash == std::string::npos || slash + 1 == src.size() || stat(src.c_str(), &st) != 0 ||
        !S_ISREG(st.st_mode))
        return src;
    std::string folder = slash == 0 ? "/" : src.substr(0, slash);
    if (chdir(folder.c_str()) != 0)
        return src;
    return src.substr(slash + 1);
}

// libcdio's image parsers trust the sheet they read (a TOC track without a
// mode makes it divide by a sector size of 0), so the disc is read in a
// child process: a damaged image, or a drive that never answers, is a disc
// that is not ready, never the end of the program.
static uint16_t ReadIsolated(const std::string &src, uint8_t *block)
{
    enum { REPLY = 2 + CD_CONTROL_BLOCK_SIZE, WAIT_MS = 30000 };
    const uint16_t notReady = CD_STATUS_ERROR | CD_ERR_NOT_READY;
    int fds[2];
    if (pipe(fds) != 0)
        return notReady;
    pid_t pid = fork();
    if (pid < 0) {
        close(fds[0]);
        close(fds[1]);
        return notReady;
    }
    if (pid == 0) {
        // The program's handlers would give the terminal back; here a
        // fault only ends the child.
        for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGINT, SIGTERM, SIGHUP, SIGQUIT})
            signal(sig, SIG_DFL);
        close(fds[0]);
        uint8_t reply[REPLY];
        uint16_t err = ReadSource(EnterImageFolder(src), block);
        reply[0] = (uint8_t)err;
        reply[1] = (uint8_t)(err >> 8);
        memcpy(reply + 2, block, CD_CONTROL_BLOCK_SIZE);
        _exit(write(fds[1], reply, REPLY) == REPLY ? 0 : 1);
    }
    close(fds[1]);
    uint8_t reply[REPLY];
    size_t got = 0;
    struct timespec start;
    clock_gettime(CLOCK_MONOTONIC, &start);
    while (got < REPLY) {
        struct timespec now;
        clock_gettime(CLOCK_MONOTONIC, &now);
        long left = WAIT_MS - ((now.tv_sec - start.tv_sec) * 1000 + (now.tv_nsec - start.tv_nsec) / 1000000);
        if (left <= 0)
            break;
        struct pollfd pfd = {fds[0], POLLIN, 0};
        int r = poll(&pfd, 1, (int)left);
        if (r < 0 && errno == EINTR)
            continue;
        if (r <= 0)
            break;
        ssize_t n = read(fds[0], reply + got, REPLY - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        got += (size_t)n;
    }
    close(fds[0]);
    if (got < REPLY)
        kill(pid, SIGKILL);
    while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
    if (got < REPLY)
        return notReady;
    memcpy(block, reply + 2, CD_CONTROL_BLOCK_SIZE);
    return (uint16_t)(reply[0] | reply[1] << 8);
}

void CdExtSendRequest(uint8_t *request, uint32_t device)
{
    std::vector<std::string> drives = DriveSources();
    if (device == 0 || device > drives.size() || request[0] < CD_REQUEST_SIZE) {
        SetStatus(request, CD_STATUS_DONE | CD_STATUS_ERROR | CD_ERR_UNKNOWN_UNIT);
        return;
    }
    if (request[2] != CD_CMD_IOCTL_INPUT) {
        SetStatus(request, CD_STATUS_DONE | CD_STATUS_ERROR | CD_ERR_UNKNOWN_COMMAND);
        return;
    }
    uint32_t addr = Get32(request + 14);
    uint16_t count = (uint16_t)(request[18] | request[19] << 8);
    if (addr == 0 || addr > TRANSFER_SLOTS || transferSlot[addr - 1] == nullptr ||
        count < CD_CONTROL_BLOCK_SIZE) {
        SetStatus(request, CD_STATUS_DONE | CD_STATUS_ERROR | CD_ERR_GENERAL);
        return;
    }
    uint8_t *block = transferSlot[addr - 1];
    if (block[0] != CD_IOCTL_DISK_INFO && block[0] != CD_IOCTL_TRACK_INFO) {
        SetStatus(request, CD_STATUS_DONE | CD_STATUS_ERROR | CD_ERR_UNKNOWN_COMMAND);
        return;
    }

    uint16_t err = ReadIsolated(drives[device - 1], block);
    SetStatus(request, (uint16_t)(CD_STATUS_DONE | err));
}

void CdExtIdle()
{
    struct timespec ts = {0, 10 * 1000 * 1000};
    nanosleep(&ts, nullptr);
}
