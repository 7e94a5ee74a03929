// The Specify Report screen: format menu, field list and the report form.
#include "tools/report.h"

#include <cstdio>
#include <cstring>

#include "db/records.h"
#include "ui/help.h"
#include "ui/screen.h"
#include "ui/editfld.h"
#include "ui/keys.h"
#include "ui/menus.h"
#include "ui/msgbox.h"
#include "ui/windows.h"

// Runs the screen where the user picks a report format and fills in sort menus, a print target and
// a file name. SpecifyReport takes the format from a menu, ReportBuildFields turns it into
// parallel lists of field texts, ids and comparators, and BuildForm lays a form over them, so
// these steps must run in that order. The lists, the menu selections, printTo and reportFileName
// are globals that the sorting and printing code reads when F4 is pressed. Menu and form report
// back through callbacks that set flags, which SpecifyReport waits for in KeyProcess loops.
int16_t reportFormat = REPORT_ALBUM_TITLES;
const char *reportFields[REPORT_ITEM_MAX];
int16_t reportFieldIds[REPORT_ITEM_MAX];
int16_t sortFieldCnt = 0;
ReportCompareFunc sortCompare[REPORT_SORT_MAX + 1];
ChoiceField sortChoices[REPORT_SORT_MAX];
uint8_t printTo = 1;
char reportFileName[REPORT_FILE_NAME_SIZE];
Form reportForm;

// Shared with the printing side: the form's window, its File name field and
// the screen's done flag.
Window *reportFormWindow = nullptr;
Field *reportFileField = nullptr;
uint8_t reportDone = 0;

static const char *const formatItems[3] = {"Album titles only", "Song titles only", "Albums and Songs"};
static const char *printToItems[2] = {"Printer", "File"};

static int16_t formatPick;
static uint8_t formatPicked;

static ChoiceField printToChoice;
static StrField fileNameStr = {REPORT_FILE_NAME_SIZE - 1, reportFileName};
static Field reportFormFields[REPORT_SORT_MAX + 2];
static Label reportLabels[3] = {
    {1, 1, 0, "Sort by:"},
    {1, 10, 0, "Print to:"},
    {1, 12, 0, "File name:"},
};
// The user fields' names as shown (terminated copies).
static char userFieldNames[4][USER_FIELD_NAME_SIZE + 1];

struct FixedField {
    const char *text;
    int16_t id;
    ReportCompareFunc cmp;
};

// The first entry here and in songFixed has to be the title: it becomes item 2, which
// PrintReportItem treats as the start of the item's own line.
static const FixedField albumFixed[3] = {
    {"ALBUM TITLE", RF_ALBUM_TITLE, ReportCompareAlbumTitle},
    {"ARTIST", RF_ARTIST, ReportCompareArtist},
    {"MEDIA", RF_MEDIA, ReportCompareMedia},
};
static const FixedField songFixed[5] = {
    {"SONG TITLE", RF_SONG_TITLE, ReportCompareSongTitle},
    {"SONG TIME", RF_SONG_TIME, ReportCompareSongTime},
    {"ALBUM TITLE", RF_ALBUM_TITLE, ReportCompareAlbumTitle},
    {"ARTIST", RF_ARTIST, ReportCompareArtist},
    {"MEDIA", RF_MEDIA, ReportCompareMedia},
};
static const ReportCompareFunc userCompare[4] = {
    ReportCompareMenuField1, ReportCompareMenuField2, ReportCompareCharField1, ReportCompareCharField2};
static const int16_t userIds[4] = {RF_MENU1, RF_MENU2, RF_CHAR1, RF_CHAR2};

void ReportFormatPicked(int16_t item)
{
    formatPick = item;
    formatPicked = 1;
}

void ReportFormDone()
{
    reportDone = 1;
}

void ReportBuildFields(int16_t format)
{
    reportFormat = format;
    const FixedField *fixed = format == REPORT_SONG_TITLES ? songFixed : albumFixed;
    int16_t fixedCnt = format == REPORT_SONG_TITLES ? 5 : 3;

    reportFields[0] = "none";
    reportFieldIds[0] = RF_NONE;
    for (int p = 0; p <= REPORT_SORT_MAX; p++) sortCompare[p] = nullptr;
    int16_t n = 0;
    // Item n + 1 lands at index n in all three arrays. With the song format and all four user
    // fields in use n ends at 5 + 4 = 9, which just fills the ten items and the nine sort menus.
    for (int i = 0; i < fixedCnt; i++) {
        n++;
        reportFields[n] = fixed[i].text;
        reportFieldIds[n] = fixed[i].id;
        sortCompare[n] = fixed[i].cmp;
    }
    for (int k = 0; k < 4; k++) {
        bool used = k < 2 ? userFields.menuChoiceCnt[k] != 0 : userFields.charFieldUsed[k - 2] != 0;
        if (!used) continue;
        // The stored name may fill its whole array without a terminator, so the length is bounded
        // and a terminated copy is made. reportFields keeps a pointer to the copy, which therefore
        // has to be static.
        snprintf(userFieldNames[k], sizeof userFieldNames[k], "%.*s",
                 (int)strnlen(userFields.fieldName[k], USER_FIELD_NAME_SIZE), userFields.fieldName[k]);
        n++;
        reportFields[n] = userFieldNames[k];
        reportFieldIds[n] = userIds[k];
        sortCompare[n] = userCompare[k];
    }
    sortFieldCnt = n;

    for (int r = 0; r < REPORT_SORT_MAX; r++) {
        ChoiceField &c = sortChoices[r];
        c.normalAttr = screenAttrs.menuAttr;
        c.selectAttr = screenAttrs.menuSelectAttr;
        c.hotAttr = screenAttrs.menuHotAttr;
        c.itemCnt = (uint8_t)(sortFieldCnt + 1);
        c.items = reportFields;
        c.selected = 1;
    }
    // The first menu starts on the title and the others on "none", so an untouched form sorts by
    // title alone.
    sortChoices[0].selected = 2;
}

// Sort menus on rows 1 .. sortFieldCnt, then Print to and File name, in
// one ring.
static void BuildForm()
{
    const ScreenAttrs &sa = screenAttrs;
    for (Label &l : reportLabels) l.attr = sa.windowAttr;
    printToChoice = ChoiceField{sa.menuAttr, sa.menuSelectAttr, sa.menuHotAttr, 2, printToItems,
                                (uint8_t)(printTo == 2 ? 2 : 1)};

    int16_t cnt = (int16_t)(sortFieldCnt + 2);
    for (int16_t i = 0; i < cnt; i++) {
        Field &f = reportFormFields[i];
        // The slot may hold another kind of field from an earlier run: with 3 sort menus index 3
        // is Print to, with 5 it is a sort menu. Clearing it drops the old links and settings.
        f = Field{};
        f.attr = sa.fieldAttr;
        f.activeAttr = sa.editAttr;
        if (i < sortFieldCnt) {
            f.col = 10;
            f.row = (uint8_t)(i + 1);
            f.width = 25;
            f.type = FIELD_CHOICE;
            f.fp.cField = &sortChoices[i];
        } else if (i == sortFieldCnt) {
            f.col = 11;
            f.row = 10;
            f.width = 7;
            f.type = FIELD_CHOICE;
            f.fp.cField = &printToChoice;
        } else {
            f.col = 12;
            f.row = 12;
            f.width = 25;
            f.type = FIELD_STRING;
            f.fp.sField = &fileNameStr;
        }
        // The modulo closes the ring: with cnt 5, field 4 leads on to field 0, and field 0 leads
        // back to (0 + 4) % 5 = 4.
        Field *next = &reportFormFields[(i + 1) % cnt];
        Field *prev = &reportFormFields[(i + cnt - 1) % cnt];
        f.down = f.right = f.enter = f.tab = next;
        f.up = f.left = f.backTab = prev;
    }
    reportFileField = &reportFormFields[cnt - 1];

    reportForm = Form{};
    reportForm.width = 37;
    reportForm.height = 13;
    reportForm.attr = sa.windowAttr;
    reportForm.labelCnt = 3;
    reportForm.labels = reportLabels;
    reportForm.fieldCnt = cnt;
    reportForm.fields = reportFormFields;
    reportForm.first = &reportFormFields[0];
    reportForm.exitKey = KEY_ESC;
    reportForm.onExit = ReportFormDone;
    reportForm.top = 1;
}

// Keeps "Print to:" as the user left it for the rest of the run.
void ReportKeepPrintTo()
{
    printTo = printToChoice.selected == 2 ? 2 : 1;
}

void SpecifyReport()
{
    helpContext = HELP_REPORT;
    uint8_t wa = screenAttrs.windowAttr;
    Window *screen = WinOpen(1, 1, 80, 25, wa, 0, BORDER_DOUBLE, BORDER_DOUBLE, wa);
    WinCaption(screen, CAPTION_TOP, ALIGN_CENTER, wa, " Specify Report ", 1);
    WinCaption(screen, CAPTION_BOTTOM, ALIGN_LEFT, wa, " F1 - Help  Esc - Exit ", 0);
    WinSelect(screen);

    static const char question[] = "What format do you want?";
    WinPrintf(3, 3, "%s", question);
    formatPicked = 0;
    MenuOpen(29, 3, 3, formatItems, 1, screenAttrs.menuAttr, screenAttrs.menuHotAttr, screenAttrs.menuSelectAttr,
             ReportFormatPicked);
    while (!formatPicked) KeyProcess(1);
    MenuClose();

    // Only 1 to 3 index formatItems. Any other pick ends the screen before the form or the key
    // binding exists, so just the screen window needs closing.
    if (formatPick < 1 || formatPick > 3) {
        WinClose(screen, 1);
        return;
    }
    WinSelect(screen);
    WinPrintf((int16_t)(3 + strlen(question)), 3, " %s", formatItems[formatPick - 1]);

    ReportBuildFields((int16_t)(formatPick - 1));
    BuildForm();

    WinCaption(screen, CAPTION_BOTTOM, ALIGN_LEFT, wa, " F1 - Help  F4 - Print report  Esc - Exit ", 0);
    KeyBind("/>", PrintReport);

    reportFormWindow = WinOpen(20, 6, 37, 13, wa, 0, BORDER_NONE, BORDER_NONE, wa);
    WinSelect(reportFormWindow);
    FormDraw(&reportForm);
    reportForm.first = &reportFormFields[0];
    // Cleared before the form starts, since ReportFormDone sets it when the form ends. After a
    // refused file name PrintReport clears it again and reruns the form, and the loop below goes
    // on waiting.
    reportDone = 0;
    FormRun(&reportForm);
    while (!reportDone) KeyProcess(1);
    ReportKeepPrintTo();

    WinClose(reportFormWindow, 1);
    reportFormWindow = nullptr;
    // PrintReport works on the lists and the form set up here, so the key is unbound before the
    // screen goes away.
    KeyBind("/>", nullptr);
    WinCursor(CURSOR_HIDDEN);
    WinClose(screen, 1);
}
