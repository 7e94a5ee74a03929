// dBASE III tables: the calls the export needs of a table library.
//
// A table is opened from an existing file (to read its columns) or created
// from a column list on a file that must not exist yet: creation never
// replaces or truncates a file, uses exactly the name given (no extension
// is added or changed) and writes no side files. The header carries
// today's date (ClockTime, local time) and marks the text as code page 437
// (language driver 1): the bytes given are stored as they are.
//
// Records are built in a record buffer: DbfRecordStart readies it (all
// blank the first time), DbfAssignText / DbfAssignLong fill one column,
// DbfAppend adds the buffer as a new record and keeps its contents, so the
// next record repeats every column not assigned again. Text is stored
// left-aligned, blank-filled and cut to the column's width; a number is
// right-aligned, and one too wide for its column is written as asterisks.
//
// Every read, write, seek, flush and close is checked: once one fails the
// table is in error, DbfAppend answers -1 and DbfClose answers -1.
//
// Paths are the system's spelling (FsNameToSystem).
#ifndef SPW_PLATFORM_DBF_H
#define SPW_PLATFORM_DBF_H

#include <cstdint>

enum {
    DBF_NAME_SIZE = 11, // column name: 10 characters and the terminator
};

struct DbfColumn {
    char name[DBF_NAME_SIZE];
    char type;       // 'C' character, 'N' numeric
    int16_t width;
    int16_t decimals;
};

struct DbfTable;

// Opens an existing file as a table for reading its columns; null when it
// cannot be opened or is not a table.
DbfTable *DbfOpen(const char *path);
int16_t DbfColumnCount(DbfTable *t);
// Number (from 1) of the first column named name (letters compared without
// regard to case), or -1 when there is none.
int16_t DbfFindColumn(DbfTable *t, const char *name);
// Description of column number (from 1); 0, or -1 for a bad number.
int DbfColumnInfo(DbfTable *t, int16_t number, DbfColumn *col);

// Creates a new table on path with count columns; null when the file
// exists, cannot be created, or a column is unusable (nothing is left
// behind then).
DbfTable *DbfCreate(const char *path, const DbfColumn *cols, int16_t count);
// 0 when the record buffer is ready, -1 when the table is in error.
int DbfRecordStart(DbfTable *t);
void DbfAssignText(DbfTable *t, int16_t column, const char *text);
void DbfAssignLong(DbfTable *t, int16_t column, int32_t value);
// 0 on success, -1 when the record could not be added.
int DbfAppend(DbfTable *t);
// Closes the file and frees the table (null: nothing). 0 when every I/O of
// the table succeeded, else -1.
int DbfClose(DbfTable *t);

// Removes the file; 0 on success.
int DbfDelete(const char *path);

// Tests: the n-th write of table data from now fails (0: none fails).
extern int32_t dbfFailWriteAt;

#endif
