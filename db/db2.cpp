// Music file of versions 2 and 3: reader and writer.
#include "db/db2.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>

#include "db/db.h"
#include "db/dbio.h"
#include "db/query.h"
#include "db/recbytes.h"
#include "db/reclayout.h"
#include "db/strpool.h"
#include "config/config.h"
#include "ui/screen.h"
#include "platform/assert.h"
#include "platform/filesave.h"
#include "store/bigarray.h"
#include "ui/msgbox.h"

constexpr uint32_t ENTRY_BUF = 100;

uint32_t xMemAtStart = 0;

void StrPoolSetArtistName(XHandle h, const char *text) { ISetArtistName(h, text); }
void StrPoolSetAlbumTitle(XHandle h, const char *text) { ISetAlbumTitle(h, text); }
void StrPoolSetAlbumCharField1(XHandle h, const char *text) { ISetAlbumCharField1(h, text); }
void StrPoolSetAlbumCharField2(XHandle h, const char *text) { ISetAlbumCharField2(h, text); }
void StrPoolSetSongTitle(XHandle h, const char *text) { ISetSongTitle(h, text); }

// --- reading -----------------------------------------------------------------------

static const char *const READ_FAILED = "Could not read database file.";

static bool ReadExact(FILE *fp, void *buf, size_t n) { return fread(buf, 1, n, fp) == n; }

// Record memory records with texts cut to their fields can take: every
// record is one store item of the largest record's size; on the far heap a
// record with texts of full width (49 characters), its block header and
// rounding take at most 144 bytes.
uint64_t RecordBytes(uint32_t r, uint32_t a, uint32_t s)
{
#ifdef SPW_CONVENTIONAL
    const uint64_t perRecord = 144;
#else
    const uint64_t perRecord = ALBUM_RECORD_SIZE;
#endif
    return ((uint64_t)r + a + s) * perRecord;
}

// Checks the song entries (artist and album indexes within the counts) and
// the media codes; the stream is positioned at the media values.
static bool CheckFixedParts(FILE *fp, uint32_t r, uint32_t a, uint32_t s)
{
    uint8_t buf[ENTRY_BUF * SONG_ENTRY_SIZE];
    for (uint32_t i = 0; i < a;) {
        uint32_t k = a - i < ENTRY_BUF ? a - i : ENTRY_BUF;
        if (!ReadExact(fp, buf, 2 * k)) return false;
        for (uint32_t j = 0; j < k; j++) {
            int16_t media = RdI16(buf + 2 * j);
            if (media < MEDIA_CD || media > MEDIA_3IN_CD) return false;
        }
        i += k;
    }
    if (fseek(fp, (long)(4 * a), SEEK_CUR) != 0) return false;
    for (uint32_t i = 0; i < s;) {
        uint32_t k = s - i < ENTRY_BUF ? s - i : ENTRY_BUF;
        if (!ReadExact(fp, buf, SONG_ENTRY_SIZE * k)) return false;
        for (uint32_t j = 0; j < k; j++) {
            const uint8_t *e = buf + SONG_ENTRY_SIZE * j;
            if (RdU16(e + 2) >= r || RdU16(e + 4) >= a) return false;
        }
        i += k;
    }
    return true;
}

// Takes the first n records off the front of a list and frees them, making
// the record after them the head again.
template <typename Next, typename SetPrev>
static XHandle DropFront(XHandle head, uint32_t n, Next next, SetPrev setPrev)
{
    for (uint32_t i = 0; i < n && XVerify(head); i++) {
        XHandle following = next(head);
        XFree(head);
        head = following;
    }
    if (XVerify(head)) setPrev(head, XHandle{0});
    return head;
}

// Reads and checks the header after the memory figure, the fixed parts and
// the string pool: true when the whole file is sound, with its definitions
// and counts, the pool begun (the caller ends or aborts it) and the stream
// at the media values.
static bool CheckFile(FILE *fp, UserFieldDefs *fields, uint32_t counts[3])
{
    uint8_t head[MUSIC_HEADER_SIZE - 5];
    if (fseek(fp, 5, SEEK_SET) != 0 || !ReadExact(fp, head, sizeof head)) return false;
    UserFieldsFromBytes(fields, head);
    const uint8_t *c = head + USER_FIELD_DEFS_SIZE;
    uint32_t r = RdU16(c), a = RdU16(c + 2), s = RdU16(c + 4);
    for (int k = 0; k < 2; k++)
        if (fields->menuChoiceCnt[k] < 0 || fields->menuChoiceCnt[k] > USER_MENU_CHOICES) return false;
    if (!CheckFixedParts(fp, r, a, s) || fseek(fp, MUSIC_HEADER_SIZE, SEEK_SET) != 0 || !StrPoolBeginRead(fp))
        return false;
    if (StrPoolCount() != r + 3 * a + s || StrPoolStart() != MUSIC_HEADER_SIZE + 6 * a + 8 * s) {
        StrPoolAbort();
        return false;
    }
    counts[0] = r;
    counts[1] = a;
    counts[2] = s;
    return true;
}

int MusicFileCounts(FILE *fp, uint32_t counts[3])
{
    UserFieldDefs fields;
    if (!CheckFile(fp, &fields, counts)) return 0;
    StrPoolAbort();
    return 1;
}

// Record memory the load of a checked file takes: each record as its texts
// in the pool size it, and on the far heap the reader's own tables, which
// share that memory there.
static uint64_t LoadBytes(uint32_t r, uint32_t a, uint32_t s)
{
    uint64_t need = 0;
    uint32_t i = 0;
    for (uint32_t k = 0; k < r; k++, i++) need += ArtistNewBytes(StrPoolLength(i));
    for (uint32_t k = 0; k < a; k++, i += 3)
        need += AlbumNewBytes(StrPoolLength(i), StrPoolLength(i + 1), StrPoolLength(i + 2));
    for (uint32_t k = 0; k < s; k++, i++) need += SongNewBytes(StrPoolLength(i));
#ifdef SPW_CONVENTIONAL
    need += BaFarBytes((int32_t)r, 4) + BaFarBytes((int32_t)a, 4) + 3 * BaFarBytes((int32_t)a, 2);
#endif
    return need;
}

int16_t ReadMusicFile(FILE *fp)
{
    uint8_t head[4];
    long start = ftell(fp);
    if (start != 1 || !ReadExact(fp, head, 4)) {
        MsgError(READ_FAILED);
        return -1;
    }
    uint32_t memNeeded = RdU32(head);
    if (XMemLeft() <= memNeeded) {
        MsgError("There is not enough memory left to load the database");
        return -1;
    }

    // The whole file is checked before anything changes.
    UserFieldDefs fileFields;
    uint32_t counts[3];
    if (!CheckFile(fp, &fileFields, counts)) {
        MsgError(READ_FAILED);
        return -1;
    }
    uint32_t r = counts[0], a = counts[1], s = counts[2];
    if (LoadBytes(r, a, s) > XMemLeft()) {
        StrPoolAbort();
        MsgError("There is not enough memory left to load the database");
        return -1;
    }
    bool ok = true;

    uint16_t oldCnt[3] = {artistCnt, albumCnt, songCnt};
    UserFieldDefs oldFields = userFields;
    userFields = fileFields;

    // Artists, in file order, in front of the artists already in the list.
    artistCnt = (uint16_t)r;
    BigArray *artists = BaLongNew((int32_t)r);
    if (!artists) OutOfMemory("db2", 182);
    HArtist prev = {0}, first = {0};
    for (uint32_t i = 0; i < r; i++) {
        HArtist artist = ArtistNew(StrPoolPeekLength());
        BaLongSet(artists, (int32_t)i, artist.h);
        ISetArtistFirstSong(artist, HSong{0});
        ISetArtistIndex(artist, (int16_t)i);
        StrPoolRequest(artist, StrPoolSetArtistName);
        ISetArtistPrev(artist, prev);
        if (XVerify(prev)) ISetArtistNext(prev, artist); else first = artist;
        prev = artist;
    }
    if (r > 0) {
        ISetArtistNext(prev, artistList);
        if (XVerify(artistList)) ISetArtistPrev(artistList, prev);
        artistList = first;
    }

    // Albums: the three value arrays, then the records.
    albumCnt = (uint16_t)a;
    BigArray *albums = BaLongNew((int32_t)a);
    if (!albums) OutOfMemory("db2", 204);
    BigArray *media = BaWordNew((int32_t)a);
    if (!media) OutOfMemory("db2", 207);
    BigArray *menu1 = BaWordNew((int32_t)a);
    if (!menu1) OutOfMemory("db2", 210);
    BigArray *menu2 = BaWordNew((int32_t)a);
    if (!menu2) OutOfMemory("db2", 213);
    if (a > 0) {
        ok = BaWordRead(media, fp) == (int32_t)a;
        ok = BaWordRead(menu1, fp) == (int32_t)a && ok;
        ok = BaWordRead(menu2, fp) == (int32_t)a && ok;
    }
    HAlbum aprev = {0}, afirst = {0};
    for (uint32_t i = 0; i < a; i++) {
        HAlbum album = AlbumNew(StrPoolPeekLength(), StrPoolPeekLengthAhead(1), StrPoolPeekLengthAhead(2));
        BaLongSet(albums, (int32_t)i, album.h);
        ISetAlbumIndex(album, (int16_t)i);
        ISetAlbumMedia(album, (int16_t)BaWordGet(media, (int32_t)i));
        ISetAlbumMenuField1(album, (int16_t)BaWordGet(menu1, (int32_t)i));
        ISetAlbumMenuField2(album, (int16_t)BaWordGet(menu2, (int32_t)i));
        ISetAlbumFirstSong(album, HSong{0});
        ISetAlbumTitle(album, "");
        ISetAlbumCharField1(album, "");
        ISetAlbumCharField2(album, "");
        StrPoolRequest(album, StrPoolSetAlbumTitle);
        StrPoolRequest(album, StrPoolSetAlbumCharField1);
        StrPoolRequest(album, StrPoolSetAlbumCharField2);
        ISetAlbumPrev(album, aprev);
        if (XVerify(aprev)) ISetAlbumNext(aprev, album); else afirst = album;
        aprev = album;
    }
    if (a > 0) {
        ISetAlbumNext(aprev, albumList);
        if (XVerify(albumList)) ISetAlbumPrev(albumList, aprev);
        albumList = afirst;
    }
    BaWordFree(media);
    BaWordFree(menu1);
    BaWordFree(menu2);

    // Songs, 100 entries to a read.
    songCnt = (uint16_t)s;
    uint8_t entries[ENTRY_BUF * SONG_ENTRY_SIZE];
    uint32_t inBuf = 0, used = 0;
    HSong sprev = {0}, sfirst = {0};
    for (uint32_t j = 0; j < s; j++) {
        if (used == inBuf) {
            inBuf = s - j < ENTRY_BUF ? s - j : ENTRY_BUF;
            used = 0;
            if (!ReadExact(fp, entries, SONG_ENTRY_SIZE * inBuf)) {
                memset(entries, 0, sizeof entries);
                ok = false;
            }
        }
        const uint8_t *e = entries + SONG_ENTRY_SIZE * used++;
        HArtist artist = {BaLongGet(artists, RdU16(e + 2))};
        HAlbum album = {BaLongGet(albums, RdU16(e + 4))};
        int16_t track = RdI16(e + 6);
        HSong song = SongNew(StrPoolPeekLength());
        ISetSongNextSongByArtist(song, HSong{0});
        ISetSongTime(song, RdI16(e));
        ISetSongTitle(song, "");
        ISetSongArtist(song, artist);
        AddSongToArtist(artist, song);
        ISetSongAlbum(song, album);
        ISetSongIndex(song, (int16_t)j);
        ISetSongTrack(song, track);
        InsertSongOnAlbum(album, song, track);
        StrPoolRequest(song, StrPoolSetSongTitle);
        ISetSongDisplayLine(song, "");
        ISetSongPrev(song, sprev);
        if (XVerify(sprev)) ISetSongNext(sprev, song); else sfirst = song;
        sprev = song;
    }
    if (s > 0) {
        ISetSongNext(sprev, songList);
        if (XVerify(songList)) ISetSongPrev(songList, sprev);
        songList = sfirst;
    }
    ok = StrPoolEndRead() && ok;
    BaLongFree(artists);
    BaLongFree(albums);

    if (!ok) {
        // The file changed under us or the pool's disk array failed: put
        // the database back as it was.
        songList = DropFront(songList, s, IGetSongNext, ISetSongPrev);
        albumList = DropFront(albumList, a, IGetAlbumNext, ISetAlbumPrev);
        artistList = DropFront(artistList, r, IGetArtistNext, ISetArtistPrev);
        artistCnt = oldCnt[0];
        albumCnt = oldCnt[1];
        songCnt = oldCnt[2];
        userFields = oldFields;
        MsgError(READ_FAILED);
        return -1;
    }
    return 0;
}

// --- writing --------------------------------------------------------------------------

int MusicTempPath(const char *musicFile, char *out, size_t n)
{
    size_t dir = 0;
    for (size_t i = 0; musicFile[i]; i++)
        if (musicFile[i] == '\\' || musicFile[i] == '/' || musicFile[i] == ':') dir = i + 1;
    static const char name[] = "spw.sw9";
    if (dir + sizeof name > n) return 0;
    memcpy(out, musicFile, dir);
    memcpy(out + dir, name, sizeof name);
    return 1;
}

// Writes one int16 field of every album, 100 values to a write.
static bool WriteAlbumValues(FILE *fp, int16_t (*get)(HAlbum))
{
    uint8_t buf[2 * ENTRY_BUF];
    uint32_t k = 0;
    HAlbum a = albumList;
    for (uint32_t i = 0; i < albumCnt; i++, a = IGetAlbumNext(a)) {
        WrI16(buf + 2 * k, get(a));
        if (++k == ENTRY_BUF) {
            if (!DbWrite(buf, sizeof buf, fp)) return false;
            k = 0;
        }
    }
    return DbWrite(buf, 2 * k, fp);
}

// The lists must be as long as their counts, and every count, like the
// pool's string count, must fit its 16 bits.
static bool ListsFitFile()
{
    uint32_t r = 0, a = 0, s = 0;
    for (HArtist x = artistList; XVerify(x) && r <= 0xFFFF; x = IGetArtistNext(x)) r++;
    for (HAlbum x = albumList; XVerify(x) && a <= 0xFFFF; x = IGetAlbumNext(x)) a++;
    for (HSong x = songList; XVerify(x) && s <= 0xFFFF; x = IGetSongNext(x)) s++;
    return r == artistCnt && a == albumCnt && s == songCnt && r + 3 * a + s <= STRPOOL_MAX_STRINGS;
}

static bool WriteBody(FILE *fp, bool *bigTrack)
{
    uint8_t head[MUSIC_HEADER_SIZE - 1];
    WrU32(head, xMemAtStart - XMemLeft());
    UserFieldsToBytes(&userFields, head + 4);
    WrU16(head + 4 + USER_FIELD_DEFS_SIZE, artistCnt);
    WrU16(head + 6 + USER_FIELD_DEFS_SIZE, albumCnt);
    WrU16(head + 8 + USER_FIELD_DEFS_SIZE, songCnt);
    if (!DbWrite(head, sizeof head, fp)) return false;
    if (!StrPoolBeginWrite(fp)) return false;

    bool ok = true;
    HArtist ar = artistList;
    for (uint32_t i = 0; ok && i < artistCnt; i++, ar = IGetArtistNext(ar)) ok = StrPoolQueue(ar, GetArtistName);
    ok = ok && WriteAlbumValues(fp, IGetAlbumMedia);
    ok = ok && WriteAlbumValues(fp, IGetAlbumMenuField1);
    ok = ok && WriteAlbumValues(fp, IGetAlbumMenuField2);
    HAlbum al = albumList;
    for (uint32_t i = 0; ok && i < albumCnt; i++, al = IGetAlbumNext(al))
        ok = StrPoolQueue(al, GetAlbumTitle) && StrPoolQueue(al, GetAlbumCharField1) &&
             StrPoolQueue(al, GetAlbumCharField2);

    uint8_t entries[ENTRY_BUF * SONG_ENTRY_SIZE];
    uint32_t k = 0;
    HSong so = songList;
    for (uint32_t i = 0; ok && i < songCnt; i++, so = IGetSongNext(so)) {
        uint8_t *e = entries + SONG_ENTRY_SIZE * k;
        int16_t track = IGetSongTrack(so);
        WrI16(e, IGetSongTime(so));
        WrI16(e + 2, IGetArtistIndex(IGetSongArtist(so)));
        WrI16(e + 4, IGetAlbumIndex(IGetSongAlbum(so)));
        WrI16(e + 6, track);
        if (track > V2_MAX_TRACK) *bigTrack = true;
        if (++k == ENTRY_BUF) {
            ok = DbWrite(entries, sizeof entries, fp);
            k = 0;
        }
    }
    ok = ok && DbWrite(entries, SONG_ENTRY_SIZE * k, fp);
    so = songList;
    for (uint32_t i = 0; ok && i < songCnt; i++, so = IGetSongNext(so)) ok = StrPoolQueue(so, GetSongTitle);
    if (!ok) {
        StrPoolAbort();
        return false;
    }
    return StrPoolEndWrite();
}

int WriteMusicFile()
{
    if (!dbChanged) return 1;
    FileErrorClear();
    // A link to the music file stays a link: the file it leads to is replaced.
    std::string target;
    char temp[PATH_MAX + 16];
    if (!ListsFitFile() || !FileLinkTarget(config.musicFile, &target) ||
        !MusicTempPath(target.c_str(), temp, sizeof temp))
        return 0;
    // FileSaveBegin refuses a target that is not a regular file and moves the
    // temporary file off the music file's own name.
    FileSave save;
    FILE *fp = FileSaveBegin(&save, target.c_str(), temp);
    if (!fp) return 0;
    Window *busy = MsgInfo("Saving ...");

    bool bigTrack = false;
    uint8_t version = 3;
    bool ok = DbWrite(&version, 1, fp) && WriteBody(fp, &bigTrack);
    if (ok && !bigTrack) {
        version = 2;
        ok = DbIoOk(fseek(fp, 0, SEEK_SET) == 0) && DbWrite(&version, 1, fp);
    }
    ok = ok && DbIoOk(true);
    if (ok) ok = FileSaveCommit(&save) == 0;
    else FileSaveAbort(&save);
    if (ok) dbChanged = 0;
    WinClose(busy, 1);
    return ok ? 1 : 0;
}

void ShowSaveFailure()
{
    MsgFileError("Unable to save changes to the data");
}

int SaveMusic() { return WriteMusicFile(); }

void SaveMusicWithMessage()
{
    Window *win = WinOpen(1, 1, 80, 25, screenAttrs.windowAttr, 0, BORDER_DOUBLE, BORDER_DOUBLE,
                          screenAttrs.windowAttr);
    if (!SaveMusic()) ShowSaveFailure();
    WinClose(win, 1);
}
