// The sample database built by the build loads whole.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "db/dbtest.h"

namespace {

// Loads the built sample into a fresh database, then checks its lists, minimum counts and, in one
// walk over the albums, the spread of media and compilations.
TEST(SampleDatabase, LoadsWithEveryMediaAndACompilation)
{
    // Two levels above the program: a/b/prog gives a/SAMPLE.MUS.
    std::filesystem::path sample = std::filesystem::path(SPW_BINARY).parent_path().parent_path() / "SAMPLE.MUS";
    if (!std::filesystem::exists(sample)) GTEST_SKIP() << "SAMPLE.MUS not built";
    FreshDb();
    LoadMusicFile(sample.c_str());
    ASSERT_EQ(dbLoaded, 1);
    EXPECT_GE(albumCnt, 40);
    EXPECT_GE(songCnt, 400);
    EXPECT_NE(Artists(), "BROKEN");
    EXPECT_NE(Albums(), "BROKEN");
    EXPECT_NE(Songs(), "BROKEN");
    std::set<int> media;
    int compilations = 0;
    for (HAlbum a = albumList; XVerify(a); a = IGetAlbumNext(a)) {
        media.insert(IGetAlbumMedia(a));
        // The first-song test keeps albums without songs from counting as compilations.
        if (!XVerify(GetAlbumSoleArtist(a)) && XVerify(IGetAlbumFirstSong(a))) compilations++;
    }
    // The set drops repeats, so its size counts different media.
    EXPECT_EQ(media.size(), (size_t)MEDIA_CNT);
    EXPECT_GE(compilations, 1);
    EXPECT_NE(Albums().find("[45]"), std::string::npos);
}

} // namespace
