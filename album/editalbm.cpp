// The Album Information screen: building and loading the form, what follows
// it (the save question, trimming, validation, storing) and the song-line
// clipboard.
#include "album/editalbm.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "album/cdtimes.h"
#include "db/db.h"
#include "db/query.h"
#include "platform/assert.h"
#include "platform/farheap.h"
#include "ui/help.h"
#include "ui/screen.h"
#include "store/bigarray.h"
#include "ui/editfld.h"
#include "ui/keys.h"
#include "ui/msgbox.h"

// Runs an album form whose fields point straight at global text buffers, so loading, clipboard
// moves, checking and storing work on the same characters the user edits. EditAlbum allocates the
// title and artist buffers first, because AlbumFormBuild copies their addresses into the field
// data; then it loads the album, opens the screen and processes keys until albumFormDone is set.
// The key handlers end the form and leave their wish in albumFormAgain and albumFormRedraw, which
// the loop reads. An album is trimmed, checked, planned against the memory left and then stored,
// in that order, because each step relies on the one before.
AlbumClipLine *albumClip;

char albumTitleText[TITLE_SIZE];
char albumArtistText[TITLE_SIZE];
char charField1Text[CHAR_FIELD_SIZE];
char charField2Text[CHAR_FIELD_SIZE];
ChoiceField mediaChoice, menuField1Choice, menuField2Choice;
char *songTitle[ALBUM_LINES];
char *songArtist[ALBUM_LINES];
// Two digits and the terminator; a text may start with a blank, as in " 5".
char songMinutes[ALBUM_LINES][3];
char songSeconds[ALBUM_LINES][3];

Form albumForm;
Field albumFields[ALBUM_FIELD_CNT];
Label albumLabels[ALBUM_LABEL_MAX];
// albumFormDone ends the key loop. With albumFormAgain and albumFormRedraw both set, the same
// album is drawn again unchecked and unstored; albumFormAgain alone stores it and starts a new
// one; neither means leave.
uint8_t albumFormDone, albumFormAgain, albumFormRedraw;
Window *albumWindow, *albumFormWindow;

enum { LAST_FIELD = ALBUM_FIELD_CNT - 1 };

// The lengths given to the form leave out the terminator, so a full text still ends inside its
// buffer.
static StrField albumTitleData = {TITLE_SIZE - 1, albumTitleText};
static StrField albumArtistData = {TITLE_SIZE - 1, albumArtistText};
static StrField charField1Data = {CHAR_FIELD_SIZE - 1, charField1Text};
static StrField charField2Data = {CHAR_FIELD_SIZE - 1, charField2Text};
// Filled by AlbumFormBuild and not here, because the title and artist buffers get new addresses on
// every EditAlbum call.
static StrField lineData[ALBUM_LINES][4];

static const char *mediaItems[MEDIA_CNT];
// Terminated copies of the user-field names and choice texts.
static char menuText[2][USER_MENU_CHOICES][USER_CHOICE_SIZE];
static const char *menuItems[2][USER_MENU_CHOICES];
// One byte more than a name, for the colon: up to USER_FIELD_NAME_SIZE - 1 characters, the colon
// and the terminator.
static char userLabel[4][USER_FIELD_NAME_SIZE + 1];
static char lineNumber[ALBUM_LINES][4];

// The media and menu values as loaded, and the item each choice field was
// given for them: while a field still holds that item the loaded value is
// stored, so a value the field has no item for (0, 256, -1) survives the
// form. A picked item is never above the 10 a menu can have.
static int16_t loadedValue[3];
static uint8_t loadedItem[3];
static ChoiceField *const valueChoice[3] = {&mediaChoice, &menuField1Choice, &menuField2Choice};

// An item no choice field has: it shows as blank.
enum { NO_ITEM = 255 };

// Keeps value next to the item shown for it. A value of 3 selects item 3; a value of 0 or 256
// selects NO_ITEM, and ChoiceValue hands back the original 0 or 256 if the user leaves the field
// alone.
static void LoadChoice(int k, int16_t value)
{
    loadedValue[k] = value;
    loadedItem[k] = value >= 1 && value <= NO_ITEM ? (uint8_t)value : (uint8_t)NO_ITEM;
    valueChoice[k]->selected = loadedItem[k];
}

// The value to store for choice field k.
static int16_t ChoiceValue(int k)
{
    uint8_t item = valueChoice[k]->selected;
    if (item == loadedItem[k])
        return loadedValue[k];
    // loadedItem is never 0, so an item of 0 always gets here and is stored as the first choice,
    // 1.
    return item == 0 ? 1 : item;
}

// Titles that stand for "no title" on a single. AlbumFormLoad blanks them and StoreTitle builds
// them again from the media name, so the two spellings must agree or the bracketed text would turn
// up in the form as a real title.
static const char SINGLE_TITLE_45[] = "[45]";
static const char SINGLE_TITLE_3IN[] = "[3\" CD]";

// --- building -------------------------------------------------------------------

static void SetLinks(Field *f, Field *back, Field *fwd)
{
    // Sets only f's own links; the neighbours keep theirs. AlbumLinkField is the one that changes
    // both sides.
    f->up = f->left = f->backTab = back;
    f->down = f->right = f->enter = f->tab = fwd;
}

static void SetField(Field *f, int col, int row, int width, int16_t type)
{
    f->col = (uint8_t)col;
    f->row = (uint8_t)row;
    f->width = (uint8_t)width;
    f->type = type;
    f->attr = screenAttrs.fieldAttr;
    f->activeAttr = screenAttrs.editAttr;
}

static void SetLabel(Label *l, int col, int row, const char *text)
{
    l->col = (uint8_t)col;
    l->row = (uint8_t)row;
    l->attr = screenAttrs.windowAttr;
    l->text = text;
}

static void SetChoice(ChoiceField *c, int itemCnt, const char **items)
{
    c->normalAttr = screenAttrs.menuAttr;
    c->selectAttr = screenAttrs.menuSelectAttr;
    c->hotAttr = screenAttrs.menuHotAttr;
    c->itemCnt = (uint8_t)itemCnt;
    c->items = items;
}

// Splices field in between prev and next, changing prev's forward links and next's backward links
// too. Repeated calls with the same next build a chain, provided prev is the field added last.
void AlbumLinkField(Field *prev, Field *field, Field *next)
{
    prev->down = prev->right = prev->enter = prev->tab = field;
    field->up = field->left = field->backTab = prev;
    field->down = field->right = field->enter = field->tab = next;
    next->up = next->left = next->backTab = field;
}

// Rebuilds fields, labels and links from the current user-field settings and screen colours. The
// song buffers must already be allocated, since their pointers are copied here; the selected items
// are left to AlbumFormLoad.
void AlbumFormBuild()
{
    memset(albumFields, 0, sizeof albumFields);
    memset(albumLabels, 0, sizeof albumLabels);
    Field *f = albumFields;

    // The choice fields and their texts.
    for (int m = 0; m < MEDIA_CNT; m++)
        mediaItems[m] = mediaName[m];
    SetChoice(&mediaChoice, MEDIA_CNT, mediaItems);
    ChoiceField *menus[2] = {&menuField1Choice, &menuField2Choice};
    for (int k = 0; k < 2; k++) {
        int cnt = userFields.menuChoiceCnt[k];
        // The count is held to 0..USER_MENU_CHOICES because the form indexes menuItems with it,
        // and that array has no more entries.
        if (cnt < 0)
            cnt = 0;
        if (cnt > USER_MENU_CHOICES)
            cnt = USER_MENU_CHOICES;
        for (int j = 0; j < USER_MENU_CHOICES; j++) {
            memcpy(menuText[k][j], userFields.menuChoice[k][j], USER_CHOICE_SIZE);
            // A text that fills its whole slot has no terminator of its own; its last byte gives
            // way to one.
            menuText[k][j][USER_CHOICE_SIZE - 1] = '\0';
            menuItems[k][j] = menuText[k][j];
        }
        SetChoice(menus[k], cnt, menuItems[k]);
    }

    SetField(&f[0], 10, 1, 25, FIELD_STRING);
    f[0].fp.sField = &albumTitleData;
    SetField(&f[1], 49, 1, 25, FIELD_STRING);
    f[1].fp.sField = &albumArtistData;
    SetField(&f[2], 38, 2, 8, FIELD_CHOICE);
    f[2].fp.cField = &mediaChoice;
    // The title's backward links lead to itself, so moving back from the first field stays there.
    SetLinks(&f[0], &f[0], &f[1]);
    SetLinks(&f[1], &f[0], &f[2]);
    f[2].up = f[2].left = f[2].backTab = &f[1];
    Field *lines = &f[ALBUM_LINE_FIELD];
    // Media leads straight to the song lines for now; the user fields in use are spliced in
    // between further down.
    f[2].down = f[2].right = f[2].enter = f[2].tab = lines;
    lines->up = lines->left = lines->backTab = &f[2];

    // The user fields in use, in their order, on the places of the slots.
    static const int slotCol[4] = {3, 59, 3, 59};
    // Slots are taken by the number of fields in use, not by field number: if only the second and
    // fourth are in use, they stand side by side in row 3 with no hole.
    static const int slotRow[4] = {3, 3, 4, 4};
    // Six fixed labels and two for each of the 100 lines take 0 to 205; the user-field labels
    // follow without gaps, so labelCnt ends as the exact total.
    int16_t labelCnt = 206;
    int used = 0;
    Field *prev = &f[2];
    for (int u = 0; u < 4; u++) {
        Field *uf = &f[3 + u];
        if (u < 2) {
            uf->type = FIELD_CHOICE;
            uf->fp.cField = menus[u];
        } else {
            uf->type = FIELD_STRING;
            uf->fp.sField = u == 2 ? &charField1Data : &charField2Data;
        }
        bool inUse = u < 2 ? userFields.menuChoiceCnt[u] > 0 : userFields.charFieldUsed[u - 2] != 0;
        if (!inUse) {
            uf->attr = screenAttrs.fieldAttr;
            uf->activeAttr = screenAttrs.editAttr;
            continue; // width 0, row 0: never shown, never reached
        }
        size_t nameLen = strnlen(userFields.fieldName[u], USER_FIELD_NAME_SIZE - 1);
        memcpy(userLabel[u], userFields.fieldName[u], nameLen);
        userLabel[u][nameLen] = ':';
        userLabel[u][nameLen + 1] = '\0';
        int col = slotCol[used], row = slotRow[used];
        int labelCol, fieldCol;
        if (col == 3) {
            labelCol = 3;
            // On the left the field follows its label: a name of 5 puts the label at 3 to 8, a
            // blank at 9 and the field at 10. On the right the field stays at 59 and the label
            // moves instead, from 52 to 57 for the same name.
            fieldCol = 3 + (int)nameLen + 1 + 1;
        } else {
            fieldCol = 59;
            labelCol = 59 - (int)nameLen - 2;
        }
        int16_t type = uf->type;
        SetField(uf, fieldCol, row, 15, type);
        SetLabel(&albumLabels[labelCnt++], labelCol, row, userLabel[u]);
        // lines stays the next field on every pass, so its backward links end up at the last user
        // field spliced in.
        AlbumLinkField(prev, uf, lines);
        prev = uf;
        used++;
    }
    Field *beforeLines = prev;
    // Rows taken by user fields, two to a row: 0, 1, 1, 2, 2 for 0 to 4 fields. Everything from
    // the column headings down moves by this amount.
    int r = (used + 1) / 2;

    SetLabel(&albumLabels[0], 3, 1, "ALBUM:");
    SetLabel(&albumLabels[1], 41, 1, "ARTIST:");
    SetLabel(&albumLabels[2], 31, 2, "MEDIA:");
    SetLabel(&albumLabels[3], 21, r + 4, "TITLE");
    SetLabel(&albumLabels[4], 42, r + 4, "ARTIST (IF DIFFERENT)");
    SetLabel(&albumLabels[5], 65, r + 4, "TIME");
    for (int k = 0; k < ALBUM_LINES; k++) {
        snprintf(lineNumber[k], sizeof lineNumber[k], "%2d", k + 1);
        SetLabel(&albumLabels[6 + 2 * k], 5, k + r + 5, lineNumber[k]);
        SetLabel(&albumLabels[7 + 2 * k], 67, k + r + 5, ":");
    }

    static const int lineCol[4] = {8, 42, 65, 68};
    static const int lineWidth[4] = {32, 21, 2, 2};
    for (int k = 0; k < ALBUM_LINES; k++) {
        lineData[k][0] = StrField{TITLE_SIZE - 1, songTitle[k]};
        lineData[k][1] = StrField{TITLE_SIZE - 1, songArtist[k]};
        lineData[k][2] = StrField{2, songMinutes[k]};
        lineData[k][3] = StrField{2, songSeconds[k]};
        for (int j = 0; j < 4; j++) {
            int i = ALBUM_LINE_FIELD + 4 * k + j;
            Field *lf = &f[i];
            SetField(lf, lineCol[j], k + r + 5, lineWidth[j], FIELD_STRING);
            lf->fp.sField = &lineData[k][j];
            // Up and down keep the column, except that all four columns of the first line go up to
            // the field before the lines. The last line leads down to itself.
            lf->up = k == 0 ? beforeLines : &f[i - 4];
            lf->down = k == ALBUM_LINES - 1 ? lf : &f[i + 4];
            // Left and right run through the lines as one chain: left of a line's title are the
            // seconds of the line above.
            lf->left = lf->backTab = i == ALBUM_LINE_FIELD ? beforeLines : &f[i - 1];
            lf->right = lf->enter = lf->tab = i == LAST_FIELD ? lf : &f[i + 1];
        }
    }

    albumForm.width = ALBUM_FORM_WIDTH;
    albumForm.height = ALBUM_FORM_HEIGHT;
    albumForm.attr = screenAttrs.windowAttr;
    albumForm.labelCnt = labelCnt;
    albumForm.labels = albumLabels;
    albumForm.fieldCnt = ALBUM_FIELD_CNT;
    albumForm.fields = albumFields;
    albumForm.first = &f[0];
    albumForm.window = nullptr;
    albumForm.exitKey = 27;
    // This callback is how EditAlbum's key loop learns that the form has ended.
    albumForm.onExit = AlbumFormDone;
    albumForm.top = 1;
}

// --- loading --------------------------------------------------------------------

static void ClearLine(int k)
{
    memset(songTitle[k], 0, TITLE_SIZE);
    memset(songArtist[k], 0, TITLE_SIZE);
    memset(songMinutes[k], 0, 3);
    memset(songSeconds[k], 0, 3);
}

// Minutes and seconds texts of a time; a time of 100 minutes or more does
// not fit and shows "**", which validation refuses.
static void FormatTime(uint16_t t, char *minutes, char *seconds)
{
    // A time of 0 is shown as blank, and TextValue reads a blank back as 0, so an unknown time
    // survives editing.
    if (t == 0) {
        minutes[0] = seconds[0] = '\0';
        return;
    }
    // 5999 seconds gives "99" and "59"; 6000 gives "**" and "00". 65 gives " 1" and "05", whose
    // leading blank TextValue skips.
    if (t / 60 > 99)
        snprintf(minutes, 3, "**");
    else
        snprintf(minutes, 3, "%2d", t / 60);
    snprintf(seconds, 3, "%02d", t % 60);
}

int AlbumFormLoad(HAlbum album)
{
    // A null album gives an empty form with media CD and both menus on their first choice. Every
    // buffer is cleared, because the last album's texts are still in them when F2 asks for the
    // next.
    if (!XVerify(album)) {
        albumTitleText[0] = albumArtistText[0] = '\0';
        charField1Text[0] = charField2Text[0] = '\0';
        for (int k = 0; k < ALBUM_LINES; k++)
            ClearLine(k);
        LoadChoice(0, MEDIA_CD);
        LoadChoice(1, 1);
        LoadChoice(2, 1);
        return 1;
    }

    // One item more than the form has lines tells an album that does not fit.
    BigArray *ba = BaLongNew(ALBUM_MAX_SONGS + 1);
    if (ba == nullptr)
        OutOfMemory("editalbm", 440);
    int16_t n = FillAlbumSongs(ba, album);
    // Refused before any text buffer is touched; the list is freed on this path as well as at the
    // end.
    if (n > ALBUM_LINES) {
        BaLongFree(ba);
        return 0;
    }

    GetAlbumTitle(album, albumTitleText, TITLE_SIZE);
    if (strcmp(albumTitleText, SINGLE_TITLE_45) == 0 || strcmp(albumTitleText, SINGLE_TITLE_3IN) == 0)
        albumTitleText[0] = '\0';
    GetAlbumCharField(album, 1, charField1Text, CHAR_FIELD_SIZE);
    GetAlbumCharField(album, 2, charField2Text, CHAR_FIELD_SIZE);
    LoadChoice(0, GetAlbumMedia(album));
    LoadChoice(1, GetAlbumMenuField(album, 1));
    LoadChoice(2, GetAlbumMenuField(album, 2));
    HArtist sole = GetAlbumSoleArtist(album);
    GetArtistName(sole, albumArtistText, TITLE_SIZE);
    albumArtistText[TITLE_SIZE - 1] = '\0';

    for (int k = 0; k < ALBUM_LINES; k++) {
        ClearLine(k);
        // Lines past the last song stay cleared, which is what marks the end of the songs for
        // checking and storing.
        if (k >= n)
            continue;
        HSong song = HSong{BaLongGet(ba, k)};
        GetSongTitle(song, songTitle[k], TITLE_SIZE);
        HArtist artist = GetSongArtist(song);
        // A song by the album's own artist gets a blank artist, and AlbumFormStore gives blank
        // lines the album artist again. Only a differing artist, or one on an album without a
        // valid sole artist, is written out.
        if (!XVerify(sole) || artist.h != sole.h) {
            GetArtistName(artist, songArtist[k], TITLE_SIZE);
            songArtist[k][TITLE_SIZE - 1] = '\0';
        }
        // The cast turns a negative time into a large one, so -1 becomes 65535 and shows "**"
        // instead of a misleading number.
        FormatTime((uint16_t)GetSongTime(song), songMinutes[k], songSeconds[k]);
    }
    BaLongFree(ba);
    return 1;
}

// --- after the form -------------------------------------------------------------

static void TrimText(char *s)
{
    size_t n = strlen(s);
    while (n > 0 && (s[n - 1] == ' ' || s[n - 1] == '\t' || s[n - 1] == '\r' || s[n - 1] == '\n'))
        s[--n] = '\0';
}

// Must run before AlbumFormCheck, which takes a text as missing by its first character: a title of
// blanks only counts as empty once trimmed.
void AlbumFormTrim()
{
    for (int k = 0; k < ALBUM_LINES; k++) {
        TrimText(songTitle[k]);
        TrimText(songArtist[k]);
        TrimText(songMinutes[k]);
        TrimText(songSeconds[k]);
    }
    TrimText(albumTitleText);
    TrimText(albumArtistText);
    TrimText(charField1Text);
    TrimText(charField2Text);
}

// An empty text passes, so a time may be left out; the "**" of FormatTime does not.
static bool BlanksAndDigits(const char *s)
{
    for (; *s; s++)
        if (*s != ' ' && (*s < '0' || *s > '9'))
            return false;
    return true;
}

// Decimal value of a text, leading blanks skipped; empty counts 0.
static int TextValue(const char *s)
{
    while (*s == ' ')
        s++;
    int v = 0;
    for (; *s >= '0' && *s <= '9'; s++)
        v = v * 10 + (*s - '0');
    return v;
}

static int Media()
{
    return ChoiceValue(0);
}

static bool IsSingle(int media)
{
    return media == MEDIA_45 || media == MEDIA_3IN_CD;
}

int AlbumFormCheck(const char **msg)
{
    // Only the singles may go without an album title.
    if (!IsSingle(Media()) && albumTitleText[0] == '\0') {
        // Without an album title the form passes only if no song has a title either. That lets Esc
        // leave an empty form, since AlbumFormStore then adds nothing.
        for (int k = 0; k < ALBUM_LINES; k++)
            if (songTitle[k][0] != '\0') {
                *msg = "CDs, LPs and tapes need an album title";
                return 0;
            }
        return -1;
    }
    bool gap = false;
    for (int k = 0; k < ALBUM_LINES; k++) {
        int field = ALBUM_LINE_FIELD + 4 * k;
        if (songTitle[k][0] == '\0') {
            if (songArtist[k][0] || songMinutes[k][0] || songSeconds[k][0]) {
                *msg = "One of the songs has no title";
                return field;
            }
            gap = true;
            continue;
        }
        if (gap) {
            *msg = "There is a gap in the sequence of songs";
            return field;
        }
        if (songArtist[k][0] == '\0' && albumArtistText[0] == '\0') {
            *msg = "Either the song or the whole album needs an artist";
            return field + 1;
        }
        // Testing for digits is enough for the upper limit, as the field holds two characters and
        // so at most 99.
        if (!BlanksAndDigits(songMinutes[k])) {
            *msg = "Minutes must be a value between 0 and 99";
            return field + 2;
        }
        if (!BlanksAndDigits(songSeconds[k]) || TextValue(songSeconds[k]) > 59) {
            *msg = "Seconds must have a value between 0 and 59";
            return field + 3;
        }
    }
    return -1;
}

// The title the album is stored under: a single without one gets "[45]"
// or "[3\" CD]".
static void StoreTitle(char *title, size_t n)
{
    int media = Media();
    // The range is tested because Media can return a loaded value with no item, such as 0, which
    // would index before mediaName.
    if (albumTitleText[0] == '\0' && media >= 1 && media <= MEDIA_CNT)
        snprintf(title, n, "[%s]", mediaName[media - 1]);
    else
        snprintf(title, n, "%s", albumTitleText);
}

// The album artist is stored only when a song line has no artist of its own.
static bool AlbumArtistNeeded()
{
    if (albumArtistText[0] == '\0')
        return false;
    // Stopping at the first empty title covers all songs, since AlbumFormCheck has refused gaps.
    // The store and the plan rely on the same rule.
    for (int k = 0; k < ALBUM_LINES && songTitle[k][0] != '\0'; k++)
        if (songArtist[k][0] == '\0')
            return true;
    return false;
}

// Goes through the steps of AlbumFormStore as a plan, in the same order and with the same
// conditions. A change to what is stored there has to be made here too, or the answer no longer
// fits the real store.
int AlbumFormFits(HAlbum album)
{
    if (songTitle[0][0] == '\0')
        return 1; // nothing is added
    StorePlanBegin();
    if (XVerify(album))
        StorePlanDelete(album);
    char title[TITLE_SIZE + 4];
    StoreTitle(title, sizeof title);
    StorePlanAlbum(title, charField1Text, charField2Text);
    if (AlbumArtistNeeded())
        StorePlanArtist(albumArtistText);
    for (int k = 0; k < ALBUM_LINES && songTitle[k][0] != '\0'; k++) {
        if (songArtist[k][0] != '\0')
            StorePlanArtist(songArtist[k]);
        StorePlanSong(songTitle[k]);
    }
    // The line buffers are gone before the program can save.
    for (int k = 0; k < ALBUM_LINES; k++) {
        XPlanRelease(songTitle[k]);
        XPlanRelease(songArtist[k]);
    }
    return StorePlanFits();
}

void AlbumFormStore(HAlbum album)
{
    // The old record goes first, even when no song is left: an edited album whose lines were all
    // emptied is deleted and nothing takes its place.
    if (XVerify(album))
        DeleteAlbum(album);
    if (songTitle[0][0] == '\0')
        return;

    char title[TITLE_SIZE + 4];
    StoreTitle(title, sizeof title);
    HAlbum added = AddAlbum(title, charField1Text, charField2Text, (int16_t)Media(), ChoiceValue(1), ChoiceValue(2));
    // Stays null when every song names its own artist; no line then falls back on it.
    HArtist albumArtist = AlbumArtistNeeded() ? AddArtist(albumArtistText) : HArtist{0};

    // The add list has to be empty before the first AddSong and merged after the last one;
    // renumbering comes after the merge so that it covers the new songs.
    VerifyAddSongListEmpty();
    for (int k = 0; k < ALBUM_LINES && songTitle[k][0] != '\0'; k++) {
        // "3" and "05" give 185. The largest time that passes the check, 99:59, is 5999 and fits
        // 16 bits.
        int time = TextValue(songMinutes[k]) * 60 + TextValue(songSeconds[k]);
        HArtist artist = songArtist[k][0] != '\0' ? AddArtist(songArtist[k]) : albumArtist;
        AddSong(songTitle[k], (int16_t)time, artist, added, (int16_t)(k + 1));
    }
    MergeAddSongList();
    RenumberArtists();
    RenumberAlbums();
    RenumberSongs();
}

// --- the clipboard --------------------------------------------------------------

static int LineOf(const Field *field)
{
    int i = (int)(field - albumFields);
    SPW_ASSERT(i >= ALBUM_LINE_FIELD && i <= LAST_FIELD, "editalbm", 812);
    // Any of a line's four fields gives that line: fields 15 to 18 all give 2.
    return (i - ALBUM_LINE_FIELD) / 4;
}

// Copies the characters and leaves the pointers alone, because the form's field data holds the
// buffer addresses; swapped pointers would not move anything on the screen.
static void CopyLine(int to, int from)
{
    memcpy(songTitle[to], songTitle[from], TITLE_SIZE);
    memcpy(songArtist[to], songArtist[from], TITLE_SIZE);
    memcpy(songMinutes[to], songMinutes[from], 3);
    memcpy(songSeconds[to], songSeconds[from], 3);
}

void AlbumClipCut(Field *field)
{
    AlbumClipLine *e = (AlbumClipLine *)FarCalloc(1, sizeof(AlbumClipLine));
    if (e == nullptr)
        OutOfMemory("editalbm", 819);
    // The newest entry goes on top. Lines A and B cut one after the other come back as B, then A,
    // so pasting both at the same place restores their order.
    e->next = albumClip;
    albumClip = e;
    if (field == nullptr)
        return;
    int k = LineOf(field);
    memcpy(e->title, songTitle[k], TITLE_SIZE);
    memcpy(e->artist, songArtist[k], TITLE_SIZE);
    memcpy(e->minutes, songMinutes[k], 3);
    memcpy(e->seconds, songSeconds[k], 3);
    // Works from the cut line downwards so that each line is read before it is overwritten. The
    // last line is then there twice, and its second copy is cleared.
    for (int j = k; j < ALBUM_LINES - 1; j++)
        CopyLine(j, j + 1);
    ClearLine(ALBUM_LINES - 1);
}

void AlbumClipPaste(Field *field)
{
    AlbumClipLine *e = albumClip;
    if (e == nullptr)
        return;
    int k = LineOf(field);
    // Works from the bottom up, the reverse of the cut, or line k would be copied into all lines
    // below it. What stood in the last line is overwritten.
    for (int j = ALBUM_LINES - 2; j >= k; j--)
        CopyLine(j + 1, j);
    memcpy(songTitle[k], e->title, TITLE_SIZE);
    memcpy(songArtist[k], e->artist, TITLE_SIZE);
    memcpy(songMinutes[k], e->minutes, 3);
    memcpy(songSeconds[k], e->seconds, 3);
    songTitle[k][TITLE_SIZE - 1] = songArtist[k][TITLE_SIZE - 1] = '\0';
    songMinutes[k][2] = songSeconds[k][2] = '\0';
    // Pasting takes the entry off the clipboard, so the next paste gives the line cut before it.
    albumClip = e->next;
    FarRelease(e);
}

// The order matches the messages in ClipKey, which are indexed by these values.
enum { CLIP_CUT, CLIP_PASTE, CLIP_INSERT };

static void ClipKey(int what)
{
    // The field is noted before the form is ended, so the cursor's place is known whatever
    // FormExit does with curField.
    Field *f = curField;
    FormExit(27);
    bool onLine = f != nullptr && f >= &albumFields[ALBUM_LINE_FIELD] && f <= &albumFields[LAST_FIELD];
    if (onLine) {
        if (what == CLIP_CUT) {
            AlbumClipCut(f);
        } else if (what == CLIP_PASTE) {
            AlbumClipPaste(f);
        } else {
            // Insert pushes an empty line and pastes it at once, which pops it again; lines cut
            // earlier stay on the clipboard.
            AlbumClipCut(nullptr);
            AlbumClipPaste(f);
        }
        albumForm.first = f;
    } else {
        static const char *const msg[3] = {"Only songs can be cut.", "Only songs can be pasted.",
                                           "Only songs can be inserted."};
        MsgError(msg[what]);
    }
    // Set even when the key was refused, since the form has already been ended and has to run
    // again. Both flags together keep EditAlbum from asking to save or storing a half-finished
    // album.
    albumFormAgain = 1;
    albumFormRedraw = 1;
}

void AlbumCutKey(int16_t key) { ClipKey(CLIP_CUT); }
void AlbumPasteKey(int16_t key) { ClipKey(CLIP_PASTE); }
void AlbumInsertKey(int16_t key) { ClipKey(CLIP_INSERT); }

// --- the screen -----------------------------------------------------------------

void AlbumFormDone()
{
    albumFormDone = 1;
}

void AlbumNewKey(int16_t key)
{
    KeyDispatch(27);
    // On a choice field Esc only closes its menu; the form must still end.
    if (curForm == &albumForm)
        FormExit(27);
    // Without albumFormRedraw this tells EditAlbum to store the album and go on to an empty form.
    albumFormAgain = 1;
}

static void CloseWindows()
{
    // The pointers are tested and reset so that this may be called again after the windows are
    // gone, as at the end of EditAlbum.
    if (albumFormWindow != nullptr) {
        WinClose(albumFormWindow, 1);
        albumFormWindow = nullptr;
    }
    if (albumWindow != nullptr) {
        WinClose(albumWindow, 1);
        albumWindow = nullptr;
    }
}

// Opens the two windows with the caption and status line and binds the
// screen's keys.
static void OpenScreen(bool editing)
{
    uint8_t wa = screenAttrs.windowAttr;
    albumWindow = WinOpen((78 - ALBUM_FORM_WIDTH) / 2, 1, ALBUM_FORM_WIDTH + 2, ALBUM_FORM_HEIGHT + 4, wa, 0,
                          BORDER_DOUBLE, BORDER_DOUBLE, wa);
    WinCaption(albumWindow, CAPTION_TOP, ALIGN_CENTER, wa, " Album Information ", 1);
    bool cd = CdPresent() != 0;
    const char *status;
    if (editing)
        status = cd ? " F1 - Help  F5 - Cut  F6 - Paste  F7 - Insert  F9 - Read CD  Esc - Exit "
                    : " F1 - Help  F5 - Cut  F6 - Paste  F7 - Insert  Esc - Exit ";
    else
        status = cd ? " F2 - New album  F5 - Cut  F6 - Paste  F7 - Insert  F9 - Read CD  Esc - Exit "
                    : " F1 - Help  F2 - New album  F5 - Cut  F6 - Paste  F7 - Insert  Esc - Exit ";
    // Cut to the border between the corners: the longest text (a new album
    // with a drive) is one character wider, its closing blank.
    char cut[ALBUM_FORM_WIDTH + 1];
    size_t len = strnlen(status, ALBUM_FORM_WIDTH);
    memcpy(cut, status, len);
    cut[len] = '\0';
    WinCaption(albumWindow, CAPTION_BOTTOM, ALIGN_LEFT, wa, cut, 0);
    // Without a drive the key is unbound, so that it does nothing on this screen.
    KeyBind("/C", cd ? ReadCDTimes : nullptr);
    if (!editing)
        KeyBind("/<", AlbumNewKey);
    KeyBind("/?", AlbumCutKey);
    KeyBind("/@", AlbumPasteKey);
    KeyBind("/A", AlbumInsertKey);
    // Starts one column inside the outer window and is two columns narrower, which leaves the
    // border visible on both sides.
    albumFormWindow = WinOpen((80 - ALBUM_FORM_WIDTH) / 2, 3, ALBUM_FORM_WIDTH, ALBUM_FORM_HEIGHT, wa, 0,
                              BORDER_NONE, BORDER_NONE, wa);
    helpContext = HELP_ALBUM;
}

void EditAlbum(HAlbum album)
{
    bool editing = XVerify(album) != 0;
    for (int i = 0; i < ALBUM_LINES; i++) {
        // A pointer still set would mean that another EditAlbum is running on the same buffers.
        SPW_ASSERT_TEXT(songTitle[i] == nullptr, "songTitle[i] == NULL", "editalbm", 509);
        songTitle[i] = (char *)FarCalloc(1, TITLE_SIZE);
        if (songTitle[i] == nullptr)
            OutOfMemory("editalbm", 511);
        SPW_ASSERT_TEXT(songArtist[i] == nullptr, "songArtist[i] == NULL", "editalbm", 512);
        songArtist[i] = (char *)FarCalloc(1, TITLE_SIZE);
        if (songArtist[i] == nullptr)
            OutOfMemory("editalbm", 514);
    }
    albumFormAgain = albumFormRedraw = 0;

    bool again = true;
    while (again) { // one album
        again = false;
        AlbumFormBuild();
        if (!AlbumFormLoad(album)) {
            MsgError2("This album has more than 100 songs,", "which is more than the album form can show.");
            break;
        }
        OpenScreen(editing);
        if (!dbLoaded) {
            if (MsgYesNo("You have not yet loaded a database.  Do you want",
                         "to start entering data for a new music database?") != 'Y') {
                CloseWindows();
                break;
            }
            dbLoaded = 1;
        }
        albumForm.first = &albumFields[0];
        albumForm.top = 1;

        bool draw = true;
        bool refused = false; // the album did not fit: Esc leaves it unstored
        for (;;) { // one run of the form
            if (draw) {
                WinSelect(albumFormWindow);
                FormDraw(&albumForm);
            }
            FormRun(&albumForm);
            // The flags are cleared for each run, or the state of the last one would end the key
            // loop at once.
            albumFormDone = 0;
            albumFormAgain = 0;
            while (!albumFormDone)
                KeyProcess(1);

            if (refused && !albumFormAgain)
                break;
            // Only Esc asks about saving. The clipboard and CD keys come by here with
            // albumFormAgain set and go on without a question.
            if (editing && !albumFormAgain) {
                WinCursor(CURSOR_HIDDEN);
                if (MsgYesNo("Do you want to save the changes you have made?", nullptr) != 'Y')
                    break;
            }
            if (!albumFormRedraw) {
                AlbumFormTrim();
                WinCursor(CURSOR_HIDDEN);
                const char *msg = nullptr;
                int bad = AlbumFormCheck(&msg);
                if (bad >= 0) {
                    MsgError(msg);
                    albumForm.first = &albumFields[bad];
                    // A pending F2 is dropped: the user must correct the field at fault and press
                    // the key again. The form is not redrawn, only started at that field.
                    albumFormAgain = 0;
                    draw = false;
                    continue;
                }
                Window *busy = MsgInfo("Working ...");
                if (!AlbumFormFits(album)) {
                    WinClose(busy, 1);
                    MsgError("There is not enough memory left to store this album");
                    // curField is used only if it lies in this form; otherwise the form starts
                    // where it did before.
                    if (curField >= &albumFields[0] && curField <= &albumFields[LAST_FIELD])
                        albumForm.first = curField;
                    refused = true;
                    albumFormAgain = 0;
                    draw = false;
                    continue;
                }
                AlbumFormStore(album);
                WinClose(busy, 1);
                FormErase(&albumForm);
                CloseWindows();
            }
            if (albumFormAgain) {
                albumFormAgain = 0;
                if (albumFormRedraw) {
                    albumFormRedraw = 0;
                    draw = true;
                    continue;
                }
                // The null handle makes the next AlbumFormLoad give an empty form, and the outer
                // loop builds the form and opens the windows anew.
                album = HAlbum{0}; // F2: the next new album
                again = true;
            }
            break;
        }
    }

    if (!editing)
        KeyBind("/<", nullptr);
    KeyBind("/?/@/A/C", nullptr);
    // Needed for the ways out that skip the store, such as declining to save; after a store the
    // windows are already closed.
    CloseWindows();
    for (int i = 0; i < ALBUM_LINES; i++) {
        SPW_ASSERT_TEXT(songTitle[i] != nullptr, "songTitle[i]", "editalbm", 752);
        FarRelease(songTitle[i]);
        // Reset to null, as the assertion at the start of the next EditAlbum demands.
        songTitle[i] = nullptr;
        SPW_ASSERT_TEXT(songArtist[i] != nullptr, "songArtist[i]", "editalbm", 755);
        FarRelease(songArtist[i]);
        songArtist[i] = nullptr;
    }
}
