// The Select Songs screen in a real terminal: the sample database, an
// album and two songs picked, and their total.
#include "support/sample.h"
#include "support/tempdir.h"
#include "support/tmux.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <unistd.h>

#include "db/dbtest.h"

namespace {

// The total the screen must show, from the sample read in this process:
// the second album's songs, then the first two songs by title (each once),
// with the default gap.
std::string ExpectedTotal(const std::string &path)
{
    FreshDb();
    LoadMusicFile(path.c_str());
    BigArray *ba = BaLongNew(songCnt);
    std::vector<uint32_t> picked;
    FillAlbumList(ba);
    HAlbum album = HAlbum{BaLongGet(ba, 1)};
    int n = FillAlbumSongs(ba, album);
    for (int i = 0; i < n; i++) picked.push_back(BaLongGet(ba, i));
    FillSongList(ba);
    for (int i = 0; i < 2; i++)
        if (std::find(picked.begin(), picked.end(), BaLongGet(ba, i)) == picked.end()) picked.push_back(BaLongGet(ba, i));
    BaLongFree(ba);
    int32_t total = 0;
    for (uint32_t h : picked) total += GetSongTime(HSong{h}) + config.songGap;
    char buf[32];
    snprintf(buf, sizeof buf, " %3d:%02d ", (int)(total / 60), (int)(total % 60));
    return buf;
}

TEST(SelectEndToEnd, SampleAlbumAndSongsWithTheirTotal)
{
    TempDir dir;
    std::filesystem::copy_file(SampleDatabasePath(), dir.path() + "/SAMPLE.MUS");
    std::string expected = ExpectedTotal(dir.path() + "/SAMPLE.MUS");
    ASSERT_GT(songCnt, 2);

    TmuxSession t(dir.path());
    ASSERT_TRUE(t.ok());
    ASSERT_TRUE(t.StartWithSample()) << t.Capture();
    t.Keys("s");
    ASSERT_TRUE(t.WaitFor("Selections")) << t.Capture();
    ASSERT_TRUE(t.WaitFor("F2 - Artist screen")) << t.Capture();
    // The second album, then one of its songs again (no copy).
    t.Keys("Down");
    t.Keys("s");
    t.Keys("Tab");
    t.Keys("Tab");
    t.Keys("s");
    // The song view: the first two songs.
    t.Keys("F2");
    t.Keys("F2");
    ASSERT_TRUE(t.WaitFor("F2 - Album screen")) << t.Capture();
    t.Keys("s");
    t.Keys("Down");
    t.Keys("s");
    bool shown = false;
    for (int i = 0; i < 100 && !shown; i++) {
        shown = ScreenRow(t.Capture(), 24).find(expected) != std::string::npos;
        if (!shown) usleep(50000);
    }
    EXPECT_TRUE(shown) << expected << "\n" << t.Capture();
    t.Keys("Escape");
    ASSERT_TRUE(t.WaitFor("Quit")) << t.Capture();
    t.Keys("q");
    ASSERT_TRUE(t.WaitFor("EXIT:0")) << t.Capture();
}

} // namespace
