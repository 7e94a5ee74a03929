// Export of the collection to a dBASE III table.
#include "tools/export.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>
#include <unistd.h>

#include "db/db.h"
#include "db/query.h"
#include "platform/farheap.h"
#include "ui/help.h"
#include "ui/screen.h"
#include "platform/assert.h"
#include "platform/filesave.h"
#include "platform/fsname.h"
#include "tools/report.h"
#include "ui/editfld.h"
#include "ui/forms.h"
#include "ui/keys.h"
#include "ui/msgbox.h"
#include "ui/windows.h"

char exportFileName[EXPORT_NAME_SIZE];

static StrField exportStr = {EXPORT_NAME_SIZE - 1, exportFileName};
static Label exportLabel = {1, 1, 0, "dBase file name:"};
static Field exportField = {22, 1, 0, 0, 30, &exportField, &exportField, &exportField, &exportField, nullptr,
                            &exportField, &exportField, FIELD_STRING, {&exportStr}};
static Form exportForm = {53, 1, 0, 1, &exportLabel, 1, &exportField, &exportField, nullptr, KEY_ESC,
                          ExportFormDone, 1};
static uint8_t exportDone;

// Rows of the column list; the user rows stay only for fields in use.
enum {
    COL_ALBUMNUM,
    COL_ALBUMTITLE,
    COL_ARTIST,
    COL_MEDIA,
    COL_MENU1,
    COL_MENU2,
    COL_CHAR1,
    COL_CHAR2,
    COL_SONGTRACK,
    COL_SONGTITLE,
    COL_SONGTIME,
};

static const DbfColumn dbfColumns[EXPORT_COLUMN_MAX] = {
    {"ALBUMNUM", 'N', 6, 0},    {"ALBUMTITLE", 'C', 50, 0}, {"ARTIST", 'C', 50, 0},
    {"MEDIA", 'C', 8, 0},       {"", 'C', 14, 0},           {"", 'C', 14, 0},
    {"", 'C', 26, 0},           {"", 'C', 26, 0},           {"SONGTRACK", 'N', 3, 0},
    {"SONGTITLE", 'C', 50, 0},  {"SONGTIME", 'C', 6, 0},
};

// A user column whose name is empty or already taken is named by its slot.
static const char *const userColumnFallback[4] = {"MENUFIELD1", "MENUFIELD2", "CHARFIELD1", "CHARFIELD2"};

static bool UserFieldUsed(int k)
{
    return k < 2 ? userFields.menuChoiceCnt[k] != 0 : userFields.charFieldUsed[k - 2] != 0;
}

// First ten characters of the field's name, trailing blanks dropped, a-z
// in capitals.
static void UserColumnName(int k, char out[DBF_NAME_SIZE])
{
    const char *name = userFields.fieldName[k];
    size_t n = strnlen(name, USER_FIELD_NAME_SIZE);
    if (n > DBF_NAME_SIZE - 1) n = DBF_NAME_SIZE - 1;
    while (n > 0 && name[n - 1] == ' ') n--;
    for (size_t i = 0; i < n; i++) {
        char c = name[i];
        out[i] = (c >= 'a' && c <= 'z') ? (char)(c - 'a' + 'A') : c;
    }
    out[n] = '\0';
}

// Column i's name is empty, or another column has it: a fixed column, or a
// user column before i (user columns stand from COL_MENU1 to userEnd).
// Names compare as the table compares them, letters without regard to case.
static bool NameTaken(const DbfColumn *cols, int16_t n, int16_t i, int16_t userEnd)
{
    if (cols[i].name[0] == '\0') return true;
    for (int16_t j = 0; j < n; j++)
        if ((j < i || j >= userEnd) && strcasecmp(cols[j].name, cols[i].name) == 0) return true;
    return false;
}

int16_t ExportColumns(DbfColumn cols[EXPORT_COLUMN_MAX])
{
    int16_t n = 0;
    for (int row = 0; row < EXPORT_COLUMN_MAX; row++) {
        bool user = row >= COL_MENU1 && row <= COL_CHAR2;
        if (user && !UserFieldUsed(row - COL_MENU1)) continue;
        cols[n] = dbfColumns[row];
        if (user) UserColumnName(row - COL_MENU1, cols[n].name);
        n++;
    }
    // Only earlier user columns can hold a slot's name or its variants, so
    // at most three of them stand in the way and a digit up to 6 is free.
    int16_t userEnd = (int16_t)(COL_MENU1 + n - (EXPORT_COLUMN_MAX - 4));
    for (int16_t i = COL_MENU1, k = 0; i < userEnd; i++, k++) {
        while (!UserFieldUsed(k)) k++;
        if (!NameTaken(cols, n, i, userEnd)) continue;
        snprintf(cols[i].name, DBF_NAME_SIZE, "%s", userColumnFallback[k]);
        for (char d = '3'; d <= '9' && NameTaken(cols, n, i, userEnd); d++) cols[i].name[DBF_NAME_SIZE - 2] = d;
    }
    return n;
}

int ExportCompleteName(char *name, int size)
{
    char *base = strrchr(name, '/');
    base = base ? base + 1 : name;
    size_t len = strlen(name);
    bool hasExt = strchr(base, '.') != nullptr;
    if (base[0] == '\0') return -1; // no file name at all
    if (!hasExt && len + 4 >= (size_t)size) return -1;
    // Only the file's own name: a directory's name on this system has a case.
    for (char *p = base; *p; p++)
        if (*p >= 'a' && *p <= 'z') *p = (char)(*p - 'a' + 'A');
    if (!hasExt) memcpy(name + len, ".DBF", 5);
    return 0;
}

void ExportFormDone()
{
    exportDone = 1;
}

// Colours come from the attribute set in use.
static void SetUpForm()
{
    const ScreenAttrs &sa = screenAttrs;
    exportLabel.attr = sa.windowAttr;
    exportForm.attr = sa.windowAttr;
    exportField.attr = sa.fieldAttr;
    exportField.activeAttr = sa.editAttr;
}

void AskExportFile()
{
    helpContext = HELP_EXPORT;
    SetUpForm();
    uint8_t wa = screenAttrs.windowAttr;
    Window *win = WinOpen(13, 13, 54, 1, wa, 1, BORDER_NONE, BORDER_NONE, wa);
    WinSelect(win);
    FormDraw(&exportForm);
    FormRun(&exportForm);
    exportDone = 0;
    while (!exportDone) KeyProcess(1);
    WinClose(win, 1);
    WinCursor(CURSOR_HIDDEN);
    if (formExitKey == 0) ExportToDbase();
}

// Width of SONGTRACK in tables written before it held track 100.
enum { OLD_SONGTRACK_WIDTH = 2 };

// Every column of the list must be in the table under its name with the
// same type and width.
static bool TableMatches(DbfTable *t, const DbfColumn *cols, int16_t n)
{
    for (int16_t i = 0; i < n; i++) {
        int16_t number = DbfFindColumn(t, cols[i].name);
        DbfColumn have;
        if (number < 1 || DbfColumnInfo(t, number, &have) != 0) return false;
        bool oldTrack = strcmp(cols[i].name, dbfColumns[COL_SONGTRACK].name) == 0 && have.width == OLD_SONGTRACK_WIDTH;
        if (have.type != cols[i].type || (have.width != cols[i].width && !oldTrack)) return false;
    }
    return true;
}

// Moves the file at path to a new unique name in its directory; the name
// in aside, or an empty string when that could not be done.
static void SetAside(const char *path, std::string *aside)
{
    aside->clear();
    const char *slash = strrchr(path, '/');
    std::string dir = slash ? std::string(path, (size_t)(slash - path + 1)) : std::string();
    std::string tmpl = dir + ".spwexport.XXXXXX";
    int fd = mkstemp(&tmpl[0]);
    if (fd < 0) return;
    close(fd);
    if (rename(path, tmpl.c_str()) != 0) {
        unlink(tmpl.c_str());
        return;
    }
    *aside = tmpl;
}

static void MenuText(int k, int16_t value, char *out, size_t size)
{
    out[0] = '\0';
    if (value < 1 || value > USER_MENU_CHOICES) return;
    const char *choice = userFields.menuChoice[k][value - 1];
    snprintf(out, size, "%.*s", (int)strnlen(choice, USER_CHOICE_SIZE), choice);
}

static void SongTimeText(int16_t time, char out[16])
{
    unsigned t = (uint16_t)time;
    snprintf(out, 16, "%2u:%02u", t / 60, t % 60);
}

// Writes every song as a record; true when all were added.
static bool WriteRecords(DbfTable *t, const int16_t *col)
{
    bool error = false;
    HArtist remembered = {0};
    char artistName[100] = "";
    int32_t albumNum = 1;
    for (HAlbum a = albumList; XVerify(a) && !error; a = IGetAlbumNext(a), albumNum++) {
        if (DbfRecordStart(t) != 0) {
            error = true;
            break;
        }
        char buf[100];
        DbfAssignLong(t, col[COL_ALBUMNUM], albumNum);
        DbfAssignText(t, col[COL_ALBUMTITLE], GetAlbumTitle(a, buf, TITLE_SIZE));
        if (UserFieldUsed(0)) {
            MenuText(0, GetAlbumMenuField(a, 1), buf, sizeof buf);
            DbfAssignText(t, col[COL_MENU1], buf);
        }
        if (UserFieldUsed(1)) {
            MenuText(1, GetAlbumMenuField(a, 2), buf, sizeof buf);
            DbfAssignText(t, col[COL_MENU2], buf);
        }
        if (UserFieldUsed(2)) DbfAssignText(t, col[COL_CHAR1], GetAlbumCharField1(a, buf, CHAR_FIELD_SIZE));
        if (UserFieldUsed(3)) DbfAssignText(t, col[COL_CHAR2], GetAlbumCharField2(a, buf, CHAR_FIELD_SIZE));
        int16_t media = GetAlbumMedia(a);
        DbfAssignText(t, col[COL_MEDIA], media >= 1 && media <= MEDIA_CNT ? mediaName[media - 1] : "");

        int32_t track = 1;
        for (HSong s = IGetAlbumFirstSong(a); XVerify(s) && !error; s = IGetSongNextSongOnAlbum(s), track++) {
            HArtist artist = GetSongArtist(s);
            if (artist.h != remembered.h) {
                GetArtistName(artist, artistName, sizeof artistName);
                artistName[sizeof artistName - 1] = '\0';
                remembered = artist;
            }
            DbfAssignText(t, col[COL_ARTIST], artistName);
            DbfAssignLong(t, col[COL_SONGTRACK], track);
            DbfAssignText(t, col[COL_SONGTITLE], GetSongTitle(s, buf, TITLE_SIZE));
            char timeText[16];
            SongTimeText(GetSongTime(s), timeText);
            DbfAssignText(t, col[COL_SONGTIME], timeText);
            if (DbfAppend(t) != 0) error = true;
        }
    }
    return !error;
}

void ExportToDbase()
{
    DbfColumn *cols = (DbfColumn *)FarMalloc(sizeof(DbfColumn) * EXPORT_COLUMN_MAX);
    if (cols == nullptr) OutOfMemory("export", 231);
    int16_t n = ExportColumns(cols);

    if (ExportCompleteName(exportFileName, EXPORT_NAME_SIZE) != 0) {
        MsgError("The file could not be created.  Check the file name.");
        FarRelease(cols);
        return;
    }
    if (IsProgramFile(exportFileName)) {
        MsgError(programFileRefused);
        FarRelease(cols);
        return;
    }
    // The table's name as the system spells it.
    std::string sysName;
    if (!FsNameToSystem(exportFileName, &sysName)) {
        MsgError("The file could not be created.  Check the file name.");
        FarRelease(cols);
        return;
    }
    const char *path = sysName.c_str();

    DbfTable *old = DbfOpen(path);
    bool exists = old != nullptr;
    if (exists) {
        bool matches = TableMatches(old, cols, n);
        DbfClose(old);
        if (!matches) {
            MsgError2("The file already exists and does not have the correct fields.",
                      "Please choose a new file name.");
            FarRelease(cols);
            return;
        }
        if (MsgYesNo("This file already exists.  Do you want to overwrite it?", "") != 'Y') {
            FarRelease(cols);
            return;
        }
    }

    // From here on the files change: a signal acts once they are whole
    // again, before any box waits for a key.
    sigset_t held;
    FileHoldSignals(&held);
    std::string aside;
    if (exists) {
        SetAside(path, &aside);
        if (aside.empty()) {
            FileReleaseSignals(&held);
            MsgError("Unable to delete file.");
            FarRelease(cols);
            return;
        }
    }

    FileErrorClear();
    DbfTable *t = DbfCreate(path, cols, n);
    if (t == nullptr) {
        if (!aside.empty()) rename(aside.c_str(), path);
        FileReleaseSignals(&held);
        MsgFileError("The file could not be created.  Check the file name.");
        FarRelease(cols);
        return;
    }

    Window *busy = MsgInfo("Working ...");
    // Columns by name, as listed; row r of the full list maps to col[r].
    int16_t col[EXPORT_COLUMN_MAX];
    for (int r = 0, i = 0; r < EXPORT_COLUMN_MAX; r++) {
        if (r >= COL_MENU1 && r <= COL_CHAR2 && !UserFieldUsed(r - COL_MENU1)) {
            col[r] = -1;
            continue;
        }
        col[r] = DbfFindColumn(t, cols[i++].name);
    }
    bool ok = WriteRecords(t, col);
    if (DbfClose(t) != 0) ok = false;
    FarRelease(cols);
    WinClose(busy, 1);

    if (ok) {
        if (!aside.empty()) unlink(aside.c_str()); // the old table goes only now
        FileReleaseSignals(&held);
        return;
    }
    // No incomplete table stays behind: the old one comes back, or the new
    // file goes and the box says so.
    if (!aside.empty()) {
        DbfDelete(path);
        rename(aside.c_str(), path);
        FileReleaseSignals(&held);
        MsgFileError("Unable to export data.");
        return;
    }
    const char *slash = strrchr(exportFileName, '/');
    std::string note = slash ? slash + 1 : exportFileName;
    note += DbfDelete(path) == 0 ? " was removed." : " is incomplete.";
    FileReleaseSignals(&held);
    MsgFileError("Unable to export data.", note.c_str());
}
