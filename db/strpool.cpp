// String pool of the music file.
#include "db/strpool.h"

#include <cstring>

#include "db/dbio.h"
#include "store/bigarray.h"
#include "store/diskarray.h"

// Pairs records with the texts of the pool purely by order. While reading, requests note which
// record and setter get the next string, and one pass at the end delivers the texts; while
// writing, records and getters are queued and their texts fetched only at the end. The state is
// static, so one pool is open at a time and a new Begin drops the one before it. The two counters
// here let a chosen I/O step be reported as failed.
int32_t dbIoFaultAt;
int32_t dbIoStepCnt;

// With dbIoFaultAt at 3, the third step counted returns false whatever its real result, and later
// steps report their own result again. Nothing is counted while dbIoFaultAt is 0.
bool DbIoOk(bool ok)
{
    if (dbIoFaultAt > 0 && ++dbIoStepCnt == dbIoFaultAt) return false;
    return ok;
}

bool DbWrite(const void *p, size_t n, FILE *fp) { return DbIoOk(n == 0 || fwrite(p, 1, n, fp) == n); }

// One pending text: the owner's handle and the code of its callback.
enum { ENTRY_SIZE = 8, CALLBACK_MAX = 32 };

static FILE *strPoolFile;
// While reading, the number of strings in the file; while writing, the number of entries the disk
// array has room for.
static uint32_t strPoolCnt;
static uint32_t strPoolCursor;
static BigArray *strPoolLengths;
static DiskArray *strPoolEntries;
static uint32_t strPoolStart;
// Stays set once a request or queue call could not be recorded, so that the matching End call
// fails even if the caller ignored the result.
static bool strPoolFailed;

// The callback tables outlive Release, so a function keeps its code from one pool to the next.
static StrPoolSetter setters[CALLBACK_MAX];
static int setterCnt;
static StrPoolGetter getters[CALLBACK_MAX];
static int getterCnt;

template <typename F>
static int CodeOf(F fn, F *table, int *cnt)
{
    for (int i = 0; i < *cnt; i++)
        if (table[i] == fn) return i;
    if (*cnt == CALLBACK_MAX) return -1;
    table[*cnt] = fn;
    return (*cnt)++;
}

// Bytes 6 and 7 stay zero. The handle and code are in native byte order, which GetEntry reads back
// the same way.
static void PutEntry(uint32_t i, XHandle h, int code)
{
    uint8_t e[ENTRY_SIZE] = {0};
    memcpy(e, &h.h, 4);
    uint16_t c = (uint16_t)code;
    memcpy(e + 4, &c, 2);
    BaDiskSet(strPoolEntries, (int32_t)i, e);
}

static void GetEntry(uint32_t i, XHandle *h, int *code)
{
    uint8_t e[ENTRY_SIZE];
    BaDiskGet(e, strPoolEntries, (int32_t)i);
    memcpy(&h->h, e, 4);
    uint16_t c;
    memcpy(&c, e + 4, 2);
    *code = c;
}

// Only forgets the stream; closing it is left to the caller.
static void Release()
{
    if (strPoolLengths) BaByteFree(strPoolLengths);
    if (strPoolEntries) BaDiskFree(strPoolEntries);
    strPoolLengths = nullptr;
    strPoolEntries = nullptr;
    strPoolFile = nullptr;
    strPoolCnt = strPoolCursor = 0;
    strPoolFailed = false;
}

// --- reading -------------------------------------------------------------------

static bool ReadAt(FILE *fp, long pos, void *buf, size_t n)
{
    return fseek(fp, pos, SEEK_SET) == 0 && fread(buf, 1, n, fp) == n;
}

// Walks the strings in chunks of whole strings below STRPOOL_CHUNK bytes,
// from string first to string last - 1; deliver == false only checks that
// every string carries its zero byte at its end.
static bool WalkStrings(uint32_t last, bool deliver)
{
    uint8_t chunk[STRPOOL_CHUNK];
    uint32_t i = 0;
    long pos = (long)strPoolStart;
    while (i < last) {
        uint32_t total = 0, end = i;
        // A length is one byte, at most 255, so a round always takes at least one string and the
        // loop advances. With lengths of 100, a chunk holds 20 strings, 2000 bytes, since a 21st
        // would pass the limit.
        while (end < last && total + BaByteGet(strPoolLengths, (int32_t)end) < STRPOOL_CHUNK)
            total += BaByteGet(strPoolLengths, (int32_t)end++);
        if (!ReadAt(strPoolFile, pos, chunk, total)) return false;
        pos += (long)total;
        uint32_t off = 0;
        for (; i < end; i++) {
            uint32_t len = BaByteGet(strPoolLengths, (int32_t)i);
            // StrPoolBeginRead has already refused lengths of 0, so this index never falls before
            // the string.
            if (chunk[off + len - 1] != 0) return false;
            if (deliver) {
                XHandle h;
                int code;
                GetEntry(i, &h, &code);
                if (strPoolEntries->ioFailed || code >= setterCnt) return false;
                // The text lies in the local chunk buffer, which the next round overwrites, so a
                // setter must copy it.
                setters[code](h, (const char *)chunk + off);
            }
            off += len;
        }
    }
    return true;
}

// Works backwards from the end of the file: count, length table, then the strings. With 1000 bytes
// and lengths 5, 1 and 10, the strings start at 1000 - 2 - 3 - 16 = 979.
int StrPoolBeginRead(FILE *stream)
{
    Release();
    long here = ftell(stream);
    if (here < 0 || fseek(stream, 0, SEEK_END) != 0) return 0;
    long fileLen = ftell(stream);
    uint8_t cnt[2];
    if (fileLen < 2 || !ReadAt(stream, fileLen - 2, cnt, 2)) {
        fseek(stream, here, SEEK_SET);
        return 0;
    }
    uint32_t n = (uint32_t)(cnt[0] | cnt[1] << 8);
    bool ok = (uint64_t)fileLen >= 2 + (uint64_t)n;
    if (ok) {
        strPoolFile = stream;
        strPoolCnt = n;
        strPoolLengths = BaByteNew((int32_t)n);
        ok = strPoolLengths != nullptr;
    }
    if (ok && n > 0) ok = fseek(stream, fileLen - 2 - (long)n, SEEK_SET) == 0 &&
                          BaByteRead(strPoolLengths, stream) == (int32_t)n;
    uint64_t sum = 0;
    for (uint32_t i = 0; ok && i < n; i++) {
        uint8_t len = BaByteGet(strPoolLengths, (int32_t)i);
        if (len == 0) ok = false;
        sum += len;
    }
    if (ok) ok = sum + n + 2 <= (uint64_t)fileLen;
    if (ok) {
        strPoolStart = (uint32_t)((uint64_t)fileLen - 2 - n - sum);
        // Checks the zero bytes before any record is filled. The entry array does not exist yet,
        // which is why nothing may be delivered here.
        ok = WalkStrings(n, false);
    }
    if (ok) {
        strPoolEntries = BaDiskNew((int32_t)n, ENTRY_SIZE);
        ok = strPoolEntries != nullptr;
    }
    if (fseek(stream, here, SEEK_SET) != 0) ok = false;
    if (!ok) {
        Release();
        return 0;
    }
    strPoolCursor = 0;
    return 1;
}

uint16_t StrPoolCount() { return (uint16_t)strPoolCnt; }
uint32_t StrPoolStart() { return strPoolStart; }

// The stored length includes the zero byte, so an empty text gives 0 and stays distinct from -1,
// the answer past the end.
static int16_t LengthAt(uint32_t i)
{
    if (!strPoolLengths || i >= strPoolCnt) return -1;
    return (int16_t)(BaByteGet(strPoolLengths, (int32_t)i) - 1);
}

int16_t StrPoolPeekLength() { return LengthAt(strPoolCursor); }

int16_t StrPoolPeekLengthAhead(int16_t k) { return k < 0 ? -1 : LengthAt(strPoolCursor + (uint32_t)k); }

int16_t StrPoolLength(uint32_t i) { return LengthAt(i); }

// The cursor moves only when the entry is recorded; the result is the length of the string just
// requested.
int16_t StrPoolRequest(XHandle h, StrPoolSetter setter)
{
    if (!strPoolEntries || strPoolCursor >= strPoolCnt) return -1;
    int code = CodeOf(setter, setters, &setterCnt);
    if (code < 0) {
        strPoolFailed = true;
        return -1;
    }
    PutEntry(strPoolCursor, h, code);
    return LengthAt(strPoolCursor++);
}

int StrPoolEndRead()
{
    if (!strPoolLengths) return 0;
    // Only requested strings are delivered, and none if a request failed. When a read fails
    // midway, the setters of earlier strings have already run.
    bool ok = !strPoolFailed && WalkStrings(strPoolCursor, true) && !strPoolEntries->ioFailed;
    Release();
    return ok ? 1 : 0;
}

void StrPoolAbort() { Release(); }

// --- writing ---------------------------------------------------------------------

int StrPoolBeginWrite(FILE *stream)
{
    Release();
    strPoolEntries = BaDiskNew(STRPOOL_GROW, ENTRY_SIZE);
    if (!strPoolEntries) return 0;
    strPoolFile = stream;
    strPoolCursor = 0;
    strPoolCnt = STRPOOL_GROW;
    return 1;
}

int StrPoolQueue(XHandle h, StrPoolGetter getter)
{
    if (!strPoolEntries || strPoolFailed) return 0;
    int code = CodeOf(getter, getters, &getterCnt);
    if (strPoolCursor >= STRPOOL_MAX_STRINGS || code < 0) {
        strPoolFailed = true;
        return 0;
    }
    PutEntry(strPoolCursor++, h, code);
    // Grows as soon as the array is full, so the next call finds a slot: after entry 512 there is
    // room for 1024.
    if (strPoolCursor == strPoolCnt) {
        strPoolCnt += STRPOOL_GROW;
        BaDiskResize(strPoolEntries, (int32_t)strPoolCnt);
    }
    return strPoolEntries->ioFailed ? 0 : 1;
}

int StrPoolEndWrite()
{
    if (!strPoolEntries) return 0;
    bool ok = !strPoolFailed;
    uint32_t n = strPoolCursor;
    if (ok) {
        strPoolLengths = BaByteNew((int32_t)n);
        ok = strPoolLengths != nullptr;
    }
    char text[STRPOOL_TEXT_MAX];
    for (uint32_t i = 0; ok && i < n; i++) {
        XHandle h;
        int code;
        GetEntry(i, &h, &code);
        size_t len = 1;
        // A handle that does not verify still gets an empty string, because leaving it out would
        // shift the later texts to the wrong records.
        if (!XVerify(h)) {
            text[0] = 0;
        } else {
            getters[code](h, text, STRPOOL_TEXT_MAX);
            text[STRPOOL_TEXT_MAX - 1] = 0;
            len = strlen(text) + 1;
        }
        // The length is at most 100 and fits the byte. Lengths are collected here because their
        // table follows the last string.
        BaByteSet(strPoolLengths, (int32_t)i, (uint8_t)len);
        ok = DbWrite(text, len, strPoolFile);
    }
    if (ok && n > 0) ok = DbIoOk(BaByteWrite(strPoolLengths, strPoolFile) == (int32_t)n);
    uint8_t cnt[2] = {(uint8_t)n, (uint8_t)(n >> 8)};
    if (ok) ok = DbWrite(cnt, 2, strPoolFile);
    if (ok) ok = !strPoolEntries->ioFailed;
    Release();
    return ok ? 1 : 0;
}

void StrPoolPlanWrite(uint32_t n)
{
    BaDiskPlan(ENTRY_SIZE);
    BaPlan((int32_t)n, 1);
}
