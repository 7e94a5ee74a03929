// Damaged CD images named by SPOOLWS_CDROM: the driver refuses them with
// "not ready" and the program goes on, its own fault handlers (which give
// the terminal back) untouched by the fault.
#include "platform/cdaudio.h"

#include "support/tempdir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <signal.h>
#include <string>
#include <unistd.h>

namespace {

// Sends Audio Disk Info to the first drive; returns the status word.
uint16_t DiskInfoStatus()
{
    uint8_t list[CD_MAX_DRIVES * CD_DRIVE_ENTRY_SIZE];
    if (!CdExtDriveList(list)) return 0;
    uint8_t block[CD_CONTROL_BLOCK_SIZE] = {CD_IOCTL_DISK_INFO};
    uint8_t req[CD_REQUEST_SIZE] = {CD_REQUEST_SIZE, 0, CD_CMD_IOCTL_INPUT};
    uint32_t addr = CdExtTransferAddress(block);
    for (int b = 0; b < 4; b++) req[14 + b] = (uint8_t)(addr >> (8 * b));
    req[18] = CD_CONTROL_BLOCK_SIZE;
    CdExtSendRequest(req, (uint32_t)list[1] | (uint32_t)list[2] << 8);
    return (uint16_t)(req[3] | req[4] << 8);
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

} // namespace
