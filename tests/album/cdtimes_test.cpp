// CD track times read through libcdio from disc images made here, the
// retry pause, and F9 on the album form.
#include "album/albumtest.h"

#include "platform/clock.h"
#include "support/fifo.h"
#include "support/tempdir.h"

#include <sys/stat.h>

using namespace albumtest;

namespace {

class CdTest : public AlbumTest {};

// Frames of a time in seconds.
int S(int seconds) { return seconds * 75; }

TEST_F(CdTest, LengthsAreWholeSecondDifferencesOfTheStarts)
{
    TempDir dir;
    // Absolute addresses are 2 s later than the file offsets. Track 2
    // starts at 4:09:74 absolute (00:02:00 + 4:07:74): 247 s whole, though
    // nearly 248 s of sound; track 3 ends at the lead-out.
    std::string cue = MakeDisc(dir.path(), 1, {0, S(247) + 74, S(247 + 185)}, S(247 + 185 + 63) + 10);
    setenv("SPOOLWS_CDROM", cue.c_str(), 1);
    EXPECT_EQ(CdPresent(), 1);
    int16_t len[CD_MAX_TRACKS] = {0};
    ASSERT_EQ(CdReadTrackTimes(len, 100), 3);
    EXPECT_EQ(len[0], 247);
    EXPECT_EQ(len[1], 185);
    EXPECT_EQ(len[2], 63);
    // The raw disk info: tracks 1 to 3, lead-out at its Red Book address.
    EXPECT_EQ(cdDiskInfo[1], 1);
    EXPECT_EQ(cdDiskInfo[2], 3);
    int leadOut = S(247 + 185 + 63) + 10 + 150;
    EXPECT_EQ(cdDiskInfo[3], leadOut % 75);
    EXPECT_EQ(cdDiskInfo[4], leadOut / 75 % 60);
    EXPECT_EQ(cdDiskInfo[5], leadOut / 75 / 60);
}

TEST_F(CdTest, DiscStartingAtTrackTwoAndShortBuffer)
{
    TempDir dir;
    std::string cue = MakeDisc(dir.path(), 2, {0, S(100), S(300), S(330)}, S(400));
    setenv("SPOOLWS_CDROM", cue.c_str(), 1);
    int16_t len[CD_MAX_TRACKS] = {0};
    ASSERT_EQ(CdReadTrackTimes(len, 100), 4);
    EXPECT_EQ(len[0], 100);
    EXPECT_EQ(len[3], 70); // the last ends at the lead-out
    // Asking for fewer tracks: the last one read ends where the next begins.
    int16_t two[2] = {0, 0};
    ASSERT_EQ(CdReadTrackTimes(two, 2), 2);
    EXPECT_EQ(two[1], 200);
}

TEST_F(CdTest, NoDriveOrNoDisc)
{
    int16_t len[CD_MAX_TRACKS];
    setenv("SPOOLWS_CDROM", "", 1); // no drive
    EXPECT_EQ(CdPresent(), 0);
    EXPECT_EQ(CdReadTrackTimes(len, 100), 0);
    TempDir dir;
    std::string missing = dir.path() + "/none.cue"; // a drive without a disc
    setenv("SPOOLWS_CDROM", missing.c_str(), 1);
    EXPECT_EQ(CdPresent(), 1);
    EXPECT_EQ(CdReadTrackTimes(len, 100), 0);
    std::ofstream(dir.path() + "/junk.cue") << "this is not a cue sheet\n";
    setenv("SPOOLWS_CDROM", (dir.path() + "/junk.cue").c_str(), 1);
    EXPECT_EQ(CdReadTrackTimes(len, 100), 0);
    // A FIFO is no disc, and reading it must not wait for a writer.
    std::string fifo = dir.path() + "/fifo.cue";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    setenv("SPOOLWS_CDROM", fifo.c_str(), 1);
    EXPECT_EQ(CdPresent(), 1);
    uint16_t n = 99;
    EXPECT_TRUE(ReturnsPromptly(fifo, [&] { n = CdReadTrackTimes(len, 100); }));
    EXPECT_EQ(n, 0);
}

TEST_F(CdTest, DriverRefusesBadRequests)
{
    TempDir dir;
    setenv("SPOOLWS_CDROM", MakeDisc(dir.path(), 1, {0, S(60)}, S(120)).c_str(), 1);
    ASSERT_EQ(CdPresent(), 1);
    uint8_t block[CD_CONTROL_BLOCK_SIZE] = {0};
    block[1] = 1;
    EXPECT_EQ(CdIoctlInput(cdDrives, block, CD_IOCTL_TRACK_INFO, 7), 0);
    EXPECT_EQ(block[3], 2); // 00:02:00
    block[1] = 9;           // no such track
    EXPECT_EQ(CdIoctlInput(cdDrives, block, CD_IOCTL_TRACK_INFO, 7), 21);
    EXPECT_EQ(CdIoctlInput(cdDrives, block, 42, 7), 21); // unknown control code
    uint8_t other[CD_DRIVE_ENTRY_SIZE] = {0, 7, 0, 0, 0}; // no such device
    EXPECT_EQ(CdIoctlInput(other, block, CD_IOCTL_DISK_INFO, 7), 21);
    EXPECT_NE(cdRequest[4] & 0x80, 0);
}

uint32_t fakeTick;
int tickCalls;
uint32_t FakeTicks()
{
    tickCalls++;
    return fakeTick = (fakeTick + 1) % 0x1800B0;
}

TEST_F(CdTest, RetryPauseCountsTicksAcrossMidnight)
{
    for (uint32_t start : {1000u, 0x1800B0u - 5u}) {
        fakeTick = start;
        tickCalls = 0;
        cdTicks = FakeTicks;
        CdWaitTicks(CD_RETRY_TICKS);
        cdTicks = ClockTicks;
        EXPECT_EQ(tickCalls, CD_RETRY_TICKS + 1) << start;
    }
}

// F9 on a form: title "Disc", artist "Band", media LP; 12 tracks.
TEST_F(CdTest, ReadingTheDiscFillsTheLines)
{
    TempDir dir;
    std::vector<int> starts;
    for (int i = 0; i < 12; i++) starts.push_back(S(200 * i));
    std::string cue = MakeDisc(dir.path(), 1, starts, S(200 * 12 - 30));
    setenv("SPOOLWS_CDROM", cue.c_str(), 1);
    // Lines 1 and 2 get titles first; media LP (the menu's second item).
    Run(HAlbum{0}, K("Disc", {TAB}) + K("Band", {TAB, DOWN, ENTER}) + K("Intro", {DOWN}) + K("Two", {F9, ESC}));
    EXPECT_TRUE(SeenText(" F2 - New album  F5 - Cut  F6 - Paste  F7 - Insert  F9 - Read CD  Esc - Exit\xBC"));
    HAlbum a = FindAlbum("Disc");
    ASSERT_TRUE(XVerify(a));
    EXPECT_EQ(IGetAlbumMedia(a), MEDIA_CD);
    std::string want = "Intro:1:200:Band,Two:2:200:Band";
    for (int i = 3; i <= 11; i++) want += "," + std::to_string(i) + ":" + std::to_string(i) + ":200:Band";
    want += ",12:12:170:Band";
    EXPECT_EQ(AlbumSongs(a), want);
    // 200 s shows as " 3" and "20".
    bool shown = false;
    for (const std::string &s : Seen()) shown = shown || (s.find("Intro") != std::string::npos && s.find(" 3:20") != std::string::npos);
    EXPECT_TRUE(shown);
}

TEST_F(CdTest, EmptyDriveShowsTheErrorAfterOneRetry)
{
    TempDir dir;
    setenv("SPOOLWS_CDROM", (dir.path() + "/none.cue").c_str(), 1);
    fakeTick = 0x1800B0 - 3; // just before midnight
    tickCalls = 0;
    cdTicks = FakeTicks;
    // F9, the error box (any key), then Esc: an empty new album stores nothing.
    Run(HAlbum{0}, K("", {F9, ' ', ESC}));
    cdTicks = ClockTicks;
    EXPECT_EQ(tickCalls, CD_RETRY_TICKS + 1);
    EXPECT_TRUE(SeenText("Unable to read CD drive; check your disc and try again."));
    EXPECT_EQ(albumCnt, 0);
}

// The status line stays inside the bottom border: the corner at column 78
// of row 25 is kept in every case, with and without a drive.
TEST_F(CdTest, StatusLineKeepsTheCorner)
{
    HAlbum album = StoreAlbum("Old", MEDIA_CD, {{"Song", 100, "Band", 1}});
    for (const char *drive : {"", "/nonexistent/disc.cue"}) {
        setenv("SPOOLWS_CDROM", drive, 1);
        for (HAlbum a : {HAlbum{0}, album}) {
            bool editing = XVerify(a) != 0;
            Run(a, editing ? std::vector<int>{ESC, 'N'} : std::vector<int>{ESC});
            ASSERT_FALSE(Seen().empty());
            const std::string &screen = Seen()[0];
            std::string bottom = screen.substr(24 * 81, 80);
            EXPECT_EQ((uint8_t)bottom[0], 0xC8) << drive << editing;
            EXPECT_EQ((uint8_t)bottom[77], 0xBC) << drive << editing << "\n" << bottom;
        }
    }
}

TEST_F(CdTest, WithoutADriveF9IsNotOffered)
{
    Run(HAlbum{0}, K("", {F9, ESC}));
    EXPECT_TRUE(SeenText(" F1 - Help  F2 - New album  F5 - Cut  F6 - Paste  F7 - Insert  Esc - Exit "));
    EXPECT_FALSE(SeenText("F9"));
    EXPECT_FALSE(SeenText("Unable to read CD drive"));
}

} // namespace
