// The configuration screen and its printer types.
#include "shell/configure.h"

#include <cstdio>
#include <cstring>

#include "config/config.h"
#include "platform/files.h"
#include "ui/help.h"
#include "ui/screen.h"
#include "ui/editfld.h"
#include "ui/forms.h"
#include "ui/keys.h"
#include "ui/menus.h"
#include "ui/msgbox.h"
#include "ui/windows.h"

// Lets the user edit the program's settings in a form and stores them once they pass their checks.
// Configure builds the form, copies config into separate field buffers and processes keys until
// the form is left; a failed check sends the user back to the offending field with the edits kept.
// Only then does StoreFields copy the buffers into config, before ConfigWrite runs. F2 leaves the
// form for a menu of printer types, whose choice overwrites the printer fields, and then starts
// the form again. Printer strings are edited as angle-bracket text and kept in config as decoded
// bytes.
enum {
    F_MUSIC = 0,
    F_TAPE = 1,
    F_GAP = 2,
    F_NORMAL = 3,
    F_COMP = 4,
    F_COMPBOLD = 5,
    F_CPI = 6,
    F_LPI = 7,
    F_CHARSET = 8,
    F_ARTISTS = 9,
    F_TIMES = 10,
};

enum {
    // The lengths leave out the terminating zero, so every text buffer below is declared one
    // longer.
    MUSIC_LEN = CONFIG_PATH_SIZE - 1,
    TAPE_LEN = 3,
    PRINTER_LEN = CONFIG_PRINTER_SIZE - 1,
    CPI_LEN = 2,
};

// The font codes are written in the same angle-bracket text the fields show, so PrinterTypePicked
// can copy them in directly; they are decoded when a field is left or the form is stored.
const PrinterType printerTypes[PRINTER_TYPE_CNT] = {
    {"Generic Printer", "", "", "", "10", 6, 1},
    {"HP DeskJet, LaserJet or compatible, 16 CPI", "<27>(s10h0B", "<27>(s16.66h0B", "<27>(s16.66h3B", "16",
     6, 2},
    {"HP LaserJet or compatible, 12 CPI", "<27>(s10h0B", "<27>(s12h0B", "<27>(s12h3B", "12", 6, 2},
    {"HP LaserJet II or compatible, 16 CPI", "<27>(s10h12v0B<27>&l6D", "<27>(s16.66h8.5v0B<27>&l8D",
     "<27>(s16.66h8.5v3B<27>&l8D", "16", 8, 2},
    {"Epson or compatible", "<18><27>H", "<27>H<15>", "<27>G", "16", 6, 2},
};

Form configForm;
// Raised by ConfigFormDone and polled by the key loop in Configure; it must be back at 0 before
// that loop waits again.
int16_t configDone = 0;
int16_t printerMenuDone = 0;

// Must keep the order of printerTypes, because menu item n selects printerTypes[n - 1].
static const char *const printerTypeNames[PRINTER_TYPE_CNT] = {
    printerTypes[0].name, printerTypes[1].name, printerTypes[2].name,
    printerTypes[3].name, printerTypes[4].name,
};
static const char *lpiItems[2] = {"6", "8"};
static const char *charSetItems[2] = {"ASCII only", "PC compatible"};
static const char *yesNoItems[2] = {"No", "Yes"};

static const char printerRule[] = "\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4"
                                  " Printer Strings (NOTE: Hit F2 for Printer Types) "
                                  "\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4";
static const char cardRule[] = "\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4"
                               "\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4"
                               " Cassette Insert Format "
                               "\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4"
                               "\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4";

static Label configLabels[CONFIG_LABEL_CNT] = {
    {2, 2, 0, "Music file:"},
    {2, 4, 0, "Tape length:"},
    {19, 4, 0, "minutes"},
    {48, 4, 0, "Time between songs:"},
    {70, 4, 0, "seconds"},
    {2, 6, 0, printerRule},
    {2, 8, 0, "Enable normal font:"},
    {2, 10, 0, "Enable compressed font:"},
    {2, 12, 0, "Enable compressed bold font:"},
    {2, 14, 0, "Compressed font size:"},
    {27, 14, 0, "Characters Per Inch"},
    {27, 16, 0, "Lines Per Inch"},
    {2, 18, 0, "Character set:"},
    {2, 20, 0, cardRule},
    {2, 22, 0, "Print artists' names?"},
    {56, 22, 0, "Print song times?"},
};

static Field configFields[CONFIG_FIELD_CNT];

// Field data: the screen edits these copies, `config` changes only on Esc.
static char musicText[MUSIC_LEN + 1];
static char tapeText[TAPE_LEN + 1];
// Larger than the config field because the text form is longer than the bytes it stands for:
// "<27>" takes four characters for one byte.
static char fontText[3][PRINTER_TEXT_MAX + 1];
static char cpiText[CPI_LEN + 1];
static StrField musicData = {MUSIC_LEN, musicText};
static StrField tapeData = {TAPE_LEN, tapeText};
static StrField fontData[3] = {
    {PRINTER_LEN, fontText[0]}, {PRINTER_LEN, fontText[1]}, {PRINTER_LEN, fontText[2]}};
static StrField cpiData = {CPI_LEN, cpiText};
static NumField gapData = {9, 0, 1};
// The selected member of a choice field counts from 1, so 1 is the first item of its list and 2
// the second.
static ChoiceField lpiData = {0, 0, 0, 2, lpiItems, 1};
static ChoiceField charSetData = {0, 0, 0, 2, charSetItems, 1};
static ChoiceField artistsData = {0, 0, 0, 2, yesNoItems, 1};
static ChoiceField timesData = {0, 0, 0, 2, yesNoItems, 1};

// Column, row, width and type of each field.
static const struct {
    // Entries stand in the order of the F_ constants, since BuildForm applies entry n to
    // configFields[n].
    uint8_t col, row, width;
    int16_t type;
} fieldPlace[CONFIG_FIELD_CNT] = {
    {14, 2, 63, FIELD_STRING}, {15, 4, 3, FIELD_STRING},   {68, 4, 1, FIELD_DECIMAL},
    {31, 8, 39, FIELD_STRING}, {31, 10, 39, FIELD_STRING}, {31, 12, 39, FIELD_STRING},
    {24, 14, 2, FIELD_STRING}, {25, 16, 1, FIELD_CHOICE},  {17, 18, 13, FIELD_CHOICE},
    {24, 22, 3, FIELD_CHOICE}, {74, 22, 3, FIELD_CHOICE},
};

// Up, Down, Left, Right, Enter, Tab, Shift-Tab of each field.
static const int8_t fieldLinks[CONFIG_FIELD_CNT][7] = {
    {10, 1, 10, 1, 1, 1, 10}, {0, 3, 0, 2, 2, 2, 0}, {0, 3, 1, 3, 3, 3, 1}, {1, 4, 2, 4, 4, 4, 2},
    {3, 5, 3, 5, 5, 5, 3},    {4, 6, 4, 6, 6, 6, 4}, {5, 7, 5, 7, 7, 7, 5}, {6, 8, 6, 8, 8, 8, 6},
    {7, 9, 7, 9, 9, 9, 7},    {8, 10, 8, 10, 10, 10, 8}, {8, 0, 9, 0, 0, 0, 9},
};

static void BuildForm()
{
    const ScreenAttrs &sa = screenAttrs;
    // Colours are taken from screenAttrs each time the form is built, not fixed in the table.
    for (Label &l : configLabels) l.attr = sa.windowAttr;

    // The array is local, but the pointers it hands to the fields refer to static data, so they
    // stay valid after BuildForm returns.
    FieldData data[CONFIG_FIELD_CNT];
    data[F_MUSIC].sField = &musicData;
    data[F_TAPE].sField = &tapeData;
    data[F_GAP].dField = &gapData;
    for (int i = 0; i < 3; i++) data[F_NORMAL + i].sField = &fontData[i];
    data[F_CPI].sField = &cpiData;
    data[F_LPI].cField = &lpiData;
    data[F_CHARSET].cField = &charSetData;
    data[F_ARTISTS].cField = &artistsData;
    data[F_TIMES].cField = &timesData;

    for (int n = 0; n < CONFIG_FIELD_CNT; n++) {
        Field &f = configFields[n];
        f.col = fieldPlace[n].col;
        f.row = fieldPlace[n].row;
        f.width = fieldPlace[n].width;
        f.type = fieldPlace[n].type;
        f.attr = sa.fieldAttr;
        f.activeAttr = sa.editAttr;
        f.fp = data[n];
        // This order must match the columns of fieldLinks. For the gap field, row 2 starts 0, 3,
        // 1: Up goes to the music file, Down to the normal font and Left to the tape length.
        Field **link[7] = {&f.up, &f.down, &f.left, &f.right, &f.enter, &f.tab, &f.backTab};
        for (int k = 0; k < 7; k++) *link[k] = &configFields[fieldLinks[n][k]];
        if (f.type == FIELD_CHOICE) {
            ChoiceField *c = f.fp.cField;
            c->normalAttr = sa.menuAttr;
            c->selectAttr = sa.menuSelectAttr;
            c->hotAttr = sa.menuHotAttr;
        }
    }

    configForm.width = 78;
    configForm.height = 24;
    configForm.attr = sa.windowAttr;
    configForm.labelCnt = CONFIG_LABEL_CNT;
    configForm.labels = configLabels;
    configForm.fieldCnt = CONFIG_FIELD_CNT;
    configForm.fields = configFields;
    configForm.first = &configFields[F_MUSIC];
    configForm.window = nullptr;
    configForm.exitKey = 27;
    // Leaving the form only sets configDone; the checks and storing happen later in Configure,
    // outside the form's own code.
    configForm.onExit = ConfigFormDone;
    configForm.top = 1;
}

static int Clamp(int v, int lo, int hi) { return v < lo ? lo : v > hi ? hi : v; }

// Puts an angle-bracket text into printer field i; a text longer than the
// field widens the buffer instead of losing its end.
static void SetFontText(int i, const char *text)
{
    snprintf(fontText[i], sizeof fontText[i], "%s", text);
    int n = (int)strlen(fontText[i]);
    // The length is set afresh on each call, so a field widened by a long text shrinks back to
    // PRINTER_LEN when a shorter one replaces it.
    fontData[i].len = (int16_t)(n > PRINTER_LEN ? n : PRINTER_LEN);
}

static void SetPrinterField(int i, const char *printerString)
{
    char s[CONFIG_PRINTER_SIZE];
    // Copies the full field size, so printerString must point to CONFIG_PRINTER_SIZE bytes. The
    // last byte is then forced to zero, which ends the string even if the field was filled
    // completely.
    memcpy(s, printerString, sizeof s);
    s[sizeof s - 1] = '\0';
    char text[PRINTER_TEXT_MAX + 1];
    PrinterStringToText(text, s);
    SetFontText(i, text);
}

// Decodes printer field i into dst (a 40-byte config field), cut within it.
static void GetPrinterField(int i, char *dst)
{
    char s[PRINTER_TEXT_MAX + 1]; // a decoded text is never longer than the text
    TextToPrinterString(s, fontText[i]);
    size_t n = strlen(s);
    if (n > CONFIG_PRINTER_SIZE - 1) n = CONFIG_PRINTER_SIZE - 1;
    // Clearing the whole field removes the tail of a longer earlier string, and since n is at most
    // one less than the size, a terminating zero remains.
    memset(dst, 0, CONFIG_PRINTER_SIZE);
    memcpy(dst, s, n);
}

// Leaving a printer field puts its text in the form it is kept in: decoded,
// cut to the config field and shown again, as after a restart.
static void PrinterFieldLeft(Field *field)
{
    for (int i = 0; i < 3; i++) {
        if (field != &configFields[F_NORMAL + i]) continue;
        char kept[CONFIG_PRINTER_SIZE];
        // The round trip through the config form shows the user exactly what will be stored,
        // including any cut. Fields other than the three printer fields pass through the loop
        // untouched.
        GetPrinterField(i, kept);
        SetPrinterField(i, kept);
    }
}

static void FillFields()
{
    // The precision limits how much of musicFile is read as well as written, so a name without a
    // terminating zero does no harm.
    snprintf(musicText, sizeof musicText, "%.*s", MUSIC_LEN, config.musicFile);
    // config keeps the tape length in seconds and the field shows minutes: 5400 becomes " 90".
    // Seconds beyond a whole minute are dropped, and the clamp keeps the number to three digits.
    snprintf(tapeText, sizeof tapeText, "%3d", Clamp(config.tapeLen / 60, 0, 999));
    gapData.value = (int16_t)Clamp(config.songGap, 0, 9);
    SetPrinterField(0, config.normalFont);
    SetPrinterField(1, config.compFont);
    SetPrinterField(2, config.compBoldFont);
    snprintf(cpiText, sizeof cpiText, "%2d", Clamp(config.cpi, 0, 99));
    // Any value but 8 is shown as 6 lines per inch, and is stored as 6 when the form is left.
    lpiData.selected = config.lpi == 8 ? 2 : 1;
    charSetData.selected = config.charSet == CHARSET_PC ? 2 : 1;
    artistsData.selected = config.printArtists == 1 ? 2 : 1;
    timesData.selected = config.printTimes == 1 ? 2 : 1;
}

// Only blanks and digits; the number is read after leading blanks up to
// the first character that is not a digit (-1 when the text has others).
static int FieldNumber(const char *text)
{
    // " 90" gives 90, "9 0" gives 9, "9a" gives -1 and a blank text gives 0. Stopping once v
    // reaches 10000 keeps a long run of digits from overflowing.
    if (strspn(text, " 0123456789") != strlen(text)) return -1;
    while (*text == ' ') text++;
    int v = 0;
    while (*text >= '0' && *text <= '9' && v < 10000) v = v * 10 + (*text++ - '0');
    return v;
}

// The first field that fails its check, after its error box; null when
// all pass.
static Field *ValidateFields()
{
    if (!FileWritable(musicText)) {
        MsgError("The music file name is illegal.");
        return &configFields[F_MUSIC];
    }
    int minutes = FieldNumber(tapeText);
    // Both -1 for bad characters and 0 for a blank field fail the lower limit. The upper limit
    // also matters to StoreFields: 500 minutes is 30000 seconds, which still fits its 16-bit
    // value.
    if (minutes < 1 || minutes > 500) {
        MsgError("Tape length must be between 1 and 500 minutes");
        return &configFields[F_TAPE];
    }
    int cpi = FieldNumber(cpiText);
    if (cpi < 10 || cpi > 99) {
        MsgError("Characters Per Inch must be a value between 10 and 99");
        return &configFields[F_CPI];
    }
    return nullptr;
}

static void StoreFields()
{
    // Expects fields that ValidateFields has passed, since the numbers are converted again here
    // without a check. Clearing first leaves nothing of a longer old name behind the new one.
    memset(config.musicFile, 0, sizeof config.musicFile);
    memcpy(config.musicFile, musicText, strlen(musicText));
    config.tapeLen = (int16_t)(FieldNumber(tapeText) * 60);
    config.songGap = gapData.value;
    GetPrinterField(0, config.normalFont);
    GetPrinterField(1, config.compFont);
    GetPrinterField(2, config.compBoldFont);
    config.cpi = (int16_t)FieldNumber(cpiText);
    // Turns the choice back into lines per inch: item 1 gives 4 + 2 = 6 and item 2 gives 4 + 4 =
    // 8.
    config.lpi = (int16_t)(4 + 2 * lpiData.selected);
    config.charSet = charSetData.selected == 1 ? CHARSET_ASCII : CHARSET_PC;
    config.printArtists = artistsData.selected == 2 ? 1 : 0;
    config.printTimes = timesData.selected == 2 ? 1 : 0;
}

void ConfigFormDone()
{
    configDone = 1;
}

void PrinterTypePicked(int16_t item)
{
    // Set before the range check, so that a call with no valid item also ends the wait in
    // PrinterTypesKey; the fields then keep their texts.
    printerMenuDone = 1;
    MenuClose();
    if (item < 1 || item > PRINTER_TYPE_CNT) return;
    const PrinterType &t = printerTypes[item - 1];
    // Only the buffers change here; the new values appear when PrinterTypesKey draws the form
    // again.
    SetFontText(0, t.normalFont);
    SetFontText(1, t.compFont);
    SetFontText(2, t.compBoldFont);
    snprintf(cpiText, sizeof cpiText, "%s", t.cpi);
    lpiData.selected = t.lpi == 6 ? 1 : 2;
    charSetData.selected = t.charSet == CHARSET_PC ? 2 : 1;
}

// Runs inside the key loop of Configure and starts a second one of its own for the menu, so it
// returns only after a printer type has been picked or the menu left.
void PrinterTypesKey(int16_t)
{
    if (curForm != &configForm) return; // F2 inside the printer-types menu itself

    while (curField != nullptr && curField->type == FIELD_CHOICE && fieldMenuOpen) KeyDispatch(KEY_TAB);

    // Remembered before the form is left and the menu opened, so the configuration window can be
    // selected again before drawing.
    Window *win = WinCurrent();
    FormExit(27);
    configForm.first = &configFields[F_MUSIC];

    WinCursor(CURSOR_HIDDEN);
    size_t longest = 0;
    for (const PrinterType &t : printerTypes) longest = strlen(t.name) > longest ? strlen(t.name) : longest;
    printerMenuDone = 0;
    // Centres the menu: the longest name has 42 characters, giving column (72 - 42) / 2 = 15, and
    // five types give row (25 - 5 - 1) / 2 = 9. The subtraction is unsigned, so a name may not
    // exceed 72 characters.
    MenuOpen((uint8_t)((72 - longest) / 2), (25 - PRINTER_TYPE_CNT - 1) / 2, PRINTER_TYPE_CNT,
             printerTypeNames, 1, screenAttrs.menuAttr, screenAttrs.menuHotAttr, screenAttrs.menuSelectAttr,
             PrinterTypePicked);
    while (!printerMenuDone) KeyProcess(1);

    // Leaving the form for the menu must not count as finishing it: with configDone still 1, the
    // loop in Configure would end as soon as this handler returned.
    configDone = 0;
    WinSelect(win);
    FormDraw(&configForm);
    FormRun(&configForm);
}

void Configure()
{
    helpContext = HELP_CONFIGURE;
    // Has to come before WinOpen, which takes the window size from configForm; the 2 added each
    // way makes room for the border.
    BuildForm();
    FillFields();

    uint8_t wa = screenAttrs.windowAttr;
    Window *win = WinOpen(1, 1, (uint8_t)(configForm.width + 2), (uint8_t)(configForm.height + 2), wa, 0,
                          BORDER_DOUBLE, BORDER_DOUBLE, wa);
    WinCaption(win, CAPTION_TOP, ALIGN_CENTER, wa, " Spoolwise Configuration ", 1);
    WinCaption(win, CAPTION_BOTTOM, ALIGN_LEFT, wa, " F1 - Help  F2 - Printer Types  Esc - Exit ", 0);
    WinSelect(win);
    FormDraw(&configForm);

    // The hook is shared by the form code, so it is set for this screen only and taken off again
    // once the loop ends.
    fieldLeaveHook = PrinterFieldLeft;
    for (;;) {
        FormRun(&configForm);
        KeyBind("/<", PrinterTypesKey);
        configDone = 0;
        while (!configDone) KeyProcess(1);
        // F2 is unbound before the checks, so the printer menu can't be opened while an error box
        // is showing.
        KeyBind("/<", nullptr);
        WinCursor(CURSOR_HIDDEN);
        Field *bad = ValidateFields();
        if (bad == nullptr) break;
        // The next FormRun starts on the rejected field. FillFields is not called again, so
        // everything typed so far is still there.
        configForm.first = bad;
    }
    fieldLeaveHook = nullptr;

    // Reached only when all checks have passed. ConfigWrite has to follow, or it would run while
    // config still held the old settings.
    StoreFields();
    WinClose(win, 1);
    ConfigWrite();
}
