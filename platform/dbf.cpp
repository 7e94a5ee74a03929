// dBASE III tables over shapelib's DBF layer, through its file hooks: the
// hooks open exactly the path the caller gave (shapelib would otherwise
// put its own ".dbf" on the name), refuse every side file, never truncate
// (creation is exclusive) and note every failed I/O on the table.
#include "platform/dbf.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include <shapefil.h>

#include "platform/clock.h"
#include "platform/files.h"
#include "platform/filesave.h"

int32_t dbfFailWriteAt = 0;

namespace {

// The file behind one SAFile handle.
struct HookFile {
    FILE *fp;
    bool writable;
    bool *failed; // the owning table's error flag
};

struct DbfTableRec {
    DBFHandle h;
    bool failed;
    std::vector<int> offset;     // byte offset of each column in a record
    std::vector<DbfColumn> cols; // created tables only
    std::vector<char> record;    // the record buffer (created tables only)
};

// Set around DBFOpenLL / DBFCreateLL: the path to open and the table whose
// error flag the new handles report to.
const char *hookPath = nullptr;
bool *hookFailed = nullptr;
bool hookCreated = false; // the exclusive create made the file

const char *BaseName(const char *path)
{
    const char *slash = strrchr(path, '/');
    return slash ? slash + 1 : path;
}

bool EndsWithDbf(const char *name)
{
    size_t n = strlen(name);
    if (n < 4) return false;
    const char *e = name + n - 4;
    return e[0] == '.' && (e[1] | 0x20) == 'd' && (e[2] | 0x20) == 'b' && (e[3] | 0x20) == 'f';
}

SAFile HookOpen(const char *name, const char *access)
{
    if (hookPath == nullptr || !EndsWithDbf(name)) {
        errno = ENOENT;
        return nullptr;
    }
    bool create = access[0] == 'w';
    bool update = strchr(access, '+') != nullptr;
    int fd;
    const char *mode;
    if (create) {
        fd = open(hookPath, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        mode = "wb";
        if (fd >= 0) hookCreated = true;
    } else {
        fd = FileOpenRegular(hookPath, update ? O_RDWR : O_RDONLY);
        mode = update ? "r+b" : "rb";
    }
    if (fd < 0) return nullptr;
    // Tables written go through the file layer, which sees every write.
    FILE *fp = create ? FileWriteStream(fd, BaseName(hookPath))
               : update ? FileUpdateStream(fd, BaseName(hookPath))
                        : fdopen(fd, mode);
    if (fp == nullptr) {
        if (!create && !update) close(fd);
        return nullptr;
    }
    HookFile *f = new HookFile{fp, create || update, hookFailed};
    return reinterpret_cast<SAFile>(f);
}

HookFile *Hf(SAFile file) { return reinterpret_cast<HookFile *>(file); }

void Fail(HookFile *f)
{
    if (f->failed) *f->failed = true;
}

SAOffset HookRead(void *p, SAOffset size, SAOffset nmemb, SAFile file)
{
    HookFile *f = Hf(file);
    size_t n = fread(p, (size_t)size, (size_t)nmemb, f->fp);
    if (n != nmemb && ferror(f->fp)) Fail(f);
    return (SAOffset)n;
}

SAOffset HookWrite(void *p, SAOffset size, SAOffset nmemb, SAFile file)
{
    HookFile *f = Hf(file);
    if (dbfFailWriteAt > 0 && --dbfFailWriteAt == 0) {
        Fail(f);
        return 0;
    }
    // shapelib closes a table whose header it could not build with an empty
    // write from a null buffer; fwrite would write nothing for it either.
    size_t n = size == 0 || nmemb == 0 ? 0 : fwrite(p, (size_t)size, (size_t)nmemb, f->fp);
    if (n != nmemb) Fail(f);
    return (SAOffset)n;
}

SAOffset HookSeek(SAFile file, SAOffset offset, int whence)
{
    HookFile *f = Hf(file);
    if (fseeko(f->fp, (off_t)offset, whence) != 0) {
        Fail(f);
        return (SAOffset)-1;
    }
    return 0;
}

SAOffset HookTell(SAFile file)
{
    return (SAOffset)ftello(Hf(file)->fp);
}

int HookFlush(SAFile file)
{
    HookFile *f = Hf(file);
    int rc = fflush(f->fp);
    if (rc != 0) Fail(f);
    return rc;
}

int HookClose(SAFile file)
{
    HookFile *f = Hf(file);
    bool bad = false;
    if (f->writable) bad = FileSync(f->fp) != 0;
    if (fclose(f->fp) != 0) bad = true;
    if (bad) Fail(f);
    delete f;
    return bad ? -1 : 0;
}

// Side files (the code-page file) are never created, so there is nothing
// of ours to remove; a user's file of that name stays.
int HookRemove(const char *) { return 0; }

void HookError(const char *) {}

SAHooks Hooks()
{
    SAHooks h;
    SASetupDefaultHooks(&h);
    h.FOpen = HookOpen;
    h.FRead = HookRead;
    h.FWrite = HookWrite;
    h.FSeek = HookSeek;
    h.FTell = HookTell;
    h.FFlush = HookFlush;
    h.FClose = HookClose;
    h.Remove = HookRemove;
    h.Error = HookError;
    return h;
}

DbfTableRec *Rec(DbfTable *t) { return reinterpret_cast<DbfTableRec *>(t); }

void ComputeOffsets(DbfTableRec *r)
{
    int n = DBFGetFieldCount(r->h);
    r->offset.assign((size_t)n, 0);
    int at = 1; // byte 0 is the deletion flag
    for (int i = 0; i < n; i++) {
        int width = 0;
        DBFGetFieldInfo(r->h, i, nullptr, &width, nullptr);
        r->offset[(size_t)i] = at;
        at += width;
    }
}

bool ValidColumn(const DbfColumn &c)
{
    if (c.type != 'C' && c.type != 'N') return false;
    if (c.width < 1 || c.width > (c.type == 'C' ? 254 : 19)) return false;
    return c.decimals >= 0 && c.decimals < c.width;
}

} // namespace

DbfTable *DbfOpen(const char *path)
{
    DbfTableRec *r = new DbfTableRec{};
    SAHooks hooks = Hooks();
    hookPath = path;
    hookFailed = &r->failed;
    r->h = DBFOpenLL(path, "rb", &hooks);
    hookPath = nullptr;
    hookFailed = nullptr;
    if (r->h == nullptr) {
        delete r;
        return nullptr;
    }
    ComputeOffsets(r);
    return reinterpret_cast<DbfTable *>(r);
}

int16_t DbfColumnCount(DbfTable *t)
{
    return (int16_t)DBFGetFieldCount(Rec(t)->h);
}

int16_t DbfFindColumn(DbfTable *t, const char *name)
{
    int n = DBFGetFieldCount(Rec(t)->h);
    for (int i = 0; i < n; i++) {
        char fname[XBASE_FLDNAME_LEN_READ + 1] = "";
        DBFGetFieldInfo(Rec(t)->h, i, fname, nullptr, nullptr);
        if (strcasecmp(fname, name) == 0) return (int16_t)(i + 1);
    }
    return -1;
}

int DbfColumnInfo(DbfTable *t, int16_t number, DbfColumn *col)
{
    DBFHandle h = Rec(t)->h;
    if (number < 1 || number > DBFGetFieldCount(h)) return -1;
    char fname[XBASE_FLDNAME_LEN_READ + 1] = "";
    int width = 0, decimals = 0;
    DBFGetFieldInfo(h, number - 1, fname, &width, &decimals);
    memset(col, 0, sizeof *col);
    snprintf(col->name, sizeof col->name, "%s", fname);
    col->type = DBFGetNativeFieldType(h, number - 1);
    col->width = (int16_t)width;
    col->decimals = (int16_t)decimals;
    return 0;
}

DbfTable *DbfCreate(const char *path, const DbfColumn *cols, int16_t count)
{
    if (path == nullptr || path[0] == '\0' || count < 1) return nullptr;
    for (int16_t i = 0; i < count; i++)
        if (!ValidColumn(cols[i])) return nullptr;

    DbfTableRec *r = new DbfTableRec{};
    SAHooks hooks = Hooks();
    hookPath = path;
    hookFailed = &r->failed;
    hookCreated = false;
    // Language driver 1: the text is in code page 437, as the program keeps it.
    r->h = DBFCreateLL(path, "LDID/1", &hooks);
    hookPath = nullptr;
    hookFailed = nullptr;
    if (r->h == nullptr) {
        if (hookCreated) unlink(path); // made by this call, never someone's file
        delete r;
        return nullptr;
    }
    bool ok = !r->failed;
    for (int16_t i = 0; ok && i < count; i++) {
        char name[DBF_NAME_SIZE];
        memcpy(name, cols[i].name, sizeof name);
        name[DBF_NAME_SIZE - 1] = '\0';
        ok = DBFAddNativeFieldType(r->h, name, cols[i].type, cols[i].width, cols[i].decimals) == i;
    }
    if (!ok) {
        DBFClose(r->h);
        unlink(path);
        delete r;
        return nullptr;
    }

    time_t now = (time_t)ClockTime();
    struct tm tm;
    localtime_r(&now, &tm);
    DBFSetLastModifiedDate(r->h, tm.tm_year, tm.tm_mon + 1, tm.tm_mday);

    r->cols.assign(cols, cols + count);
    ComputeOffsets(r);
    int len = 1;
    for (const DbfColumn &c : r->cols) len += c.width;
    r->record.assign((size_t)len, ' ');
    return reinterpret_cast<DbfTable *>(r);
}

int DbfRecordStart(DbfTable *t)
{
    DbfTableRec *r = Rec(t);
    if (r->failed || r->record.empty()) return -1;
    r->record[0] = ' '; // not deleted
    return 0;
}

void DbfAssignText(DbfTable *t, int16_t column, const char *text)
{
    DbfTableRec *r = Rec(t);
    if (column < 1 || column > (int16_t)r->cols.size()) return;
    const DbfColumn &c = r->cols[(size_t)(column - 1)];
    char *dst = &r->record[(size_t)r->offset[(size_t)(column - 1)]];
    size_t n = strnlen(text, (size_t)c.width);
    memset(dst, ' ', (size_t)c.width);
    memcpy(dst, text, n);
}

void DbfAssignLong(DbfTable *t, int16_t column, int32_t value)
{
    DbfTableRec *r = Rec(t);
    if (column < 1 || column > (int16_t)r->cols.size()) return;
    const DbfColumn &c = r->cols[(size_t)(column - 1)];
    char *dst = &r->record[(size_t)r->offset[(size_t)(column - 1)]];
    char num[32];
    int n = snprintf(num, sizeof num, "%*ld", (int)c.width, (long)value);
    if (n > c.width)
        memset(dst, '*', (size_t)c.width);
    else
        memcpy(dst, num, (size_t)c.width);
}

int DbfAppend(DbfTable *t)
{
    DbfTableRec *r = Rec(t);
    if (r->failed || r->record.empty()) return -1;
    if (!DBFWriteTuple(r->h, DBFGetRecordCount(r->h), r->record.data())) r->failed = true;
    return r->failed ? -1 : 0;
}

int DbfClose(DbfTable *t)
{
    if (t == nullptr) return 0;
    DbfTableRec *r = Rec(t);
    DBFClose(r->h);
    bool failed = r->failed;
    delete r;
    return failed ? -1 : 0;
}

int DbfDelete(const char *path)
{
    return unlink(path) == 0 ? 0 : -1;
}
