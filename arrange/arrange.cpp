/*
 * Runs the screen that lays the selected songs out on the two sides of a tape, with free text
 * lines between them and two title lines above. ArrangeSongs builds the forms and loops on
 * KeyProcess, from which the function keys reach their handlers. A handler first calls
 * ArrangeSyncLines, which ends the running form and brings lineState up to date; it then does its
 * work and restarts a form. ArrangeLayout turns the selection into song lines and side boundaries,
 * while ClipCut and ClipPaste change lines and selection together. The tape, the clipboard and
 * tapeStale outlast a visit.
 */
#include "arrange/arrange.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "arrange/bestfit.h"
#include "arrange/card.h"
#include "db/db.h"
#include "db/query.h"
#include "platform/farheap.h"
#include "platform/printer.h"
#include "select/select.h"
#include "config/config.h"
#include "ui/help.h"
#include "ui/screen.h"
#include "platform/assert.h"
#include "store/bigarray.h"
#include "ui/editfld.h"
#include "ui/forms.h"
#include "ui/keys.h"
#include "ui/msgbox.h"
#include "ui/windows.h"

// Indexed by row, then side (0 is A, 1 is B). The kinds lag behind while a form is being edited,
// until ArrangeSyncLines recomputes them.
int16_t lineState[TAPE_ROWS][2];
char lineText[TAPE_ROWS][2][TAPE_TEXT_LEN + 1];
// The form walks this as one flat list of TAPE_ROWS * 2 fields, and LinePos turns a field pointer
// back into row and side by the same order.
Field tapeFields[TAPE_ROWS][2];
// Entries from sideStart[2] on are selected but found no place on the tape.
int16_t sideStart[3];
char titleLine1[TITLE_LINE_LEN + 1];
char titleLine2[TITLE_LINE_LEN + 1];
Form titleForm, tapeForm;
Form *arrangeForms[2] = {&titleForm, &tapeForm};
int16_t activeForm;
uint8_t formEnded;
Window *titleWin, *tapeWin, *sideHeaderWin[2];
ClipNode *clipboard;

namespace {
// The selection's C key and a database reset empty the tape.
struct TapeHooks {
    TapeHooks()
    {
        selectClearHook = ArrangeClearTape;
        AddResetHook(ArrangeClearTape);
    }
} tapeHooks;
} // namespace

static const uint8_t tapeColumn[2] = {2, 41};
static const char dividerText[] = "\xB3";
static const char keyList[] =
    " F2-Random F3-Optimize F4-Print F5-Cut F6-Paste F7-Ins F8-Save as Album ";

static Label titleLabels[2];
static Field titleFields[2];
static StrField titleFieldData[2];
static Label tapeLabels[TAPE_ROWS];
static StrField tapeFieldData[TAPE_ROWS][2];
static bool fieldsTyped; // the first layout of the run has typed the lines
// The last layout was refused: the song lines may show an older selection,
// so until a layout succeeds each acts as the text it shows.
static bool tapeStale;

// --- forms -----------------------------------------------------------------

void ArrangeFormDone()
{
    formEnded = 1;
}

static void LinkTitleFields()
{
    Field *one = &titleFields[0], *two = &titleFields[1];
    one->up = one;
    one->down = one->enter = one->tab = one->right = two;
    one->left = one->backTab = two;
    two->up = one;
    two->down = two->enter = two->tab = two->right = nullptr;
    two->left = two->backTab = one;
}

// Left, right and the tab links follow reading order, while up, down and enter stay on one side.
// From row 3 of side B, right leads to row 4 of side A. The last row links down to itself, and the
// first has no link up.
static void LinkTapeFields(int r)
{
    Field *a = &tapeFields[r][0], *b = &tapeFields[r][1];
    bool first = r == 0, last = r == TAPE_ROWS - 1;
    Field *aUp = first ? nullptr : &tapeFields[r - 1][0];
    Field *bUp = first ? nullptr : &tapeFields[r - 1][1];
    Field *aDown = last ? a : &tapeFields[r + 1][0];
    Field *bDown = last ? b : &tapeFields[r + 1][1];

    a->up = aUp;
    a->down = aDown;
    a->left = bUp;
    a->right = b;
    a->enter = aDown;
    a->tab = b;
    a->backTab = bUp;

    b->up = bUp;
    b->down = bDown;
    b->left = a;
    b->right = last ? b : aDown;
    b->enter = bDown;
    b->tab = last ? b : aDown;
    b->backTab = a;
}

// The type is data, not only looks: ArrangeSyncLines takes a display field with text in it for a
// song and anything typed into a string field for text.
static void TypeLine(int r, int s, int16_t type)
{
    Field *f = &tapeFields[r][s];
    f->type = type;
    if (type == FIELD_DISPLAY) {
        f->attr = screenAttrs.windowAttr;
        f->activeAttr = screenAttrs.barAttr;
    } else {
        f->attr = screenAttrs.fieldAttr;
        f->activeAttr = screenAttrs.editAttr;
    }
}

static void ArrangeInitForms()
{
    uint8_t wa = screenAttrs.windowAttr;
    static const char *titleLabelText[2] = {"Title Line 1:", "Title Line 2:"};
    char *titleText[2] = {titleLine1, titleLine2};
    for (int i = 0; i < 2; i++) {
        titleLabels[i] = {2, (uint8_t)(i + 1), wa, titleLabelText[i]};
        titleFieldData[i] = {TITLE_LINE_LEN, titleText[i]};
        Field &f = titleFields[i];
        f.col = 16;
        f.row = (uint8_t)(i + 1);
        f.attr = screenAttrs.fieldAttr;
        f.activeAttr = screenAttrs.editAttr;
        f.width = TITLE_LINE_LEN;
        f.type = FIELD_STRING;
        f.fp.sField = &titleFieldData[i];
    }
    LinkTitleFields();
    titleForm.width = 80;
    titleForm.height = 2;
    titleForm.attr = wa;
    titleForm.labelCnt = 2;
    titleForm.labels = titleLabels;
    titleForm.fieldCnt = 2;
    titleForm.fields = titleFields;
    titleForm.first = &titleFields[0];
    titleForm.exitKey = 27;
    titleForm.onExit = ArrangeFormDone;
    titleForm.top = 1;

    // Retyping on a later visit would turn text lines between songs into display fields, and
    // ArrangeSyncLines would then count them as songs.
    if (!fieldsTyped)
        for (int r = 0; r < TAPE_ROWS; r++)
            for (int s = 0; s < 2; s++)
                TypeLine(r, s, FIELD_DISPLAY);
    for (int r = 0; r < TAPE_ROWS; r++) {
        tapeLabels[r] = {(uint8_t)(tapeColumn[1] - 2), (uint8_t)(r + 1), wa, dividerText};
        for (int s = 0; s < 2; s++) {
            Field &f = tapeFields[r][s];
            f.col = tapeColumn[s];
            f.row = (uint8_t)(r + 1);
            f.width = TAPE_LINE_WIDTH;
            tapeFieldData[r][s] = {TAPE_TEXT_LEN, lineText[r][s]};
            f.fp.sField = &tapeFieldData[r][s];
        }
        LinkTapeFields(r);
    }
    tapeForm.width = 80;
    tapeForm.height = 19;
    tapeForm.labelCnt = TAPE_ROWS;
    tapeForm.labels = tapeLabels;
    tapeForm.fieldCnt = TAPE_ROWS * 2;
    tapeForm.fields = &tapeFields[0][0];
    tapeForm.first = &tapeFields[0][0];
    tapeForm.exitKey = 27;
    tapeForm.onExit = ArrangeFormDone;
    tapeForm.top = 1;
}

// --- tape lines ------------------------------------------------------------

static int SelectedCount()
{
    // A null list or a negative count reads as an empty selection, and the upper limit lets
    // callers use arrays of SELECT_SLOTS entries.
    if (!selectList || selectCnt < 0)
        return 0;
    return selectCnt < (int)SELECT_SLOTS ? (int)selectCnt : (int)SELECT_SLOTS;
}

static HSong SelectedSong(int32_t index)
{
    return HSong{BaLongGet(selectList, index)};
}

Window *ArrangeSyncLines()
{
    Window *w = WinCurrent();
    Field *f = activeForm == 1 ? curField : nullptr;
    FormExit(27);
    if (activeForm == 1 && f)
        tapeForm.first = f;
    // Ending the form sets this flag through ArrangeFormDone; left set, it would make ArrangeSongs
    // take the function key for the end of the form.
    formEnded = 0;
    for (int s = 0; s < 2; s++) {
        bool below = false;
        // Going from the bottom up shows whether anything lies below a blank line. Such a blank
        // counts as text and keeps its row; only blanks after the last used line are LINE_EMPTY.
        // With a song in row 0, nothing in row 1 and typed text in row 2, row 1 becomes LINE_TEXT
        // and rows 3 onward LINE_EMPTY.
        for (int r = TAPE_ROWS - 1; r >= 0; r--) {
            bool empty = lineText[r][s][0] == '\0';
            if (tapeFields[r][s].type == FIELD_DISPLAY && !empty) {
                lineState[r][s] = LINE_SONG;
                below = true;
            } else if (below) {
                lineState[r][s] = LINE_TEXT;
            } else if (empty) {
                lineState[r][s] = LINE_EMPTY;
            } else {
                lineState[r][s] = LINE_TEXT;
                below = true;
            }
        }
    }
    return w;
}

void ArrangeClearTape()
{
    while (clipboard) {
        ClipNode *next = clipboard->next;
        FarRelease(clipboard);
        clipboard = next;
    }
    for (int r = 0; r < TAPE_ROWS; r++)
        for (int s = 0; s < 2; s++) {
            lineState[r][s] = LINE_EMPTY;
            lineText[r][s][0] = '\0';
        }
    tapeStale = false;
}

// "title mmm:ss" in TAPE_LINE_WIDTH columns; a time of 1000 minutes or more
// takes its extra place from the title.
static void FormatSongLine(char *dst, const char *title, int32_t t)
{
    char time[16];
    // 225 seconds gives six characters, two blanks and "3:45", which leaves 29 for the title: 29,
    // a blank and 6 make 36. Padding short titles keeps the times lined up.
    snprintf(time, sizeof time, "%3d:%02d", (int)(t / 60), (int)(t % 60));
    int width = TAPE_LINE_WIDTH - 1 - (int)strlen(time);
    snprintf(dst, TAPE_TEXT_LEN + 1, "%-*.*s %s", width, width, title, time);
}

// Songs go in selection order, and a side ends at the first song that does not fit with its gap,
// even if a later one would. With a capacity of 600, a gap of 5 and songs of 200, 250 and 180,
// side A reaches 205 and then 460; the third would make 645, so it opens side B and sideStart
// becomes 0, 2, 3. Lines marked as text keep their rows and the songs flow around them.
void ArrangeLayout()
{
    int cnt = SelectedCount();
    int32_t t[SELECT_SLOTS];
    // All times are checked before a line is touched, so a refusal leaves the text on the tape as
    // it was.
    for (int j = 0; j < cnt; j++) {
        t[j] = (uint16_t)GetSongTime(SelectedSong(j));
        if (t[j] == 0) {
            MsgError("The length of one of the selected songs is unknown");
            // The old lines stay, but no longer name the selection's songs;
            // their boundaries must still name entries.
            tapeStale = true;
            for (int i = 1; i < 3; i++)
                if (sideStart[i] > cnt)
                    sideStart[i] = (int16_t)cnt;
            return;
        }
    }
    fieldsTyped = true;
    tapeStale = false;

    int32_t cap = config.tapeLen / 2;
    int32_t gap = config.songGap;
    int32_t total[2] = {0, 0};
    int next[2] = {0, 0};
    int j = 0;
    for (int s = 0; s < 2; s++) {
        sideStart[s] = (int16_t)j;
        while (j < cnt && next[s] < TAPE_ROWS && total[s] + t[j] + gap <= cap) {
            int r = next[s];
            // The first row that is not text takes the song. If text fills the rest of side A, the
            // same song is tried on side B.
            while (r < TAPE_ROWS && lineState[r][s] == LINE_TEXT)
                r++;
            next[s] = r;
            if (r == TAPE_ROWS)
                break;
            TypeLine(r, s, FIELD_DISPLAY);
            char title[CARD_TEXT_SIZE];
            GetSongTitle(SelectedSong(j), title, sizeof title);
            FormatSongLine(lineText[r][s], title, t[j]);
            lineState[r][s] = LINE_SONG;
            next[s] = r + 1;
            total[s] += t[j] + gap;
            j++;
        }
    }
    sideStart[2] = (int16_t)j;

    for (int s = 0; s < 2; s++) {
        char caption[24];
        snprintf(caption, sizeof caption, " %3d:%02d ", (int)(total[s] / 60), (int)(total[s] % 60));
        WinCaption(sideHeaderWin[s], CAPTION_TOP, ALIGN_RIGHT, screenAttrs.windowAttr, caption, 0);
        // Below the last song placed, lines are open for typing. Song lines left from a longer
        // layout are blanked, and text lines stay.
        for (int r = next[s]; r < TAPE_ROWS; r++) {
            TypeLine(r, s, FIELD_STRING);
            if (lineState[r][s] == LINE_SONG) {
                lineText[r][s][0] = '\0';
                lineState[r][s] = LINE_EMPTY;
            }
        }
    }
}

// --- F2, F3 ----------------------------------------------------------------

static int ReadSelection(uint32_t *items)
{
    int cnt = SelectedCount();
    for (int j = 0; j < cnt; j++)
        items[j] = BaLongGet(selectList, j);
    return cnt;
}

static void WriteSelection(const uint32_t *items, int cnt)
{
    for (int j = 0; j < cnt; j++)
        BaLongSet(selectList, j, items[j]);
}

void ArrangeShuffle()
{
    uint32_t items[SELECT_SLOTS];
    int cnt = ReadSelection(items);
    ShuffleItems(items, cnt);
    WriteSelection(items, cnt);
}

// Redraws the tape and resumes the running form.
static void ResumeForms(Window *w)
{
    WinSelect(tapeWin);
    FormDraw(&tapeForm);
    WinSelect(w);
    FormRun(arrangeForms[activeForm]);
}

// Syncing comes first because ArrangeLayout spares only lines marked as text: a line typed a
// moment ago would be overwritten if lineState still called it empty.
void ArrangeRandomKey(int16_t)
{
    Window *w = ArrangeSyncLines();
    ArrangeShuffle();
    ArrangeLayout();
    ResumeForms(w);
}

// Has to count a song as ArrangeLayout does, time plus gap, or an order found to fill a side would
// not fit when laid out.
static int32_t SongLength(uint32_t song)
{
    return (uint16_t)GetSongTime(HSong{song}) + config.songGap;
}

void ArrangeOptimize(int16_t)
{
    Window *w = ArrangeSyncLines();
    int cnt = SelectedCount();
    if (cnt == 0) {
        ResumeForms(w);
        return;
    }
    WinPushState();
    Window *box = MsgInfo("Working ...");
    uint32_t items[SELECT_SLOTS];
    ReadSelection(items);
    OptimizeOrder(items, cnt, config.tapeLen >> 1, SongLength);
    WriteSelection(items, cnt);
    WinClose(box, 1);
    WinPopState();
    ArrangeLayout();
    ResumeForms(w);
}

// --- F4 --------------------------------------------------------------------

static int CardSong(int32_t index, char *title, char *artist, uint16_t *time)
{
    // A stale tape reports no songs at all, since its lines and the selection may disagree.
    if (tapeStale || index < 0 || index >= SelectedCount())
        return 0;
    HSong song = SelectedSong(index);
    GetSongTitle(song, title, CARD_TEXT_SIZE);
    GetArtistName(GetSongArtist(song), artist, CARD_TEXT_SIZE);
    artist[CARD_TEXT_SIZE - 1] = '\0';
    *time = (uint16_t)GetSongTime(song);
    return 1;
}

static void CardToPrinter(void *, const char *bytes, size_t n)
{
    PrinterWrite(bytes, n);
}

void PrintInsert(int16_t)
{
    // Read before ArrangeSyncLines ends the form. That call remembers the place only for the tape
    // form, so this covers the title form too.
    Field *editing = curField;
    Window *w = ArrangeSyncLines();
    Window *box = MsgInfo("Printing ...");
    PrinterOpen();
    CardBuild(CardSong, CardToPrinter, nullptr);
    bool printed = PrinterClose() == 1;
    WinClose(box, 1);
    if (!printed)
        MsgPrinterError();
    WinSelect(w);
    if (editing)
        arrangeForms[activeForm]->first = editing;
    FormRun(arrangeForms[activeForm]);
}

// --- F5, F6, F7: the clipboard of cut lines ----------------------------------

// Side and row of a tape-line field; false for any other field.
static bool LinePos(const Field *field, int *r, int *s)
{
    ptrdiff_t i = field - &tapeFields[0][0];
    if (!field || i < 0 || i >= TAPE_ROWS * 2)
        return false;
    *r = (int)(i / 2);
    *s = (int)(i % 2);
    return true;
}

// Number of song lines before row r of side s: side A's, then side B's above.
static int SongIndex(int r, int s)
{
    // ArrangeLayout places songs in selection order, side A first, so this count is also the index
    // in selectList. With three songs on side A and one above row r on side B, the result is 4. It
    // holds only while lineState is current.
    int k = 0;
    for (int side = 0; side <= s; side++)
        for (int row = 0; row < (side == s ? r : TAPE_ROWS); row++)
            k += lineState[row][side] == LINE_SONG;
    return k;
}

// Leaves out the links, the position and the text pointer, which belong to the row. The text is
// copied by value because each field points at its own lineText buffer.
static void CopyLine(int to, int from, int s)
{
    lineState[to][s] = lineState[from][s];
    memcpy(lineText[to][s], lineText[from][s], sizeof lineText[to][s]);
    Field &t = tapeFields[to][s], &f = tapeFields[from][s];
    t.attr = f.attr;
    t.activeAttr = f.activeAttr;
    t.type = f.type;
}

// Keeps the boundaries ordered and within the selection.
static void ClampSideStart()
{
    int cnt = SelectedCount();
    sideStart[0] = 0;
    // With four songs selected, 0, 5, 3 turns into 0, 4, 4: each boundary is first raised to the
    // one before it, then cut to the count.
    for (int i = 1; i < 3; i++) {
        if (sideStart[i] < sideStart[i - 1])
            sideStart[i] = sideStart[i - 1];
        if (sideStart[i] > cnt)
            sideStart[i] = (int16_t)cnt;
    }
}

void ClipCut(Field *field)
{
    ClipNode *node = (ClipNode *)FarMalloc(sizeof(ClipNode));
    if (!node)
        OutOfMemory("arrange", 1471);
    memset(node, 0, sizeof *node);
    node->next = clipboard;
    clipboard = node;
    node->state = LINE_TEXT;

    int r, s;
    if (!LinePos(field, &r, &s))
        return;
    // Counted before the lines move up, while lineState still describes the old places.
    int k = SongIndex(r, s);
    node->state = lineState[r][s];
    snprintf(node->text, sizeof node->text, "%s", lineText[r][s]);
    if (node->state == LINE_SONG) {
        if (!tapeStale && k < SelectedCount()) {
            node->song = SelectedSong(k);
            GetSongTitle(node->song, node->songTitle, sizeof node->songTitle);
            node->songTime = GetSongTime(node->song);
            SelectRemoveAt((int16_t)k);
            // Removing an entry pulls down each boundary after it. From 0, 3, 5, a cut on side A
            // gives 0, 2, 4 and a cut on side B gives 0, 3, 4.
            sideStart[s + 1]--;
            if (s == 0)
                sideStart[2]--;
            ClampSideStart();
        } else {
            // A line left over from a refused layout names no entry.
            node->state = LINE_TEXT;
        }
    }

    for (int row = r; row < TAPE_ROWS - 1; row++)
        CopyLine(row, row + 1, s);
    lineState[TAPE_ROWS - 1][s] = LINE_EMPTY;
    lineText[TAPE_ROWS - 1][s][0] = '\0';
    TypeLine(TAPE_ROWS - 1, s, FIELD_STRING);
}

int ClipPaste(Field *field)
{
    ClipNode *node = clipboard;
    int r, s;
    if (!node || !LinePos(field, &r, &s))
        return 0;
    bool song = node->state == LINE_SONG;
    // Refused before anything moves, so the song stays on the clipboard and the tape is unchanged.
    if (song && SelectedCount() >= SELECT_SLOTS)
        return 0;
    int k = SongIndex(r, s);
    if (k > SelectedCount())
        k = SelectedCount();

    // Runs from the bottom up, so that each row is copied down before the one above replaces it.
    for (int row = TAPE_ROWS - 2; row >= r; row--)
        CopyLine(row + 1, row, s);
    snprintf(lineText[r][s], sizeof lineText[r][s], "%.*s", (int)TAPE_TEXT_LEN, node->text);
    if (song) {
        SelectInsertAt((int16_t)k, node->song);
        sideStart[s + 1]++;
        if (s == 0)
            sideStart[2]++;
        ClampSideStart();
        lineState[r][s] = LINE_SONG;
        TypeLine(r, s, FIELD_DISPLAY);
    } else {
        // A line cut as LINE_EMPTY comes back as text too, so the next layout leaves its row
        // alone.
        lineState[r][s] = LINE_TEXT;
        TypeLine(r, s, FIELD_STRING);
    }
    clipboard = node->next;
    FarRelease(node);
    return 1;
}

static int32_t EntryLength(int index)
{
    if (index < 0 || index >= SelectedCount())
        return config.songGap;
    return (uint16_t)GetSongTime(SelectedSong(index)) + config.songGap;
}

static int FirstEmptyRow(int s)
{
    // ArrangeSyncLines leaves empty rows only below the last used one, so the result is also the
    // number of used rows. A full side gives TAPE_ROWS, which makes its room 0.
    for (int r = 0; r < TAPE_ROWS; r++)
        if (lineState[r][s] == LINE_EMPTY)
            return r;
    return TAPE_ROWS;
}

// Lines cross the end of side A by way of the clipboard. Each branch pastes as many lines as it
// cut, so older nodes further down the stack stay, and the songs return to selectList in their old
// order with only the boundaries shifted. ArrangeLayout then settles the final places.
void ArrangeRebalance(Window *w)
{
    ClampSideStart();
    int32_t sumA = 0;
    for (int j = sideStart[0]; j < sideStart[1]; j++)
        sumA += EntryLength(j);
    int a = FirstEmptyRow(0);
    int32_t cap = config.tapeLen / 2;
    int moved = 0;

    if (tapeStale) {
        // The lines name no songs of the selection: nothing to balance.
    } else if (sumA < cap) {
        // Pull lines from the top of side B, no more than side A has room for.
        while (moved < TAPE_ROWS - a && sideStart[1] < sideStart[2] && lineState[0][1] != LINE_EMPTY) {
            // Songs already cut have left selectList, so the entry at sideStart[1] is the next
            // song on side B. The test also runs for a text line, which therefore comes over only
            // if the song after it would fit.
            int32_t len = EntryLength(sideStart[1]);
            if (sumA + len > cap)
                break;
            if (lineState[0][1] == LINE_SONG)
                sumA += len;
            ClipCut(&tapeFields[0][1]);
            moved++;
        }
        for (int i = 0; i < moved; i++)
            ClipPaste(&tapeFields[a][0]);
    } else if (sumA > cap) {
        // Push lines from the end of side A, no more than side B has room for.
        int room = TAPE_ROWS - FirstEmptyRow(1);
        while (a > 0 && moved < room) {
            a--;
            if (lineState[a][0] == LINE_SONG) {
                // Cutting stops at the song whose removal would bring side A under the capacity:
                // with 600, a sum of 700 less 150 is 550. ArrangeLayout decides where that song
                // goes.
                sumA -= EntryLength(sideStart[1] - 1);
                if (sumA < cap)
                    break;
            }
            ClipCut(&tapeFields[a][0]);
            moved++;
        }
        // These were cut from the bottom up, so the stack returns the topmost first and they fill
        // rows 0, 1, 2 in turn.
        for (int i = 0; i < moved; i++)
            ClipPaste(&tapeFields[i][1]);
    }

    ArrangeLayout();
    WinSelect(tapeWin);
    FormDraw(&tapeForm);
    WinSelect(w);
    FormRun(&tapeForm);
}

// True when song is still a record of songList with the title and time it
// had when it was cut (a freed handle may since name another song).
static bool SongStillThere(const ClipNode *node)
{
    // The handle is looked up in the list before its title is read, because a handle that left the
    // database names no record to read from.
    bool found = false;
    for (HSong s = songList; XVerify(s); s = IGetSongNext(s))
        if (s.h == node->song.h) {
            found = true;
            break;
        }
    if (!found)
        return false;
    char title[TITLE_SIZE];
    GetSongTitle(node->song, title, sizeof title);
    return strcmp(title, node->songTitle) == 0 && GetSongTime(node->song) == node->songTime;
}

void ArrangeCutKey(int16_t)
{
    // Tested before ArrangeSyncLines, which would end the title form with nothing here to restart
    // it.
    if (activeForm != 1)
        return;
    Window *w = ArrangeSyncLines();
    ClipCut(tapeForm.first);
    ArrangeRebalance(w);
}

void ArrangePasteKey(int16_t)
{
    if (activeForm != 1)
        return;
    Window *w = ArrangeSyncLines();
    ClipNode *top = clipboard;
    // Has to be settled before ClipPaste, which puts the handle of a song node into the selection
    // without checking it.
    if (top && top->state == LINE_SONG) {
        if (!SongStillThere(top) || SelectFindSong(top->song) >= 0)
            top->state = LINE_TEXT; // comes back as its text only
        else if (SelectedCount() >= SELECT_SLOTS)
            MsgError("You have selected too many songs");
    }
    ClipPaste(tapeForm.first);
    ArrangeRebalance(w);
}

void ArrangeInsertKey(int16_t)
{
    if (activeForm != 1)
        return;
    Window *w = ArrangeSyncLines();
    // The blank line is pushed and popped at once, so nodes already on the clipboard stay. It is
    // pasted as LINE_TEXT, which makes ArrangeLayout keep the row free of songs.
    ClipCut(nullptr);
    ClipPaste(tapeForm.first);
    ArrangeRebalance(w);
}

// --- F8: the tape as an album ----------------------------------------------

static void TrimRight(char *s)
{
    size_t n = strlen(s);
    while (n > 0 && isspace((unsigned char)s[n - 1]))
        s[--n] = '\0';
}

static const char *SkipBlanks(const char *s)
{
    while (*s == ' ' || *s == '\t')
        s++;
    return s;
}

// The album title from the two title lines: "line 1/line 2", within 49
// characters.
static void ComposeTapeTitle(char *title)
{
    const int maxLen = TITLE_SIZE - 1;
    snprintf(title, TITLE_SIZE, "%.*s", maxLen, SkipBlanks(titleLine1));
    TrimRight(title);
    const char *two = SkipBlanks(titleLine2);
    int len = (int)strlen(title);
    // The second line is added only if the slash and at least one character of it still fit: after
    // 47 characters one follows the slash, after 48 nothing is added.
    if (*two && len < maxLen - 1) {
        snprintf(title + len, TITLE_SIZE - len, "/%.*s", maxLen - len - 1, two);
        TrimRight(title);
    }
}

// The tape album's songs: the first songs of the selection as long as they
// fit on side A, then as long as they fit on side B, at most
// ALBUM_MAX_SONGS.
static int TapeAlbumSongCount(int cnt)
{
    // Uses the capacity rule of ArrangeLayout but takes no account of rows filled with text.
    int32_t cap = config.tapeLen / 2;
    int j = 0;
    for (int side = 0; side < 2; side++) {
        int32_t total = 0;
        while (j < cnt && j < ALBUM_MAX_SONGS) {
            uint16_t t = (uint16_t)GetSongTime(SelectedSong(j));
            if (total + t + config.songGap > cap)
                break;
            total += t + config.songGap;
            j++;
        }
    }
    return j;
}

void SaveTapeAsAlbum(int16_t)
{
    Field *editing = curField;
    Window *w = ArrangeSyncLines();
    WinCursor(CURSOR_HIDDEN);
    Window *box = MsgInfo("Working ...");

    char title[TITLE_SIZE];
    ComposeTapeTitle(title);
    int cnt = SelectedCount();
    if (cnt == 0) {
        MsgError("There must be songs on the tape to save it as an album.");
    } else if (title[0] == '\0') {
        MsgError("You must enter a title.");
    } else {
        int n = TapeAlbumSongCount(cnt);
        char songTitle[TITLE_SIZE];
        // The plan covers the title and the songs before anything is added, so a lack of memory is
        // reported while the database is still unchanged.
        StorePlanBegin();
        StorePlanAlbum(title, "", "");
        for (int j = 0; j < n; j++)
            StorePlanSong(GetSongTitle(SelectedSong(j), songTitle, sizeof songTitle));
        if (!StorePlanFits()) {
            MsgError("There is not enough memory left to store this album");
        } else {
            HAlbum album = AddAlbum(title, "", "", MEDIA_CASSETTE, 1, 1);
            VerifyAddSongListEmpty();
            // Each song becomes a new entry of the album with the original's title, time and
            // artist, numbered from 1 by its place on the tape.
            for (int j = 0; j < n; j++) {
                HSong song = SelectedSong(j);
                GetSongTitle(song, songTitle, sizeof songTitle);
                AddSong(songTitle, GetSongTime(song), GetSongArtist(song), album, (int16_t)(j + 1));
            }
            MergeAddSongList();
            RenumberAlbums();
            RenumberSongs();
        }
    }

    WinClose(box, 1);
    WinSelect(w);
    if (editing)
        arrangeForms[activeForm]->first = editing;
    FormRun(arrangeForms[activeForm]);
}

// --- the screen ------------------------------------------------------------

void ArrangeSongs()
{
    uint8_t wa = screenAttrs.windowAttr;
    ArrangeInitForms();
    helpContext = HELP_ARRANGE;

    titleWin = WinOpen(1, 1, 80, 4, wa, 0, BORDER_SINGLE, BORDER_DOUBLE, wa);
    WinSelect(titleWin);
    FormDraw(&titleForm);
    WinPushState();

    // Both have to be open before ArrangeLayout, which writes each side's playing time into their
    // captions.
    sideHeaderWin[0] = WinOpen(1, 5, 40, 1, wa, 0, BORDER_NONE, BORDER_NONE, wa);
    sideHeaderWin[1] = WinOpen(40, 5, 40, 1, wa, 0, BORDER_NONE, BORDER_NONE, wa);
    tapeWin = WinOpen(1, 5, 80, 21, wa, 0, BORDER_SINGLE, BORDER_DOUBLE, wa);
    WinCaption(tapeWin, CAPTION_TOP, ALIGN_CENTER, wa, "\xC2", 0);
    WinCaption(tapeWin, CAPTION_BOTTOM, ALIGN_CENTER, wa, "\xC1", 0);
    WinCaption(sideHeaderWin[0], CAPTION_TOP, ALIGN_LEFT, wa, " Side A ", 0);
    WinCaption(sideHeaderWin[1], CAPTION_TOP, ALIGN_LEFT, wa, " Side B ", 0);
    WinCaption(tapeWin, CAPTION_BOTTOM, ALIGN_LEFT, wa, keyList, 0);

    WinSelect(tapeWin);
    ArrangeLayout();
    FormDraw(&tapeForm);

    WinPopState();
    FormRun(&titleForm);
    activeForm = 0;

    KeyBind("/<", ArrangeRandomKey);
    KeyBind("/=", ArrangeOptimize);
    KeyBind("/>", PrintInsert);
    KeyBind("/B", SaveTapeAsAlbum);
    KeyBind("/?", ArrangeCutKey);
    KeyBind("/@", ArrangePasteKey);
    KeyBind("/A", ArrangeInsertKey);

    for (;;) {
        // Handlers run inside KeyProcess and clear formEnded themselves, so the inner loop goes on
        // after a function key. When a form does end, a nonzero formExitKey closes the screen;
        // with 0 the other form takes over, at the second title field or the first tape row.
        formEnded = 0;
        while (!formEnded)
            KeyProcess(1);
        if (formExitKey != 0)
            break;
        activeForm = (int16_t)(1 - activeForm);
        titleForm.first = &titleFields[1];
        tapeForm.first = &tapeFields[0][0];
        FormRun(arrangeForms[activeForm]);
    }

    WinCursor(CURSOR_HIDDEN);
    KeyBind("/</=/>/?/@/A/B", nullptr);
    WinClose(titleWin, 1);
    WinClose(tapeWin, 1);
    WinClose(sideHeaderWin[0], 1);
    WinClose(sideHeaderWin[1], 1);
}
