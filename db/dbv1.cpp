// Reader of version-1 music files and the repair of damaged ones.
#include "db/dbv1.h"

#include <cstdlib>
#include <cstring>

#include "db/db.h"
#include "db/db2.h"
#include "db/recbytes.h"
#include "config/config.h"
#include "platform/assert.h"
#include "platform/files.h"
#include "ui/msgbox.h"

const char V1_REPORT_FILE[] = "muserror.txt";

static const char *const READ_FAILED = "Could not read database file.";

// A text of the file: where its L bytes start and L.
struct V1Text {
    // Offset from the start of the buffer given to V1Parse, so a V1Text means nothing without that
    // buffer, which has to outlive the tables.
    uint32_t off;
    uint8_t len;
};

struct V1Album {
    int16_t media;
    V1Text title;
    uint8_t corrupt;  // two songs share a track
};

struct V1Song {
    int16_t time;
    // Positions in the file's own artist and album tables, not in the database lists; V1Parse has
    // checked both against the counts.
    uint16_t artist, album;
    int16_t track;
    V1Text title;
};

// The file's records as found by V1Parse; null arrays: count only.
struct V1File {
    uint32_t r, a, s;
    V1Text *artists;
    V1Album *albums;
    V1Song *songs;
};

// Cursor over the file's bytes; every read is checked against the end.
struct V1Cursor {
    const uint8_t *buf;
    // pos never passes n, so n - pos cannot wrap below zero.
    size_t n, pos;
};

static bool Take(V1Cursor *c, size_t k, const uint8_t **p)
{
    // Compares with what is left instead of adding k to pos, so the sum cannot overflow. A refused
    // read leaves the cursor and *p as they were.
    if (c->n - c->pos < k) return false;
    *p = c->buf + c->pos;
    c->pos += k;
    return true;
}

static bool TakeU16(V1Cursor *c, uint16_t *v)
{
    const uint8_t *p;
    if (!Take(c, 2, &p)) return false;
    *v = RdU16(p);
    return true;
}

static bool TakeText(V1Cursor *c, V1Text *t)
{
    const uint8_t *p;
    if (!Take(c, 1, &p)) return false;
    uint8_t len = *p;
    // Taken between the two reads, when the cursor stands just behind the length byte. With a
    // length byte of 5 at position 10, off is 11 and the cursor ends at 16.
    uint32_t off = (uint32_t)c->pos;
    if (!Take(c, len, &p)) return false;
    if (t) *t = V1Text{off, len};
    return true;
}

// Walks the whole file (after the version byte) and checks it; fills the
// arrays of f that are not null.
static bool V1Parse(const uint8_t *buf, size_t n, V1File *f, bool (*sized)(V1File *, int))
{
    V1Cursor c = {buf, n, 0};
    uint16_t cnt;
    const uint8_t *p;

    if (!TakeU16(&c, &cnt)) return false;
    f->r = cnt;
    // Called once the count is known and before the loop that fills the table. With a null sized
    // the arrays stay null, and the same loops only check the file.
    if (sized && !sized(f, 0)) return false;
    for (uint32_t i = 0; i < f->r; i++)
        if (!TakeText(&c, f->artists ? &f->artists[i] : nullptr)) return false;

    if (!TakeU16(&c, &cnt)) return false;
    f->a = cnt;
    if (sized && !sized(f, 1)) return false;
    for (uint32_t i = 0; i < f->a; i++) {
        if (!Take(&c, 2, &p)) return false;
        int16_t media = RdI16(p);
        if (media < MEDIA_CD || media > MEDIA_3IN_CD) return false;
        V1Text title;
        if (!TakeText(&c, &title)) return false;
        if (f->albums) f->albums[i] = V1Album{media, title, 0};
    }

    if (!TakeU16(&c, &cnt)) return false;
    f->s = cnt;
    if (sized && !sized(f, 2)) return false;
    for (uint32_t j = 0; j < f->s; j++) {
        if (!Take(&c, 8, &p)) return false;
        uint16_t artist = RdU16(p + 2), album = RdU16(p + 4);
        // The loader indexes its handle tables with these two values and does not check them
        // again. A file with songs but no artists or no albums is refused here too.
        if (artist >= f->r || album >= f->a) return false;
        V1Text title;
        if (!TakeText(&c, &title)) return false;
        // p still points at the 8 fixed bytes, because TakeText moves the cursor through a pointer
        // of its own.
        if (f->songs) f->songs[j] = V1Song{RdI16(p), artist, album, RdI16(p + 6), title};
    }
    return true;
}

// The rest of the stream in a new buffer (freed by the caller); *n its size.
static uint8_t *ReadRest(FILE *fp, size_t *n)
{
    long start = ftell(fp);
    if (start < 0 || fseek(fp, 0, SEEK_END) != 0) return nullptr;
    long end = ftell(fp);
    if (end < start || fseek(fp, start, SEEK_SET) != 0) return nullptr;
    *n = (size_t)(end - start);
    // malloc(0) may return null, which would be taken for a lack of memory, so an empty rest still
    // gets one byte. V1Parse then refuses it at the first count.
    uint8_t *buf = (uint8_t *)malloc(*n ? *n : 1);
    if (!buf) OutOfMemory("db", 815);
    if (fread(buf, 1, *n, fp) != *n) {
        free(buf);
        return nullptr;
    }
    return buf;
}

int V1FileCounts(FILE *fp, uint32_t counts[3])
{
    size_t n = 0;
    uint8_t *buf = ReadRest(fp, &n);
    if (!buf) return 0;
    V1File f = {};
    // Without a sizing routine no table is allocated, so the file buffer is all there is to free.
    bool ok = V1Parse(buf, n, &f, nullptr);
    free(buf);
    if (!ok) return 0;
    counts[0] = f.r;
    counts[1] = f.a;
    counts[2] = f.s;
    return 1;
}

// Allocates the table of one part as soon as its count is known.
static bool SizeTables(V1File *f, int part)
{
    switch (part) {
    case 0:
        f->artists = (V1Text *)malloc(sizeof(V1Text) * (f->r ? f->r : 1));
        if (!f->artists) OutOfMemory("db", 823);
        break;
    case 1:
        f->albums = (V1Album *)malloc(sizeof(V1Album) * (f->a ? f->a : 1));
        if (!f->albums) OutOfMemory("db", 847);
        break;
    default:
        f->songs = (V1Song *)malloc(sizeof(V1Song) * (f->s ? f->s : 1));
        if (!f->songs) OutOfMemory("db", 870);
        break;
    }
    return true;
}

// A text of the file cut to a record field: up to its zero byte, at most
// TITLE_SIZE - 1 characters.
static void TextOut(const uint8_t *buf, V1Text t, char out[TITLE_SIZE])
{
    int i = 0;
    // The length byte can say up to 255, more than a field holds, and a zero byte ends the text
    // early: the five bytes A, B, 0, C, D give "AB". Callers therefore size records by strlen of
    // the result, not by len.
    for (; i < t.len && i < TITLE_SIZE - 1 && buf[t.off + i]; i++) out[i] = (char)buf[t.off + i];
    out[i] = 0;
}

// Marks every album with two songs of the same track number.
static uint32_t MarkCorruptAlbums(V1File *f)
{
    // Tracks already seen, per album, as a sorted run of (album, track, song) keys.
    uint64_t *keys = (uint64_t *)malloc(sizeof(uint64_t) * (f->s ? f->s : 1));
    if (!keys) OutOfMemory("db", 880);
    // The album goes in bits 32 to 47 and the track in bits 16 to 31; the low 16 bits stay zero,
    // so two songs with the same album and track get equal keys. Album 3, track 2 gives
    // 0x300020000. The cast to uint16_t keeps a negative track from spreading its sign into the
    // album bits.
    for (uint32_t j = 0; j < f->s; j++)
        keys[j] = ((uint64_t)f->songs[j].album << 32) | ((uint64_t)(uint16_t)f->songs[j].track << 16);
    qsort(keys, f->s, sizeof *keys, [](const void *x, const void *y) {
        uint64_t a = *(const uint64_t *)x, b = *(const uint64_t *)y;
        // Compared rather than subtracted, since a 64-bit difference does not fit the int result.
        return a < b ? -1 : a > b ? 1 : 0;
    });
    uint32_t marked = 0;
    for (uint32_t j = 1; j < f->s; j++) {
        // Sorting has put equal keys side by side, so looking at neighbours finds each clash.
        // Three songs on one track match twice, but the flag lets the album count once.
        if (keys[j] != keys[j - 1]) continue;
        V1Album &album = f->albums[keys[j] >> 32];
        if (!album.corrupt) marked++;
        album.corrupt = 1;
    }
    free(keys);
    return marked;
}

// Appends the report of the lost albums; 0 when the report cannot be written.
static int WriteRepairReport(const V1File *f, const uint8_t *buf, const char *fileName)
{
    FILE *rep = FileOpenAppend(V1_REPORT_FILE);
    if (!rep) return 0;
    fputs("\nThe music file ", rep);
    fputs(fileName, rep);
    fputs(" was corrupted due to a bug in a\n", rep);
    fputs("previous version of Spoolwise.  It has been fixed, but\n", rep);
    fputs("some data has been lost:\n\n", rep);
    for (uint32_t i = 0; i < f->a; i++) {
        if (!f->albums[i].corrupt) continue;
        char title[TITLE_SIZE];
        TextOut(buf, f->albums[i].title, title);
        fputs("All albums with the title \"", rep);
        fputs(title, rep);
        fputs("\" have been lost.\n", rep);
    }
    // Read before fclose, after which the stream may not be used. fclose can fail as well when it
    // flushes buffered text, so both results count.
    int ok = !ferror(rep);
    return fclose(rep) == 0 && ok;
}

// Parses the file into plain tables first and builds records only after the parse and the memory
// check succeed, so each return of -1 leaves the lists untouched. Records are then made in the
// order artists, albums, songs, because a song needs the handles of the other two.
int16_t ReadMusicFileV1(FILE *fp, const char *fileName)
{
    long here = ftell(fp);
    if (here < 0 || fseek(fp, 0, SEEK_END) != 0) {
        MsgError(READ_FAILED);
        return -1;
    }
    uint64_t fileLen = (uint64_t)ftell(fp);
    if (fseek(fp, here, SEEK_SET) != 0) {
        MsgError(READ_FAILED);
        return -1;
    }
    // A rough guess from the file size, made before anything is read: 10,000 bytes count as 60,000
    // + 32,767 = 92,767. Answering 'N' returns without an error box.
    if (fileLen * 6 + 32767 >= XMemLeft() &&
        MsgYesNo("Loading this file might fill up memory and cause", "a crash.  Do you want to continue?") == 'N')
        return -1;

    size_t n = 0;
    uint8_t *buf = ReadRest(fp, &n);
    V1File f = {};
    bool ok = buf && V1Parse(buf, n, &f, SizeTables);
    // f starts zeroed, so tables the parse never reached are null and free ignores them.
    if (!ok) {
        free(buf);
        free(f.artists);
        free(f.albums);
        free(f.songs);
        MsgError(READ_FAILED);
        return -1;
    }
    if (RecordBytes(f.r, f.a, f.s) > XMemLeft()) {
        free(buf);
        free(f.artists);
        free(f.albums);
        free(f.songs);
        MsgError("There is not enough memory left to load the database");
        return -1;
    }

    // Must be taken before the lists grow; it decides below whether a repaired file may be saved
    // at once.
    bool wasEmpty = !XVerify(artistList) && !XVerify(albumList) && !XVerify(songList);
    uint32_t marked = MarkCorruptAlbums(&f);
    char text[TITLE_SIZE];

    // Artists, in file order, in front of the artists already in the list.
    HArtist *artists = (HArtist *)malloc(sizeof(HArtist) * (f.r ? f.r : 1));
    if (!artists) OutOfMemory("db", 823);
    artistCnt = (uint16_t)f.r;
    HArtist prev = {0}, first = {0};
    for (uint32_t i = 0; i < f.r; i++) {
        TextOut(buf, f.artists[i], text);
        HArtist artist = ArtistNew((int16_t)strlen(text));
        artists[i] = artist;
        ISetArtistFirstSong(artist, HSong{0});
        ISetArtistIndex(artist, (int16_t)i);
        ISetArtistName(artist, text);
        ISetArtistPrev(artist, prev);
        // prev is null only in the first round, which is how the head of the new run is caught.
        if (XVerify(prev)) ISetArtistNext(prev, artist); else first = artist;
        prev = artist;
    }
    if (f.r > 0) {
        ISetArtistNext(prev, artistList);
        if (XVerify(artistList)) ISetArtistPrev(artistList, prev);
        artistList = first;
    }

    // Albums; a damaged one is not kept.
    HAlbum *albums = (HAlbum *)malloc(sizeof(HAlbum) * (f.a ? f.a : 1));
    if (!albums) OutOfMemory("db", 847);
    uint32_t kept = 0;
    HAlbum aprev = {0}, afirst = {0};
    for (uint32_t i = 0; i < f.a; i++) {
        // The null handle stays for a damaged album and tells the song loop to leave out its
        // songs.
        albums[i] = HAlbum{0};
        if (f.albums[i].corrupt) continue;
        TextOut(buf, f.albums[i].title, text);
        HAlbum album = AlbumNew((int16_t)strlen(text), 0, 0);
        albums[i] = album;
        // Counts kept albums, not file positions: if album 1 of 0, 1, 2 is damaged, the others get
        // indexes 0 and 1. Songs still find theirs through albums[], which keeps the file's
        // numbering.
        ISetAlbumIndex(album, (int16_t)kept++);
        ISetAlbumMedia(album, f.albums[i].media);
        // Version-1 albums carry only a media code and a title, so the menu fields get 1 and the
        // character fields stay empty.
        ISetAlbumMenuField1(album, 1);
        ISetAlbumMenuField2(album, 1);
        ISetAlbumFirstSong(album, HSong{0});
        ISetAlbumTitle(album, text);
        ISetAlbumCharField1(album, "");
        ISetAlbumCharField2(album, "");
        ISetAlbumPrev(album, aprev);
        if (XVerify(aprev)) ISetAlbumNext(aprev, album); else afirst = album;
        aprev = album;
    }
    albumCnt = (uint16_t)kept;
    if (kept > 0) {
        ISetAlbumNext(aprev, albumList);
        if (XVerify(albumList)) ISetAlbumPrev(albumList, aprev);
        albumList = afirst;
    }

    // Songs of the kept albums.
    kept = 0;
    HSong sprev = {0}, sfirst = {0};
    for (uint32_t j = 0; j < f.s; j++) {
        const V1Song &e = f.songs[j];
        HAlbum album = albums[e.album];
        // Skipped before a record exists, so no artist chain ever holds a song of a dropped album.
        if (!XVerify(album)) continue;
        HArtist artist = artists[e.artist];
        TextOut(buf, e.title, text);
        HSong song = SongNew((int16_t)strlen(text));
        ISetSongNextSongByArtist(song, HSong{0});
        ISetSongTime(song, e.time);
        ISetSongTitle(song, text);
        ISetSongArtist(song, artist);
        AddSongToArtist(artist, song);
        ISetSongAlbum(song, album);
        ISetSongTrack(song, e.track);
        ISetSongDisplayLine(song, "");
        ISetSongIndex(song, (int16_t)kept++);
        // Sorts by track whatever the file order: tracks 3, 1, 2 end up as 1, 2, 3. Kept albums
        // have no repeated track, so no ties arise.
        InsertSongOnAlbum(album, song, e.track);
        ISetSongPrev(song, sprev);
        if (XVerify(sprev)) ISetSongNext(sprev, song); else sfirst = song;
        sprev = song;
    }
    songCnt = (uint16_t)kept;
    if (kept > 0) {
        ISetSongNext(sprev, songList);
        if (XVerify(songList)) ISetSongPrev(songList, sprev);
        songList = sfirst;
    }
    free(artists);
    free(albums);

    if (marked > 0) {
        // Needs the title offsets in f and the bytes in buf, so both are freed only at the end.
        int reported = WriteRepairReport(&f, buf, fileName);
        // Has to be set before SaveMusic, which writes nothing and reports success while dbChanged
        // is clear.
        dbChanged = 1;
        // Dropping albums can leave artists with no songs; they go before the save so that the
        // repaired file does not list them.
        PurgeArtistsWithoutSongs();
        // Fixed only once saved; a failed save leaves the repair in memory
        // with dbChanged set.
        if (wasEmpty && FileSame(fileName, config.musicFile) && !SaveMusic())
            MsgError2("Your music file was corrupt.  It has been repaired in memory",
                      reported ? "but could not be saved.  See the file MUSERROR.TXT for details."
                               : "but could not be saved.  The file MUSERROR.TXT could not be written.");
        else
            MsgError2("Your music file was corrupt.  It has been fixed.",
                      reported ? "See the file MUSERROR.TXT for details." : "The file MUSERROR.TXT could not be written.");
    }
    free(buf);
    free(f.artists);
    free(f.albums);
    free(f.songs);
    return 0;
}
