/*
 * Keeps the items in a temporary file and slides a window of 1024 items over it. Setting and
 * getting both go through BaDiskSeek, which writes a changed window back before loading another,
 * so a set item may exist only in memory until the window moves. File errors after creation are
 * not returned but collected in ioFailed.
 */
#include "store/diskarray.h"

#include "platform/assert.h"
#include "platform/farheap.h"
#include "store/xmalloc.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

// The cast comes first so that the product is made in off_t, not in int.
static off_t BaDiskOffset(const DiskArray *ba, int32_t index) { return (off_t)index * ba->itemSize; }

static size_t BaDiskWindowBytes(const DiskArray *ba) { return (size_t)ba->itemSize * BA_PAGE_ITEMS; }

// Creates the file new and exclusively under a unique name in dir (never
// through an existing name or link); -1 when it cannot be made there.
static int CreateIn(DiskArray *ba, const char *dir)
{
    int len = snprintf(ba->path, sizeof ba->path, "%s/SPWXXXXXX", dir);
    if (len < 0 || (size_t)len >= sizeof ba->path) return -1;
    // mkostemp replaces the X's in ba->path itself, so path then holds the real name that unlink
    // needs.
    return mkostemp(ba->path, O_CLOEXEC | O_NOFOLLOW);
}

void BaDiskPlan(uint16_t itemSize)
{
    XPlanBlock(FarCharge(sizeof(DiskArray)));
    XPlanBlock(FarCharge((uint32_t)BA_PAGE_ITEMS * itemSize));
}

DiskArray *BaDiskNew(int32_t n, uint16_t itemSize)
{
    if (n < 0 || itemSize == 0) return nullptr;
    if (n == 0) n = 1;
    DiskArray *ba = (DiskArray *)FarCalloc(1, sizeof(DiskArray));
    if (!ba) return nullptr;
    ba->itemCnt = n;
    ba->itemSize = itemSize;
    // In the current directory, else in the temporary directory.
    int fd = CreateIn(ba, ".");
    if (fd < 0) {
        const char *tmp = getenv("TMPDIR");
        fd = CreateIn(ba, tmp && *tmp ? tmp : "/tmp");
    }
    // The record keeps the descriptor in 16 bits, so a larger one is given up and its file
    // deleted.
    if (fd < 0 || fd > INT16_MAX) {
        if (fd >= 0) {
            close(fd);
            unlink(ba->path);
        }
        FarRelease(ba);
        return nullptr;
    }
    ba->fd = (int16_t)fd;
    ba->window = (uint8_t *)FarCalloc(BA_PAGE_ITEMS, itemSize);
    // Extending the new file makes it read as zeros, which matches the cleared window at index 0,
    // so no first load is needed.
    if (ftruncate(fd, BaDiskOffset(ba, n)) != 0 || !ba->window) {
        close(fd);
        unlink(ba->path);
        FarRelease(ba->window);
        FarRelease(ba);
        return nullptr;
    }
    ba->dirty = 0;
    ba->windowStart = 0;
    return ba;
}

static void BaDiskSeek(DiskArray *ba, int32_t index)
{
    // The sum is made in 64 bits because a window may start close to the largest index.
    if (index >= ba->windowStart && (int64_t)index < (int64_t)ba->windowStart + BA_PAGE_ITEMS) return;
    size_t bytes = BaDiskWindowBytes(ba);
    if (ba->dirty) {
        ssize_t put = pwrite(ba->fd, ba->window, bytes, BaDiskOffset(ba, ba->windowStart));
        if (put != (ssize_t)bytes) ba->ioFailed = 1;
        ba->dirty = 0;
    }
    // The window starts at the index asked for, not at a multiple of 1024: a request for 1500
    // covers 1500 to 2523.
    ba->windowStart = index;
    size_t got = 0;
    // pread may return less than asked, so it is repeated until the window is full, the file ends
    // or an error occurs.
    while (got < bytes) {
        ssize_t r = pread(ba->fd, ba->window + got, bytes - got, BaDiskOffset(ba, index) + (off_t)got);
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) ba->ioFailed = 1;
        if (r <= 0) break;
        got += (size_t)r;
    }
    // Past the end of the file: items never set.
    memset(ba->window + got, 0, bytes - got);
}

DiskArray *BaDiskResize(DiskArray *ba, int32_t n)
{
    if (n < 0) n = 0;
    if (n == 0) n = 1;
    if (ftruncate(ba->fd, BaDiskOffset(ba, n)) != 0) ba->ioFailed = 1;
    // Window items beyond the new end are gone as they are in the file.
    if ((int64_t)n < (int64_t)ba->windowStart + BA_PAGE_ITEMS) {
        // With the window at 1000 and n = 1500, 500 items stay and the other 524 are cleared.
        // Otherwise shrinking and then growing the array would bring old items back.
        int32_t keep = n > ba->windowStart ? n - ba->windowStart : 0;
        memset(ba->window + (size_t)keep * ba->itemSize, 0,
               (size_t)(BA_PAGE_ITEMS - keep) * ba->itemSize);
    }
    ba->itemCnt = n;
    return ba;
}

const void *BaDiskSet(DiskArray *ba, int32_t index, const void *src)
{
    SPW_ASSERT_TEXT((uint32_t)index < (uint32_t)ba->itemCnt, "index < ba->itemCnt", "bigarray", 492);
    // The window is loaded even for a write, since its neighbouring items are later written back
    // with it.
    BaDiskSeek(ba, index);
    memcpy(ba->window + (size_t)(index - ba->windowStart) * ba->itemSize, src, ba->itemSize);
    ba->dirty = 1;
    return src;
}

void *BaDiskGet(void *dest, DiskArray *ba, int32_t index)
{
    SPW_ASSERT_TEXT((uint32_t)index < (uint32_t)ba->itemCnt, "index < ba->itemCnt", "bigarray", 504);
    BaDiskSeek(ba, index);
    memcpy(dest, ba->window + (size_t)(index - ba->windowStart) * ba->itemSize, ba->itemSize);
    return dest;
}

// A changed window is not written back, as the file is deleted anyway.
void BaDiskFree(DiskArray *ba)
{
    if (!ba) return;
    close(ba->fd);
    unlink(ba->path);
    FarRelease(ba->window);
    FarRelease(ba);
}
