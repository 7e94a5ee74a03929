// Reports of the collection: the Specify Report screen, the sorting of
// albums or songs by the chosen fields, and printing to the printer or to
// a text file (CR LF line ends).
//
// SpecifyReport asks for one of three formats, then runs a form of up to
// nine "Sort by:" menus, "Print to:" and "File name:"; F4 runs PrintReport.
// Menus before the format's title field become nested headings printed
// when they change; the title and the fields after it share one line; in
// "Albums and Songs" each album's songs follow. The printer gets the
// normal or compressed font string first (a report too wide for the
// compressed font is confirmed first), then the normal font and a form
// feed at the end; a file gets only the lines. A file is written to a
// temporary file beside it and replaces the old one only when complete;
// a file that cannot be opened or written is reported, and so is a target
// that is one of the program's own files or not a regular file.
//
// The field comparators take two item handles (albums, or songs in "Song
// titles only") and return a value whose sign gives the order; they are
// not consistent orders (titles far apart in the list compare by
// position), which BaLongSort tolerates.
#ifndef SPW_TOOLS_REPORT_H
#define SPW_TOOLS_REPORT_H

#include <cstddef>
#include <cstdint>

#include "ui/forms.h"

enum {
    REPORT_ALBUM_TITLES = 0,
    REPORT_SONG_TITLES = 1,
    REPORT_ALBUMS_AND_SONGS = 2,
};

enum {
    REPORT_SORT_MAX = 9,        // sort menus
    REPORT_ITEM_MAX = 10,       // items of the longest field list
    REPORT_FILE_NAME_SIZE = 50,
};

// Fields a report can show.
enum {
    RF_NONE = 0,
    RF_ALBUM_TITLE,
    RF_ARTIST,
    RF_MEDIA,
    RF_SONG_TITLE,
    RF_SONG_TIME,
    RF_MENU1,
    RF_MENU2,
    RF_CHAR1,
    RF_CHAR2,
    RF_SONG_ARTIST, // a song line's artist in "Albums and Songs"
};

typedef int16_t (*ReportCompareFunc)(uint32_t a, uint32_t b);
// Receives report bytes; null in PrintReportItem means count only.
typedef void (*ReportWriteFunc)(const char *bytes, size_t n);

extern int16_t reportFormat;
// The field list: item i (1-based) is reportFields[i - 1], its field
// reportFieldIds[i - 1]; item 1 is "none", item 2 the title field.
extern const char *reportFields[REPORT_ITEM_MAX];
extern int16_t reportFieldIds[REPORT_ITEM_MAX];
extern int16_t sortFieldCnt;
// sortCompare[p], p = 1 .. sortFieldCnt: comparator of item p + 1.
extern ReportCompareFunc sortCompare[REPORT_SORT_MAX + 1];
extern ChoiceField sortChoices[REPORT_SORT_MAX];
extern uint8_t printTo; // 1 printer, 2 file
extern char reportFileName[REPORT_FILE_NAME_SIZE];
extern Form reportForm;
extern int16_t fieldWidth;
extern uint32_t prevReportItem;

void SpecifyReport();
void ReportFormatPicked(int16_t item);
void ReportFormDone();
// Builds the field list, the comparators and the sort menus for format.
void ReportBuildFields(int16_t format);

void PrintReport(int16_t key);
int CompareReportItems(const void *a, const void *b);
int16_t ReportCompareAlbumTitle(uint32_t a, uint32_t b);
int16_t ReportCompareArtist(uint32_t a, uint32_t b);
int16_t ReportCompareMedia(uint32_t a, uint32_t b);
int16_t ReportCompareSongTitle(uint32_t a, uint32_t b);
int16_t ReportCompareSongTime(uint32_t a, uint32_t b);
int16_t ReportCompareMenuField1(uint32_t a, uint32_t b);
int16_t ReportCompareMenuField2(uint32_t a, uint32_t b);
int16_t ReportCompareCharField1(uint32_t a, uint32_t b);
int16_t ReportCompareCharField2(uint32_t a, uint32_t b);

// Sets the column widths from the whole database.
void ReportSetWidths();
// Text of one field (RF_*) of an item into buf (at most n - 1 characters);
// sets fieldWidth.
char *ReportFieldText(int16_t field, uint32_t item, char *buf, int16_t n);
// Prints one item through out (null: only counts) and returns its width.
int16_t PrintReportItem(ReportWriteFunc out, uint32_t item);

// True when path leads to a file the program keeps: the configured music
// file, "SAMPLE.MUS" or "spoolws.cfg" (by device and inode, so another
// spelling or a link counts too). A report or an export never writes there;
// programFileRefused is the error text.
bool IsProgramFile(const char *path);
extern const char programFileRefused[];

#endif
