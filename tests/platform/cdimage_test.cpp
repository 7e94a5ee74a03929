// CD images named by SPOOLWS_CDROM: damaged ones the driver refuses with
// "not ready" and the program goes on, its own fault handlers (which give
// the terminal back) untouched by the fault; the file names in a sheet are
// those of the image's own folder, wherever the program runs.
#include "platform/cdaudio.h"

#include "support/tempdir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <signal.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Sends an IOCTL Input with the control block block to the first drive;
// returns the status word.
uint16_t Ioctl(uint8_t *block)
{
    uint8_t list[CD_MAX_DRIVES * CD_DRIVE_ENTRY_SIZE];
    if (!CdExtDriveList(list)) return 0;
    uint8_t req[CD_REQUEST_SIZE] = {CD_REQUEST_SIZE, 0, CD_CMD_IOCTL_INPUT};
    uint32_t addr = CdExtTransferAddress(block);
    for (int b = 0; b < 4; b++) req[14 + b] = (uint8_t)(addr >> (8 * b));
    req[18] = CD_CONTROL_BLOCK_SIZE;
    CdExtSendRequest(req, (uint32_t)list[1] | (uint32_t)list[2] << 8);
    return (uint16_t)(req[3] | req[4] << 8);
}

// Sends Audio Disk Info to the first drive; returns the status word.
uint16_t DiskInfoStatus()
{
    uint8_t block[CD_CONTROL_BLOCK_SIZE] = {CD_IOCTL_DISK_INFO};
    return Ioctl(block);
}

// The disc as the driver reports it: "first-last lead-out, start of each
// track" as minutes:seconds:frames, or "error STATUS".
std::string DiscTimes()
{
    auto msf = [](const uint8_t *p) {
        char s[16];
        snprintf(s, sizeof s, "%02d:%02d:%02d", p[2], p[1], p[0]);
        return std::string(s);
    };
    uint8_t disk[CD_CONTROL_BLOCK_SIZE] = {CD_IOCTL_DISK_INFO};
    uint16_t status = Ioctl(disk);
    if (status != CD_STATUS_DONE) return "error " + std::to_string(status);
    std::string out = std::to_string(disk[1]) + "-" + std::to_string(disk[2]) + " " + msf(disk + 3);
    for (int t = disk[1]; t <= disk[2]; t++) {
        uint8_t track[CD_CONTROL_BLOCK_SIZE] = {CD_IOCTL_TRACK_INFO, (uint8_t)t};
        status = Ioctl(track);
        if (status != CD_STATUS_DONE) return out + ", error " + std::to_string(status);
        out += ", " + msf(track + 2);
    }
    return out;
}

std::string Cwd()
{
    char buf[4096];
    return getcwd(buf, sizeof buf) ? buf : "";
}

int handlerRanFd = -1;

void NoteHandler(int)
{
    ssize_t w = write(handlerRanFd, "x", 1);
    (void)w;
    _exit(2);
}

TEST(CdImage, DamagedSheetsAreNotReady)
{
    TempDir dir;
    handlerRanFd = open("handler.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(handlerRanFd, 0);
    struct sigaction sa = {}, old[2];
    sa.sa_handler = NoteHandler;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGFPE, &sa, &old[0]);
    sigaction(SIGSEGV, &sa, &old[1]);
    int fd = open("disc.bin", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(ftruncate(fd, 10 * 60 * 75 * 2352), 0);
    close(fd);
    struct Case {
        const char *name, *text;
    };
    const Case cases[] = {
        // A TOC track without a mode: libcdio divides by its sector size 0.
        {"nomode.toc", "CD_ROM\n\nTRACK \nDATAFILE \"disc.bin\" 02:00:"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::ofstream(dir.path() + "/" + c.name) << c.text;
        setenv("SPOOLWS_CDROM", (dir.path() + "/" + c.name).c_str(), 1);
        EXPECT_EQ(DiskInfoStatus(), CD_STATUS_DONE | CD_STATUS_ERROR | CD_ERR_NOT_READY);
    }
    sigaction(SIGFPE, &old[0], nullptr);
    sigaction(SIGSEGV, &old[1], nullptr);
    close(handlerRanFd);
    EXPECT_EQ(std::filesystem::file_size("handler.txt"), 0u) << "a fault handler ran";
    // A sound image still reads.
    std::ofstream(dir.path() + "/good.toc") << "CD_DA\n\nTRACK AUDIO\nFILE \"disc.bin\" 0 04:00:00\n";
    setenv("SPOOLWS_CDROM", (dir.path() + "/good.toc").c_str(), 1);
    EXPECT_EQ(DiskInfoStatus(), CD_STATUS_DONE);
    unsetenv("SPOOLWS_CDROM");
}

// A sheet names its data files relative to its own folder: the image reads
// the same from any current directory, named by an absolute path or by one
// relative to the current directory, and that directory stays as it was.
// (A .cue is read with the .bin of its own name, whatever its FILE line.)
TEST(CdImage, FileNamesInTheSheetAreThoseOfItsFolder)
{
    TempDir dir;
    ASSERT_EQ(mkdir("img", 0755), 0);
    ASSERT_EQ(mkdir("img/data", 0755), 0);
    ASSERT_EQ(mkdir("elsewhere", 0755), 0);
    // 3:30 of silence, sparse, beside the sheets and in a subfolder.
    for (const char *bin : {"img/disc.bin", "img/data/track.bin"}) {
        int fd = open(bin, O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(ftruncate(fd, (210 * 75) * 2352), 0);
        close(fd);
    }
    // Two tracks, 1:00 and 2:30; absolute addresses are 2 s later.
    std::ofstream("img/disc.toc") << "CD_DA\n\nTRACK AUDIO\nFILE \"disc.bin\" 0 01:00:00\n\n"
                                     "TRACK AUDIO\nFILE \"disc.bin\" 01:00:00 02:30:00\n";
    std::ofstream("img/sub.toc") << "CD_DA\n\nTRACK AUDIO\nFILE \"data/track.bin\" 0 01:00:00\n\n"
                                    "TRACK AUDIO\nFILE \"data/track.bin\" 01:00:00 02:30:00\n";
    std::ofstream("img/disc.cue") << "FILE \"disc.bin\" BINARY\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n"
                                     "  TRACK 02 AUDIO\n    INDEX 01 01:00:00\n";
    const std::string times = "1-2 03:32:00, 00:02:00, 01:02:00";
    struct Case {
        const char *cwd, *image; // cwd: "/" or within the temporary folder
        bool absolute;           // image within the temporary folder, else as given (relative to cwd)
    };
    const Case cases[] = {
        {"elsewhere", "img/disc.toc", true},
        {"elsewhere", "../img/disc.toc", false},
        {"elsewhere", "img/sub.toc", true},
        {"elsewhere", "./../img/sub.toc", false},
        {"img/data", "../disc.toc", false},
        {".", "img/disc.toc", false},
        {"img", "disc.toc", false},
        {"/", "img/disc.toc", true},
        {"elsewhere", "img/disc.cue", true},
        {"elsewhere", "../img/disc.cue", false},
    };
    for (const Case &c : cases) {
        std::string cwd = c.cwd[0] == '/' ? c.cwd : dir.path() + "/" + c.cwd;
        std::string image = c.absolute ? dir.path() + "/" + c.image : c.image;
        SCOPED_TRACE(std::string("in ") + c.cwd + ": " + image);
        ASSERT_EQ(chdir(cwd.c_str()), 0);
        std::string before = Cwd();
        setenv("SPOOLWS_CDROM", image.c_str(), 1);
        EXPECT_EQ(DiscTimes(), times);
        EXPECT_EQ(Cwd(), before) << "the program's current directory changed";
    }
    ASSERT_EQ(chdir(dir.path().c_str()), 0);
    unsetenv("SPOOLWS_CDROM");
}

} // namespace
