// Report sorting and printing: comparators, field texts, the lines of one
// item, and the F4 handler that sorts and prints a whole report.
#include "tools/report.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "db/db.h"
#include "db/query.h"
#include "platform/files.h"
#include "platform/filesave.h"
#include "platform/fsname.h"
#include "platform/printer.h"
#include "config/config.h"
#include "platform/assert.h"
#include "store/bigarray.h"
#include "ui/editfld.h"
#include "ui/keys.h"
#include "ui/msgbox.h"
#include "ui/windows.h"

// From the screen side (report.cpp).
extern Window *reportFormWindow;
extern Field *reportFileField;
extern uint8_t reportDone;
void ReportKeepPrintTo();

// Left by ReportFieldText as the column width of the field it just fetched, not the length of the
// text; PrintReportItem reads it right after each call.
int16_t fieldWidth = 0;
uint32_t prevReportItem = 0;

static int16_t songTitleWidth, albumTitleWidth, artistWidth;
static int16_t charField1Width, charField2Width, menuField1Width, menuField2Width;

// Sort rank of each media code (code - 1): Cassette, CD, DAT, LP, 3" CD, 45.
static const int16_t mediaRank[MEDIA_CNT] = {2, 4, 1, 3, 6, 5};

static const char variousArtists[] = "Various Artists";

enum { TEXT_BUF = 100 };

// Narrows a difference without losing its sign: 40000 becomes 32767, where a plain cast would wrap
// to -25536 and turn the order round.
static int16_t Clamp16(long v)
{
    return (int16_t)(v > INT16_MAX ? INT16_MAX : v < -INT16_MAX ? -INT16_MAX : v);
}

// --- items and texts ---------------------------------------------------------

// The album behind an item: the song's album in "Song titles only".
static HAlbum ItemAlbum(uint32_t item)
{
    // Outside "Song titles only" an item already is an album handle. For a song, FillSongAlbum
    // delivers the album through an array, so a one-element array is made and freed on each call.
    if (reportFormat != REPORT_SONG_TITLES) return HAlbum{item};
    BigArray *one = BaLongNew(1);
    if (one == nullptr) OutOfMemory("report", 112);
    FillSongAlbum(one, HSong{item});
    HAlbum album = HAlbum{BaLongGet(one, 0)};
    BaLongFree(one);
    return album;
}

static const char *MenuChoiceText(int k, int16_t value, char *buf, int16_t n)
{
    buf[0] = '\0';
    // Values count from 1; 0 or a value past the last choice gives the empty text. The stored
    // choice may fill its array with no terminator, hence the bounded length.
    if (value >= 1 && value <= USER_MENU_CHOICES) {
        const char *choice = userFields.menuChoice[k][value - 1];
        snprintf(buf, (size_t)n, "%.*s", (int)strnlen(choice, USER_CHOICE_SIZE), choice);
    }
    return buf;
}

static const char *MediaText(int16_t media)
{
    return media >= 1 && media <= MEDIA_CNT ? mediaName[media - 1] : "";
}

static char *ArtistText(HArtist artist, char *buf, int16_t n)
{
    GetArtistName(artist, buf, n);
    buf[n - 1] = '\0';
    return buf;
}

static char *SongTimeText(int16_t time, char *buf, int16_t n)
{
    // Zero stands for an unknown time. Otherwise 245 seconds gives " 4:05", five characters like
    // the column width set for RF_SONG_TIME.
    if (time == 0)
        snprintf(buf, (size_t)n, "??:??");
    else
        snprintf(buf, (size_t)n, "%2d:%02d", time / 60, time % 60);
    return buf;
}

char *ReportFieldText(int16_t field, uint32_t item, char *buf, int16_t n)
{
    buf[0] = '\0';
    switch (field) {
    case RF_ALBUM_TITLE:
        GetAlbumTitle(ItemAlbum(item), buf, n);
        fieldWidth = albumTitleWidth;
        break;
    case RF_ARTIST:
        if (reportFormat == REPORT_SONG_TITLES) {
            ArtistText(GetSongArtist(HSong{item}), buf, n);
        } else {
            HArtist sole = GetAlbumSoleArtist(HAlbum{item});
            if (XVerify(sole))
                ArtistText(sole, buf, n);
            else
                snprintf(buf, (size_t)n, "%s", variousArtists);
        }
        fieldWidth = artistWidth;
        break;
    case RF_SONG_ARTIST:
        ArtistText(GetSongArtist(HSong{item}), buf, n);
        fieldWidth = artistWidth;
        break;
    case RF_MEDIA:
        snprintf(buf, (size_t)n, "%s", MediaText(GetAlbumMedia(ItemAlbum(item))));
        fieldWidth = 8;
        break;
    case RF_SONG_TITLE:
        GetSongTitle(HSong{item}, buf, n);
        fieldWidth = songTitleWidth;
        break;
    case RF_SONG_TIME:
        SongTimeText(GetSongTime(HSong{item}), buf, n);
        fieldWidth = 5;
        break;
    case RF_MENU1:
    case RF_MENU2: {
        int k = field == RF_MENU1 ? 0 : 1;
        MenuChoiceText(k, GetAlbumMenuField(ItemAlbum(item), (int16_t)(k + 1)), buf, n);
        fieldWidth = k == 0 ? menuField1Width : menuField2Width;
        break;
    }
    case RF_CHAR1:
    case RF_CHAR2:
        GetAlbumCharField(ItemAlbum(item), field == RF_CHAR1 ? 1 : 2, buf, n);
        fieldWidth = field == RF_CHAR1 ? charField1Width : charField2Width;
        break;
    default:
        fieldWidth = 0;
        break;
    }
    return buf;
}

static int16_t LongestChoice(int k)
{
    size_t most = 0;
    for (int i = 0; i < USER_MENU_CHOICES; i++) {
        size_t len = strnlen(userFields.menuChoice[k][i], USER_CHOICE_SIZE);
        if (len > most) most = len;
    }
    return (int16_t)most;
}

// Has to run before PrintReportItem, whether that counts or writes, since the columns come from
// here. PrintReport does it for each report, so edits to the collection are taken in.
void ReportSetWidths()
{
    songTitleWidth = MaxSongTitleLen();
    albumTitleWidth = MaxAlbumTitleLen();
    artistWidth = MaxArtistNameLen();
    charField1Width = MaxAlbumCharField1Len();
    charField2Width = MaxAlbumCharField2Len();
    menuField1Width = LongestChoice(0);
    menuField2Width = LongestChoice(1);
}

// --- comparators -------------------------------------------------------------

static int16_t CompareNames(const char *a, const char *b)
{
    int c = NameCompare(a, b);
    return (int16_t)(c < 0 ? -1 : c > 0 ? 1 : 0);
}

int16_t ReportCompareAlbumTitle(uint32_t a, uint32_t b)
{
    HAlbum x = ItemAlbum(a), y = ItemAlbum(b);
    int16_t mx = GetAlbumMedia(x);
    // Two albums of the same code from MEDIA_45 up count as equal whatever their titles, which
    // leaves their order to the next sort menu.
    if (mx >= MEDIA_45 && mx == GetAlbumMedia(y)) return 0;
    long d = (long)GetAlbumIndex(x) - GetAlbumIndex(y);
    // At a distance of 20 or more the list position decides and no title is read: positions 5 and
    // 40 give -35. Nearer ones are compared by text.
    if (labs(d) >= 20) return Clamp16(d);
    char ta[TEXT_BUF], tb[TEXT_BUF];
    return CompareNames(GetAlbumTitle(x, ta, TEXT_BUF), GetAlbumTitle(y, tb, TEXT_BUF));
}

int16_t ReportCompareArtist(uint32_t a, uint32_t b)
{
    if (reportFormat == REPORT_SONG_TITLES)
        return Clamp16((long)GetArtistIndex(GetSongArtist(HSong{a})) - GetArtistIndex(GetSongArtist(HSong{b})));
    HArtist x = GetAlbumSoleArtist(HAlbum{a});
    HArtist y = GetAlbumSoleArtist(HAlbum{b});
    char name[TEXT_BUF];
    // Albums without a single artist tie with each other; against a named artist they sort as
    // "Various Artists". Two valid artists need no text, as their index difference gives the
    // order.
    if (!XVerify(x) && !XVerify(y)) return 0;
    if (!XVerify(x)) return CompareNames(variousArtists, ArtistText(y, name, TEXT_BUF));
    if (!XVerify(y)) return CompareNames(ArtistText(x, name, TEXT_BUF), variousArtists);
    return Clamp16((long)GetArtistIndex(x) - GetArtistIndex(y));
}

static int16_t Rank(int16_t media)
{
    // Unknown codes rank 0, ahead of the listed media. Codes 1 and 2 rank 2 and 4, so
    // ReportCompareMedia returns -2 and code 1 comes first.
    return media >= 1 && media <= MEDIA_CNT ? mediaRank[media - 1] : 0;
}

int16_t ReportCompareMedia(uint32_t a, uint32_t b)
{
    return (int16_t)(Rank(GetAlbumMedia(ItemAlbum(a))) - Rank(GetAlbumMedia(ItemAlbum(b))));
}

int16_t ReportCompareSongTitle(uint32_t a, uint32_t b)
{
    long d = (long)GetSongIndex(HSong{a}) - GetSongIndex(HSong{b});
    if (labs(d) >= 10) return Clamp16(d);
    char ta[TEXT_BUF], tb[TEXT_BUF];
    return CompareNames(GetSongTitle(HSong{a}, ta, TEXT_BUF), GetSongTitle(HSong{b}, tb, TEXT_BUF));
}

int16_t ReportCompareSongTime(uint32_t a, uint32_t b)
{
    return Clamp16((long)GetSongTime(HSong{a}) - GetSongTime(HSong{b}));
}

static int16_t CompareMenu(int k, uint32_t a, uint32_t b)
{
    char ta[TEXT_BUF], tb[TEXT_BUF];
    MenuChoiceText(k, GetAlbumMenuField(ItemAlbum(a), (int16_t)(k + 1)), ta, TEXT_BUF);
    MenuChoiceText(k, GetAlbumMenuField(ItemAlbum(b), (int16_t)(k + 1)), tb, TEXT_BUF);
    return CompareNames(ta, tb);
}

int16_t ReportCompareMenuField1(uint32_t a, uint32_t b) { return CompareMenu(0, a, b); }
int16_t ReportCompareMenuField2(uint32_t a, uint32_t b) { return CompareMenu(1, a, b); }

static int16_t CompareChar(int16_t which, uint32_t a, uint32_t b)
{
    char ta[TEXT_BUF], tb[TEXT_BUF];
    return CompareNames(GetAlbumCharField(ItemAlbum(a), which, ta, TEXT_BUF),
                        GetAlbumCharField(ItemAlbum(b), which, tb, TEXT_BUF));
}

int16_t ReportCompareCharField1(uint32_t a, uint32_t b) { return CompareChar(1, a, b); }
int16_t ReportCompareCharField2(uint32_t a, uint32_t b) { return CompareChar(2, a, b); }

static uint8_t MenuItem(int r)
{
    uint8_t s = sortChoices[r].selected;
    return s == 0 ? 1 : s;
}

int CompareReportItems(const void *a, const void *b)
{
    uint32_t x = *(const uint32_t *)a, y = *(const uint32_t *)b;
    for (int r = 0; r < sortFieldCnt; r++) {
        uint8_t s = MenuItem(r);
        // Item s has its comparator at index s - 1, and the range check keeps out "none", whose
        // entry is null. In an album report with ARTIST and then ALBUM TITLE chosen,
        // sortCompare[2] decides and sortCompare[1] is asked only on a tie.
        if (s < 2 || s > sortFieldCnt + 1) continue;
        int16_t c = sortCompare[s - 1](x, y);
        if (c != 0) return c;
    }
    return 0;
}

// --- one item ------------------------------------------------------------------

static void Spaces(ReportWriteFunc out, int n)
{
    static const char blanks[] = "                                                                ";
    while (n > 0) {
        int k = n < (int)sizeof blanks - 1 ? n : (int)sizeof blanks - 1;
        out(blanks, (size_t)k);
        n -= k;
    }
}

static void Text(ReportWriteFunc out, const char *text)
{
    out(text, strlen(text));
}

// A text with its control bytes as blanks (a printer takes them for
// commands), then blanks up to width.
static void Padded(ReportWriteFunc out, const char *text, int width)
{
    size_t len = strlen(text), from = 0;
    // Runs of other bytes go out whole and each control byte as one blank, so the length stays
    // len: "AB", a tab and "C" go out as "AB", " " and "C". Bytes from 128 up pass unchanged.
    for (size_t i = 0; i < len; i++) {
        unsigned char c = (unsigned char)text[i];
        if (c >= 32 && c != 127) continue;
        if (i > from) out(text + from, i - from);
        out(" ", 1);
        from = i + 1;
    }
    if (len > from) out(text + from, len - from);
    if ((int)len < width) Spaces(out, width - (int)len);
}

// Walks the sort menus once: those before the title become heading lines, each 3 deeper, and from
// the title on they are columns 2 apart on one line. With ARTIST, ALBUM TITLE and MEDIA chosen and
// an album title width of 30, the title line is 3 + 30 + 2 + 8 = 43 wide.
int16_t PrintReportItem(ReportWriteFunc out, uint32_t item)
{
    // The counting call forgets the last item, so it counts all headings, and the first item
    // written after it prints them all even when an earlier report ended on the same artist.
    if (out == nullptr) prevReportItem = 0;

    int width = 0, indent = 0, titleIndent = -1;
    bool changed = prevReportItem == 0;
    bool titleBegun = false;
    const char *lineEnd = "\r\n";
    char text[TEXT_BUF];

    for (int r = 0; r < sortFieldCnt; r++) {
        uint8_t s = MenuItem(r);
        if (s < 2 || s > sortFieldCnt + 1) continue;
        if (s == 2 && !titleBegun) {
            // Headings stand on lines of their own, so the width starts over with the title line.
            width = 0;
            titleBegun = true;
            lineEnd = "";
        }
        // Once one heading differs from the previous item, changed stays set and the headings
        // below it are printed again too. With no previous item changed is already true, so the
        // comparator is not called with handle 0.
        if (!titleBegun && !changed) changed = sortCompare[s - 1](prevReportItem, item) != 0;
        if (titleBegun || changed) {
            ReportFieldText(reportFieldIds[s - 1], item, text, TEXT_BUF);
            if (out) {
                Spaces(out, indent);
                Padded(out, text, fieldWidth);
                Text(out, lineEnd);
            }
            width += indent + fieldWidth;
        }
        if (titleBegun) {
            if (titleIndent < 0) titleIndent = indent;
            indent = 2;
        } else {
            indent += 3;
        }
    }

    if (titleBegun) {
        if (out) Text(out, "\r\n");
    } else {
        titleIndent = indent;
        ReportFieldText(reportFieldIds[1], item, text, TEXT_BUF);
        if (out) {
            Spaces(out, indent);
            Padded(out, text, 0);
            Text(out, "\r\n");
        }
        width += indent + fieldWidth;
    }

    if (reportFormat == REPORT_ALBUMS_AND_SONGS) {
        int songIndent = titleIndent + 3;
        // The 11 is a gap of 3, the time of 5 and another gap of 3. With songIndent 6, titles of
        // 30 and artists of 20 the song lines take 67, and the wider of the two kinds of line
        // counts.
        int songsWidth = songIndent + songTitleWidth + artistWidth + 11;
        if (songsWidth > width) width = songsWidth;
        if (out) {
            HArtist sole = GetAlbumSoleArtist(HAlbum{item});
            // Every song in track order: a merged or loaded album can hold
            // more than the album form's hundred.
            for (HSong song = IGetAlbumFirstSong(HAlbum{item}); XVerify(song); song = IGetSongNextSongOnAlbum(song)) {
                Spaces(out, songIndent);
                Padded(out, GetSongTitle(song, text, TEXT_BUF), songTitleWidth);
                Spaces(out, 3);
                Padded(out, SongTimeText(GetSongTime(song), text, TEXT_BUF), 5);
                HArtist artist = GetSongArtist(song);
                // Only an artist other than the album's own is printed, so an album by one artist
                // does not repeat the name on each line.
                if (artist.h != sole.h) {
                    Spaces(out, 3);
                    Padded(out, ArtistText(artist, text, TEXT_BUF), 0);
                }
                Text(out, "\r\n");
            }
            Text(out, "\r\n");
        }
    }

    if (out) prevReportItem = item;
    return Clamp16(width);
}

// --- the output ----------------------------------------------------------------

// A report file is written to a temporary file beside it and renamed over
// the name only when complete; anything but a regular file (a device, a
// FIFO, a directory) is refused, so the open never blocks.
static FILE *reportFile = nullptr;
static std::string reportTarget, reportTemp;

static void ToFile(const char *bytes, size_t n)
{
    fwrite(bytes, 1, n, reportFile);
}

static void ToPrinter(const char *bytes, size_t n)
{
    PrinterWrite(bytes, n);
}

static bool ReportFileOpen(const char *fileName)
{
    FileErrorClear();
    reportTemp.clear();
    // From here on the name as the system spells it.
    std::string sysName;
    if (fileName[0] == '\0' || !FsNameToSystem(fileName, &sysName)) return false;
    const char *name = sysName.c_str();
    reportTarget = name;
    struct stat st;
    // stat follows links, so the tests below judge the file a link leads to. A link leading
    // nowhere counts as missing, and the later rename replaces the link itself.
    bool exists = stat(name, &st) == 0;
    if (exists && !S_ISREG(st.st_mode)) return false;
    // A rename needs no write permission on the old file, so without this test a read-only report
    // would be replaced.
    if (exists && access(name, W_OK) != 0) return false;
    // Nothing has been called since the failed stat, so errno is still its own. Only a name that
    // is not there may go on, not one that could not be looked up.
    if (!exists && errno != ENOENT) return false;

    // A link to a report is replaced at the file it leads to.
    char real[PATH_MAX];
    struct stat lst;
    if (exists && lstat(name, &lst) == 0 && S_ISLNK(lst.st_mode) && realpath(name, real) != nullptr)
        reportTarget = real;

    const char *slash = strrchr(reportTarget.c_str(), '/');
    // The temporary file has to be in the target's directory, as a rename cannot cross file
    // systems. "out/list.txt" gives "out/"; a name with no slash gives the empty string, the
    // current directory.
    std::string dir = slash ? reportTarget.substr(0, (size_t)(slash - reportTarget.c_str()) + 1) : std::string();
    std::string tmpl = dir + ".spwreport.XXXXXX";
    int fd = mkstemp(&tmpl[0]);
    if (fd < 0) return false;
    mode_t mask = umask(0);
    umask(mask);
    // mkstemp makes the file private to its owner. A replaced report keeps its old mode bits; a
    // new one gets the usual ones, 0644 under a mask of 022.
    fchmod(fd, exists ? (st.st_mode & 07777) : (0666 & ~mask));
    const char *base = strrchr(reportTarget.c_str(), '/');
    reportFile = FileWriteStream(fd, base ? base + 1 : reportTarget.c_str());
    if (reportFile == nullptr) {
        unlink(tmpl.c_str());
        return false;
    }
    reportTemp = tmpl;
    return true;
}

// True when the whole report reached its file.
static bool ReportFileClose()
{
    // The rename happens only when both the sync and the close succeed, so a report known to be
    // incomplete does not take over the name. On any failure the temporary file is removed, and
    // the close runs even after a failed sync.
    bool ok = FileSync(reportFile) == 0;
    if (fclose(reportFile) != 0) ok = false;
    reportFile = nullptr;
    if (ok && FileRename(reportTemp.c_str(), reportTarget.c_str()) != 0) ok = false;
    if (!ok) unlink(reportTemp.c_str());
    reportTemp.clear();
    return ok;
}

static void PrinterString(const char *s)
{
    PrinterWrite(s, strnlen(s, CONFIG_PRINTER_SIZE));
}

// --- files the program keeps ---------------------------------------------------

const char programFileRefused[] = "The program uses this file.  Choose another file name.";

bool IsProgramFile(const char *path)
{
    static const char *const own[] = {SAMPLE_FILE, CONFIG_FILE};
    if (FileSame(path, config.musicFile)) return true;
    for (const char *name : own)
        if (FileSame(path, name)) return true;
    return false;
}

// --- F4 ------------------------------------------------------------------------

void PrintReport(int16_t)
{
    // Noted before FormExit ends the form; the Print to selection is taken over only when the key
    // was pressed in this form.
    bool fromForm = curForm == &reportForm;
    FormExit(27);
    WinCursor(CURSOR_HIDDEN);
    if (fromForm) ReportKeepPrintTo();

    bool toPrinter = printTo == 1;
    bool kept = !toPrinter && IsProgramFile(reportFileName);
    if (kept || (!toPrinter && !ReportFileOpen(reportFileName))) {
        MsgError(kept ? programFileRefused : "The file could not be opened.  Check the file name.");
        // Makes the loop in SpecifyReport keep waiting, while the form starts again on the File
        // name field.
        reportDone = 0;
        reportForm.first = reportFileField;
        if (reportFormWindow) WinSelect(reportFormWindow);
        FormRun(&reportForm);
        return;
    }

    Window *busy = MsgInfo("Sorting ...");
    int32_t count = reportFormat == REPORT_SONG_TITLES ? songCnt : albumCnt;
    BigArray *items = BaLongNew(count);
    if (items == nullptr) OutOfMemory("report", 642);
    if (reportFormat == REPORT_SONG_TITLES)
        FillSongList(items);
    else
        FillAlbumList(items);
    BigArray *sorted = BaLongNew(count);
    if (sorted == nullptr) OutOfMemory("report", 649);
    if (count > 0) BaLongSort(sorted, items, CompareReportItems);
    BaLongFree(items);
    ReportSetWidths();
    WinClose(busy, 1);

    // Column widths are the same for the whole report, so one item counted with all its headings
    // gives the width for every item.
    int width = count > 0 ? PrintReportItem(nullptr, BaLongGet(sorted, 0)) : 0;

    if (toPrinter) {
        bool compressed = width > 79;
        // Up to 79 characters use the normal font. Beyond that the compressed one has to hold the
        // line on 8 inches: at 17 characters an inch that is 136, so a report of 140 asks first.
        if (compressed && config.cpi * 8 < width) {
            char line[100];
            snprintf(line, sizeof line, "The report is %d characters wide.  Only %d characters", width,
                     config.cpi * 8);
            if (MsgYesNo(line, "will fit on an 8\" page.  Do you want to continue?") != 'Y') {
                BaLongFree(sorted);
                return;
            }
        }
        // The printer is opened only once the report will be printed, so a
        // refused report sends no job at all.
        PrinterOpen();
        PrinterString(compressed ? config.compFont : config.normalFont);
    }

    busy = MsgInfo("Printing ...");
    ReportWriteFunc out = toPrinter ? ToPrinter : ToFile;
    for (int32_t i = 0; i < count; i++) PrintReportItem(out, BaLongGet(sorted, i));
    BaLongFree(sorted);

    bool written = true;
    if (toPrinter) {
        PrinterString(config.normalFont);
        PrinterWrite("\f", 1);
        written = PrinterClose() == 1;
    } else {
        written = ReportFileClose();
    }
    WinClose(busy, 1);
    if (written) return;
    if (toPrinter) MsgPrinterError();
    else MsgFileError("The report file could not be written.");
}
