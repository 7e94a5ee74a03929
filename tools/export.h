// Export of the whole collection to a dBASE III table, one record per song
// (albums in album-list order, each album's songs in track order, the
// album's fields repeated in each record).
//
// AskExportFile asks for the file name in a one-line dialog and, after
// Enter, calls ExportToDbase, which completes exportFileName in place (the
// file-name part in capitals, ".DBF" added when it has no extension) and
// writes the table, telling the user every outcome. An existing file is
// replaced only after the user agrees, only when it is a table with the
// expected columns, and only by a complete table: the old file is set
// aside until the new one is written and put back when that fails; a new
// file that could not be written completely is removed. A name that leads
// to one of the program's own files (IsProgramFile) is refused. SIGTERM,
// SIGHUP and SIGINT are held while the files change, so such a signal acts
// only once the table is complete and closed, a failed new one removed or
// an old one put back.
//
// Columns: ALBUMNUM N6, ALBUMTITLE C50, ARTIST C50, MEDIA C8, then one
// column per user field in use (menu fields C14, character fields C26,
// named by the field's first ten characters, trailing blanks dropped, in
// capitals), SONGTRACK N3, SONGTITLE C50, SONGTIME C6. Every column has a
// name of its own (compared without regard to case): a user column whose
// name is empty, is a fixed column's or an earlier user column's takes its
// slot's name, MENUFIELD1, MENUFIELD2, CHARFIELD1 or CHARFIELD2; when an
// earlier user column holds that too, its last digit becomes the first of
// 3 to 9 that is free. An existing table whose SONGTRACK is N2 (written
// before the column held track 100) counts as having the expected columns.
// Text is in code page 437, as the table's header says.
#ifndef SPW_TOOLS_EXPORT_H
#define SPW_TOOLS_EXPORT_H

#include <cstdint>

#include "platform/dbf.h"

enum {
    EXPORT_NAME_SIZE = 128,
    EXPORT_COLUMN_MAX = 11,
};

// The dialog's text, kept for the run in its completed form.
extern char exportFileName[EXPORT_NAME_SIZE];

void AskExportFile();
void ExportFormDone();
void ExportToDbase();

// The export's column list for the current user fields; returns the count.
int16_t ExportColumns(DbfColumn cols[EXPORT_COLUMN_MAX]);
// Completes name (a buffer of size bytes) in place; 0, or -1 when it names
// no file or the extension does not fit (the name is then left as it was).
int ExportCompleteName(char *name, int size);

#endif
