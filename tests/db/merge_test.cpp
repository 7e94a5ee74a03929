// Merge of a second music file: the merged lists in name order, joined
// artists, menu values, refusals, and a damaged version-1 file merged.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>

#include "db/dbtest.h"
#include "db/dbv1.h"
#include "db/dbv1_file.h"
#include "db/merge.h"
#include "db/recbytes.h"
#include "support/sample.h"
#include "support/tempdir.h"

namespace {

// Fixture for merges. A test writes the file side with MakeFile or PutFile, builds the memory
// side, runs DoMerge, then compares Lists and walks the chains. The file comes first, because
// MakeFile leaves an empty database behind.
class Merge : public ::testing::Test {
protected:
    // Built before SetUp runs, so relative names such as F.MUS and MY.MUS land in this directory.
    TempDir dir;
    void SetUp() override { Fresh(); }

    static void Fresh()
    {
        FreshDb();
        strcpy(config.musicFile, "MY.MUS");
    }

    // Builds a database with build and saves it as path; then an empty one.
    static void MakeFile(const char *path, const std::function<void()> &build)
    {
        // Start empty, so that the file holds the records of build and no others.
        Fresh();
        build();
        // SaveMusic takes its target from config.musicFile, so path stands in for MY.MUS until the
        // closing Fresh puts that name back.
        strcpy(config.musicFile, path);
        dbChanged = 1;
        // A failed ASSERT returns from MakeFile alone: the caller goes on, and the Fresh below is
        // skipped.
        ASSERT_EQ(SaveMusic(), 1);
        Fresh();
    }

    // Merges path with keys for the boxes; returns the screens seen at keys.
    static std::string DoMerge(const char *path, std::vector<int> keys = {})
    {
        // Stays empty when the script runs out, so a test that looks for a message in it fails as
        // well.
        std::string screens;
        try {
            screens = ScreensAtKeys([&] { MergeMusicFile(path); }, keys);
        } catch (ConScriptEnd &) {
            // The exception left ScreensAtKeys halfway, so the key observer is taken off here; it
            // must not outlive this call.
            ConSetKeyObserver(nullptr);
            ADD_FAILURE() << "more boxes than keys";
        }
        // Together with the catch above this pins the number of boxes: one key per box, neither
        // more nor fewer.
        EXPECT_EQ(ConScriptLeft(), 0u) << "fewer boxes than keys";
        // Drops keys left over, which would otherwise answer a box of the next merge in the same
        // test.
        ConScriptKeys({});
        return screens;
    }

    static std::string Lists() { return Artists() + "|" + Albums() + "|" + Songs(); }

    // Every song on its artist's chain and its album's chain.
    static void ExpectChainsComplete()
    {
        // Each chain is entered through the song's own artist and album. A song that points to a
        // joined artist but was not linked into its chain is therefore caught, even when the three
        // main lists look right.
        for (HSong s = songList; XVerify(s); s = IGetSongNext(s)) {
            bool onArtist = false, onAlbum = false;
            for (HSong t = IGetArtistFirstSong(IGetSongArtist(s)); XVerify(t); t = IGetSongNextSongByArtist(t))
                onArtist = onArtist || t.h == s.h;
            for (HSong t = IGetAlbumFirstSong(IGetSongAlbum(s)); XVerify(t); t = IGetSongNextSongOnAlbum(t))
                onAlbum = onAlbum || t.h == s.h;
            EXPECT_TRUE(onArtist && onAlbum) << SongTitle(s);
        }
    }
};

// The file side of several tests. Its "Abba" and the "ABBA" of MemoryDb differ in case only and
// must become one artist, while the two albums named Arrival stay apart.
void FileDb()
{
    StoreAlbum("Arrival", MEDIA_LP, {{"Money", 180, "Abba", 1}, {"Fernando", 200, "Abba", 2}});
    StoreAlbum("Jazz", MEDIA_CD, {{"Mustapha", 210, "Queen", 1}});
}

void MemoryDb()
{
    StoreAlbum("Arrival", MEDIA_CASSETTE, {{"Knowing Me", 240, "ABBA", 1}});
    StoreAlbum("Blue", MEDIA_CD, {{"Carey", 190, "Joni", 1}});
}

TEST_F(Merge, IntoAnEmptyDatabase)
{
    MakeFile("F.MUS", FileDb);
    DoMerge("F.MUS");
    EXPECT_EQ(Lists(), "Abba,Queen|Arrival,Jazz|Fernando,Money,Mustapha");
    EXPECT_EQ(dbChanged, 1);
    // No LoadMusicFile ran here, yet the merge must leave the database marked as loaded.
    EXPECT_EQ(dbLoaded, 1);
    ExpectChainsComplete();
}

TEST_F(Merge, ListsInterleaveAndEqualArtistsJoin)
{
    MakeFile("F.MUS", FileDb);
    MemoryDb();
    dbChanged = 0;
    DoMerge("F.MUS");
    // The joined artist carries the file's spelling, "Abba", not the "ABBA" held in memory.
    EXPECT_EQ(Lists(), "Abba,Joni,Queen|Arrival,Arrival,Blue,Jazz|Carey,Fernando,Knowing Me,Money,Mustapha");
    // Two artists from each side, less the one that joined.
    EXPECT_EQ(artistCnt, 3);
    EXPECT_EQ(IGetAlbumMedia(albumList), MEDIA_LP) << "the merged-in album comes first";
    // Chains are not in title order. Loading pushes Fernando and then Money to the front, giving
    // Money,Fernando; the song from memory stands before those two.
    EXPECT_EQ(ArtistChain(artistList), "Knowing Me,Money,Fernando");
    ExpectChainsComplete();

    // Saved and read back, every song keeps its own artist and album.
    dbChanged = 1;
    // A music file stores each song's artist and album as index numbers. Numbers left stale by the
    // merge would do no harm in memory and show only after this save and reload.
    ASSERT_EQ(SaveMusic(), 1);
    std::string before = Lists();
    FreshDb();
    strcpy(config.musicFile, "MY.MUS");
    LoadMusicFile("MY.MUS");
    EXPECT_EQ(Lists(), before);
    // The third song is Knowing Me, which was in memory under "ABBA"; it must now name the joined
    // artist.
    EXPECT_EQ(ArtistName(IGetSongArtist(IGetSongNext(IGetSongNext(songList)))), "Abba");
    EXPECT_EQ(AlbumTitle(IGetSongAlbum(songList)), "Blue");
    ExpectChainsComplete();
}

TEST_F(Merge, SeamsWhenOneSideSortsFirst)
{
    struct Case {
        const char *name;
        std::function<void()> file, memory;
        const char *want;
    };
    auto one = [](const char *album, const char *song, const char *artist) {
        // The returned closure copies the three pointers. That is enough, since they point to
        // string literals, which outlive it.
        return [=] { StoreAlbum(album, MEDIA_CD, {{song, 1, artist, 1}}); };
    };
    // In each case one side sorts wholly before the other in all three lists, so each result has a
    // single seam where the last record of one side meets the first of the other.
    std::vector<Case> cases = {
        {"file after memory", one("Zed", "zz", "Zappa"), one("Abc", "aa", "Adams"), "Adams,Zappa|Abc,Zed|aa,zz"},
        {"file before memory", one("Abc", "aa", "Adams"), one("Zed", "zz", "Zappa"), "Adams,Zappa|Abc,Zed|aa,zz"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        MakeFile("F.MUS", c.file);
        c.memory();
        dbChanged = 0;
        DoMerge("F.MUS");
        EXPECT_EQ(Lists(), c.want);  // checks both links at the seam
    }
}

// Albums as "title", or "title/charField1" where that field is set, to
// tell equal titles apart.
std::string LabelledAlbums()
{
    // Albums reports a bad list with one of these words. Passing the word on makes the comparison
    // fail with that reason and avoids walking the list.
    if (Albums() == "BROKEN" || Albums() == "BADCOUNT") return Albums();
    std::string out;
    char b[100];
    for (HAlbum a = albumList; XVerify(a); a = IGetAlbumNext(a)) {
        out += (out.empty() ? "" : ",") + AlbumTitle(a);
        if (*IGetAlbumCharField1(a, b, 100)) out += std::string("/") + b;
    }
    return out;
}

TEST_F(Merge, EveryListEndsInNameOrderWhateverOrderEitherSideHeld)
{
    // Bracketed titles are appended when added, so a saved file and the
    // list in memory may each hold titles out of name order.
    auto singles = [] {
        // Added in this order the pair is out of name order, since "[3" sorts before "[45". Both
        // sort after titles that begin with a capital letter.
        StoreAlbum("[45]", MEDIA_45, {{"Side", 1, "Artie", 1}});
        StoreAlbum("[3\" CD]", MEDIA_3IN_CD, {{"Mini", 1, "Artie", 1}});
    };
    auto zuluAndSingles = [] {
        StoreAlbum("Zulu Nights", MEDIA_CD, {{"Zz", 1, "Zola", 1}});
        StoreAlbum("[45]", MEDIA_45, {{"Side", 1, "Artie", 1}});
        StoreAlbum("[3\" CD]", MEDIA_3IN_CD, {{"Mini", 1, "Artie", 1}});
    };
    // Both closures hold build by value, as the inner one is called after save has returned.
    auto save = [](std::function<void()> build) { return [=] { MakeFile("F.MUS", build); }; };
    // Version-1 files of older make: artists and songs out of order too.
    auto v1 = [](V1Spec file) { return [=] { PutFile("F.MUS", file.Bytes()); }; };
    struct Case {
        const char *name;
        std::function<void()> file, memory;
        const char *want;
    };
    std::vector<Case> cases = {
        {"bracketed titles in the file", save(singles),
         [] {
             StoreAlbum("Adagio Moments", MEDIA_CD, {{"Air", 1, "Bach", 1}});
             StoreAlbum("Zoo", MEDIA_CD, {{"Zebra", 1, "Zappa", 1}});
         },
         "Artie,Bach,Zappa|Adagio Moments,Zoo,[3\" CD],[45]|Air,Mini,Side,Zebra"},
        {"bracketed titles in memory",
         save([] {
             StoreAlbum("Lieder", MEDIA_CD, {{"Lied", 1, "Lotte", 1}});
             StoreAlbum("Mendelssohn", MEDIA_CD, {{"Song", 1, "Felix", 1}});
         }),
         [] {
             StoreAlbum("Adagio", MEDIA_CD, {{"Air", 1, "Bach", 1}});
             StoreAlbum("[45]", MEDIA_45, {{"Side", 1, "Artie", 1}});
             StoreAlbum("[3\" CD]", MEDIA_3IN_CD, {{"Mini", 1, "Artie", 1}});
         },
         "Artie,Bach,Felix,Lotte|Adagio,Lieder,Mendelssohn,[3\" CD],[45]|Air,Lied,Mini,Side,Song"},
        {"a file merged into itself", save(zuluAndSingles), [] { LoadMusicFile("F.MUS"); },
         "Artie,Zola|Zulu Nights,Zulu Nights,[3\" CD],[3\" CD],[45],[45]|Mini,Mini,Side,Side,Zz,Zz"},
        {"equal titles out of order on both sides keep the merged-in ones first",
         save([] {
             // The second text is charField1, which LabelledAlbums prints. The file's two [45]
             // albums have another title between them; they must end as file 1, file 2, memory, so
             // equal titles keep their order within a side and the file's come first.
             StoreAlbum("[45]", MEDIA_45, {{"a", 1, "A", 1}}, "file 1");
             StoreAlbum("[3\" CD]", MEDIA_3IN_CD, {{"b", 1, "A", 1}}, "file");
             StoreAlbum("[45]", MEDIA_45, {{"c", 1, "A", 1}}, "file 2");
         }),
         [] {
             StoreAlbum("[45]", MEDIA_45, {{"d", 1, "A", 1}}, "memory");
             StoreAlbum("[3\" CD]", MEDIA_3IN_CD, {{"e", 1, "A", 1}}, "memory");
         },
         "A|[3\" CD]/file,[3\" CD]/memory,[45]/file 1,[45]/file 2,[45]/memory|a,b,c,d,e"},
        {"artists and songs out of order in a version-1 file",
         v1({{"Abe", "Zed", "Cat"},
             {{MEDIA_CD, "Gold"}},
             {{1, 0, 0, 1, "aa"}, {2, 1, 0, 2, "zz"}, {3, 2, 0, 3, "cc"}}}),
         [] { StoreAlbum("Blue", MEDIA_CD, {{"bb", 1, "Bob", 1}, {"CC", 1, "CAT", 2}}); },
         "Abe,Bob,Cat,Zed|Blue,Gold|aa,bb,cc,CC,zz"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Needed for the version-1 case: PutFile only writes bytes and, unlike MakeFile, does not
        // empty the database left by the case before.
        Fresh();
        c.file();
        // Must follow c.file(), because MakeFile empties memory and the self-merge case loads the
        // file just written.
        c.memory();
        dbChanged = 0;
        DoMerge("F.MUS");
        EXPECT_EQ(Artists() + "|" + LabelledAlbums() + "|" + Songs(), c.want);
        ExpectChainsComplete();
    }
    // The last case's joined artist holds the songs of both.
    EXPECT_EQ(ArtistChain(IGetArtistNext(IGetArtistNext(artistList))), "CC,cc");
}

TEST_F(Merge, SortsAnyOrderStablyAndLinksBothWays)
{
    // Bracketed titles stay in the order added, so any list can be laid
    // out; each key's label tells the records of equal key apart.
    for (const std::string keys : {"ab", "ba", "abcabc", "cbacba", "aaaaa", "dcbaabcd", "bdacbdacbdac", "zyxwvutsr"}) {
        // The strings cover sorted, reversed, repeating and all-equal keys. In "zyxwvutsr" no two
        // neighbours are in order; "aaaaa" must come back untouched.
        SCOPED_TRACE(keys);
        Fresh();
        std::vector<std::pair<char, std::string>> want;
        for (size_t i = 0; i < keys.size(); i++) {
            std::string label = std::to_string(i);
            // The label is the position at which the album was added. For "ba" the list starts as
            // [b]/0,[a]/1 and must end as [a]/1,[b]/0.
            AddAlbum((std::string("[") + keys[i] + "]").c_str(), label.c_str(), "", MEDIA_45, 1, 1);
            want.push_back({keys[i], label});
        }
        // Compares the key alone, so equal keys keep their labels in rising order; this is the
        // reference for stability.
        std::stable_sort(want.begin(), want.end(), [](auto &x, auto &y) { return x.first < y.first; });
        std::string expected;
        for (auto &[key, label] : want) expected += (expected.empty() ? "[" : ",[") + std::string(1, key) + "]/" + label;

        // The head may change, so the returned handle has to replace albumList.
        albumList = MergeSortedRuns(albumList, MergeCompareAlbums, IGetAlbumNext, ISetAlbumNext, ISetAlbumPrev);
        uint16_t i = 0;
        // The sort is handed only an order and the link functions, so the index numbers are
        // brought in line with the new positions here.
        for (HAlbum a = albumList; XVerify(a); a = IGetAlbumNext(a)) ISetAlbumIndex(a, (int16_t)i++);
        EXPECT_EQ(LabelledAlbums(), expected);  // checks every prev link too
    }
}

TEST_F(Merge, SampleWithSinglesSavedByTheProgram)
{
    std::string sample = SampleDatabasePath();
    if (!std::filesystem::exists(sample)) GTEST_SKIP() << "SAMPLE.MUS not built";
    // Two singles without titles entered one after the other and saved.
    MakeFile("ARTIE.MUS", [] {
        StoreAlbum("[45]", MEDIA_45, {{"Forty", 150, "Artie", 1}});
        StoreAlbum("[3\" CD]", MEDIA_3IN_CD, {{"Three", 160, "Artie", 1}});
    });
    // Loaded after MakeFile, which would have emptied it again.
    LoadMusicFile(sample.c_str());
    ASSERT_EQ(dbLoaded, 1);
    dbChanged = 0;
    uint16_t before = albumCnt;
    DoMerge("ARTIE.MUS");
    ASSERT_EQ(albumCnt, before + 2);
    // Two buffers, because both titles are needed at once for the comparison and the failure text.
    char x[100], y[100];
    for (HAlbum a = albumList; XVerify(IGetAlbumNext(a)); a = IGetAlbumNext(a))
        EXPECT_LE(NameCompare(GetAlbumTitle(a, x, 100), GetAlbumTitle(IGetAlbumNext(a), y, 100)), 0) << x << " / " << y;
    for (HSong s = songList; XVerify(IGetSongNext(s)); s = IGetSongNext(s))
        EXPECT_LE(NameCompare(GetSongTitle(s, x, 100), GetSongTitle(IGetSongNext(s), y, 100)), 0) << x << " / " << y;
    // Holds because the sample has a title that sorts before this one; a single put at the head of
    // the list unsorted would fail here.
    EXPECT_NE(AlbumTitle(albumList), "[3\" CD]");
    ExpectChainsComplete();
}

TEST_F(Merge, SameFileTwiceDoublesAlbumsAndSongsOnly)
{
    MakeFile("F.MUS", FileDb);
    DoMerge("F.MUS");
    // The first merge left dbChanged set. Unsaved changes make a load do nothing, but they must
    // not stop a merge.
    DoMerge("F.MUS");
    EXPECT_EQ(Lists(), "Abba,Queen|Arrival,Arrival,Jazz,Jazz|Fernando,Fernando,Money,Money,Mustapha,Mustapha");
    EXPECT_EQ(ArtistChain(IGetArtistNext(artistList)), "Mustapha,Mustapha");
    ExpectChainsComplete();
}

TEST_F(Merge, MenuValuesAboveTheNewChoiceCountBecomeOne)
{
    MakeFile("F.MUS", [] {
        userFields.menuChoiceCnt[0] = 3;
        StoreAlbum("New", MEDIA_CD, {{"n", 1, "N", 1}}, "", "", 3, 1);
    });
    StoreAlbum("High", MEDIA_CD, {{"h", 1, "H", 1}}, "", "", 5, 4);
    StoreAlbum("Low", MEDIA_CD, {{"l", 1, "L", 1}}, "", "", 2, 0);
    dbChanged = 0;
    DoMerge("F.MUS");
    EXPECT_EQ(Albums(), "High,Low,New");
    EXPECT_EQ(userFields.menuChoiceCnt[0], 3);
    // Field 1 has 3 choices after the merge: 5 is above that and becomes 1, while 2 and 3 stay.
    // Field 2 has none: 4 becomes 1, 0 is not above the count and stays 0, and 1 remains 1.
    std::vector<std::pair<int, int>> want = {{1, 1}, {2, 0}, {3, 1}};
    HAlbum a = albumList;
    for (auto [m1, m2] : want) {
        EXPECT_EQ(IGetAlbumMenuField1(a), m1);
        EXPECT_EQ(IGetAlbumMenuField2(a), m2) << "field 2 has no choices";
        a = IGetAlbumNext(a);
    }
}

TEST_F(Merge, DuplicateNamesWithinTheFileJoinAsWell)
{
    // A file of older make may hold one name twice; all three join.
    V1Spec v1{{"Abba", "ABBA"}, {{MEDIA_CD, "Gold"}}, {{1, 0, 0, 1, "one"}, {2, 1, 0, 2, "two"}}};
    PutFile("OLD.MUS", v1.Bytes());
    StoreAlbum("Arrival", MEDIA_CD, {{"three", 1, "abba", 1}});
    dbChanged = 0;
    DoMerge("OLD.MUS");
    EXPECT_EQ(Lists(), "Abba|Arrival,Gold|one,three,two");
    // All three songs hang on the one artist left, in the order the joins produce, which is not
    // title order.
    EXPECT_EQ(ArtistChain(artistList), "two,three,one");
    ExpectChainsComplete();
}

TEST_F(Merge, FilesThatAddNothingLeaveTheDatabase)
{
    StoreAlbum("Blue", MEDIA_CD, {{"Carey", 190, "Joni", 1}});
    dbChanged = 1;
    // dbChanged stays set and nothing is merged, whatever the reason.
    EXPECT_NE(DoMerge("NONE.MUS", {13}).find("Could not open database file."), std::string::npos);
    EXPECT_EQ(dbChanged, 1);

    // The first byte is the version, 1, and the file ends one byte later, far too short for its
    // records.
    PutFile("BAD.MUS", std::vector<uint8_t>{1, 5});
    EXPECT_NE(DoMerge("BAD.MUS", {13}).find("Could not read database file."), std::string::npos);
    EXPECT_EQ(dbChanged, 1);

    // Cleared so that a merge of no records that sets the flag would be noticed.
    dbChanged = 0;
    PutFile("EMPTY.MUS", V1Spec{}.Bytes());
    EXPECT_EQ(DoMerge("EMPTY.MUS"), "");
    EXPECT_EQ(dbChanged, 0);
    EXPECT_EQ(Lists(), "Joni|Blue|Carey");

    // Only albums without songs: they are merged and counted.
    V1Spec bare{{"Nobody"}, {{MEDIA_CD, "Alone"}}, {}};
    PutFile("BARE.MUS", bare.Bytes());
    DoMerge("BARE.MUS");
    // Nobody has no songs and is left out, while the album Alone comes in without any.
    EXPECT_EQ(Lists(), "Joni|Alone,Blue|Carey");
    EXPECT_EQ(dbChanged, 1);
}

// A sound version-2 file of r artists, a albums and s songs, every text
// empty and every song on the first artist and album.
std::vector<uint8_t> BlankFile(uint16_t r, uint16_t a, uint16_t s)
{
    // Layout: the header with its three counts at 397, 399 and 401, then 6 bytes per album, 8 per
    // song, the texts, their length bytes and the string count.
    std::vector<uint8_t> b(MUSIC_HEADER_SIZE, 0);
    b[0] = 2;
    WrU16(&b[397], r);
    WrU16(&b[399], a);
    WrU16(&b[401], s);
    b.resize(b.size() + 6u * a + 8u * s, 0);
    // Media and both menu values lie in three arrays of a entries each, so 3 * a words of 1 fill
    // them all.
    for (uint32_t i = 0; i < 3u * a; i++) WrU16(&b[MUSIC_HEADER_SIZE + 2 * i], 1);
    // Sets the time, the first word of each entry; artist, album and track stay 0.
    for (uint32_t j = 0; j < s; j++) WrU16(&b[MUSIC_HEADER_SIZE + 6u * a + 8 * j], 1);
    // One string per artist and song, three per album. The count is stored in 16 bits, so callers
    // must keep n at 65535 or less.
    uint32_t n = r + 3u * a + s;
    // An empty text is just its terminator, and its length byte counts that terminator, hence n
    // zeros and then n ones.
    b.resize(b.size() + n, 0);
    b.resize(b.size() + n, 1);
    b.push_back((uint8_t)n);
    b.push_back((uint8_t)(n >> 8));
    return b;
}

TEST_F(Merge, RefusedWhenTheListsWouldNotFitAMusicFile)
{
    StoreAlbum("Blue", MEDIA_CD, {{"Carey", 190, "Joni", 1}});
    dbChanged = 0;
    struct Case {
        const char *name;
        uint16_t r, a, s;
    };
    // Each file is valid alone, with at most 65535 strings, the most a pool can count. Memory adds
    // 5: one artist, one song and three for the album. For "songs" that is 1 + 3 + 65531 = 65535,
    // and 65540 after the merge.
    for (const Case &c : {Case{"songs", 1, 1, 65531}, Case{"albums", 1, 21844, 1}, Case{"strings", 5, 21843, 1},
                          Case{"albums without songs", 0, 21845, 0}}) {
        SCOPED_TRACE(c.name);
        PutFile("HUGE.MUS", BlankFile(c.r, c.a, c.s));
        std::string seen = DoMerge("HUGE.MUS", {13});
        EXPECT_NE(seen.find("The merged music database would be too large."), std::string::npos);
        EXPECT_EQ(Lists(), "Joni|Blue|Carey");
        EXPECT_EQ(dbChanged, 0);
    }

    // Counts that the file does not bear out are damage, not size.
    for (const Case &c : {Case{"header only", 60000, 60000, 60000}, Case{"short file", 1, 1, 65531}}) {
        SCOPED_TRACE(c.name);
        // Only the header counts are altered. "short file" has the same counts as "songs" above,
        // so the two messages can differ only if the counts are checked against the file's
        // contents first.
        std::vector<uint8_t> bytes = BlankFile(1, 1, 1);
        WrU16(&bytes[397], c.r);
        WrU16(&bytes[399], c.a);
        WrU16(&bytes[401], c.s);
        PutFile("HUGE.MUS", bytes);
        std::string seen = DoMerge("HUGE.MUS", {13});
        EXPECT_NE(seen.find("Could not read database file."), std::string::npos);
        EXPECT_EQ(seen.find("would be too large"), std::string::npos);
        EXPECT_EQ(Lists(), "Joni|Blue|Carey");
        EXPECT_EQ(dbChanged, 0);
    }
}

TEST_F(Merge, FileWithoutRecordsKeepsTheFieldDefinitions)
{
    strcpy(userFields.fieldName[0], "Mood");
    userFields.menuChoiceCnt[0] = 3;
    strcpy(userFields.menuChoice[0][2], "Sunny");
    StoreAlbum("Blue", MEDIA_CD, {{"Carey", 190, "Joni", 1}}, "", "", 3, 1);
    UserFieldDefs mine = userFields;

    UserFieldDefs foreign = {};
    strcpy(foreign.fieldName[0], "Foreign");
    // Were these definitions taken over, Blue's menu value 3 would lie above the count of 1 and be
    // reset to 1.
    foreign.menuChoiceCnt[0] = 1;
    std::vector<uint8_t> bytes = BlankFile(0, 0, 0);
    // The definitions start at byte 5, after the version byte and the four-byte memory figure.
    UserFieldsToBytes(&foreign, &bytes[5]);
    PutFile("NONE2.MUS", bytes);
    // Run with both values, since the merge must neither set the flag nor clear it.
    for (uint8_t changed : {0, 1}) {
        dbChanged = changed;
        EXPECT_EQ(DoMerge("NONE2.MUS"), "");
        EXPECT_EQ(memcmp(&userFields, &mine, sizeof mine), 0);
        EXPECT_EQ(dbChanged, changed);
        EXPECT_EQ(IGetAlbumMenuField1(albumList), 3);
        EXPECT_EQ(Lists(), "Joni|Blue|Carey");
    }
}

TEST_F(Merge, DamagedVersion1FileIsRepairedWithoutTouchingTheMusicFile)
{
    // Two marker bytes in the configured music file; they must still be there after the repair,
    // which works on OLD.MUS.
    PutFile("MY.MUS", std::vector<uint8_t>{7, 7});
    V1Spec v1{{"Abba", "Solo"},
                {{MEDIA_CD, "Broken"}, {MEDIA_CD, "Fine"}},
                {{1, 1, 0, 2, "b1"}, {2, 0, 1, 1, "f1"}, {3, 1, 0, 2, "b2"}}};
    PutFile("OLD.MUS", v1.Bytes());
    StoreAlbum("Arrival", MEDIA_CD, {{"Money", 1, "ABBA", 1}});
    dbChanged = 0;
    std::string seen = DoMerge("OLD.MUS", {13});
    EXPECT_NE(seen.find("Your music file was corrupt."), std::string::npos);
    // Both songs of Broken claim track 2. The album goes with its songs, and so does Solo, who had
    // no others. Fine survives, and its Abba joins the "ABBA" in memory.
    EXPECT_EQ(Lists(), "Abba|Arrival,Fine|f1,Money");
    EXPECT_EQ(dbChanged, 1);
    EXPECT_EQ(FileBytes("MY.MUS"), (std::vector<uint8_t>{7, 7}));
    std::vector<uint8_t> report = FileBytes(V1_REPORT_FILE);
    std::string text(report.begin(), report.end());
    EXPECT_NE(text.find("All albums with the title \"Broken\" have been lost.\n"), std::string::npos);
    ExpectChainsComplete();
}

} // namespace
