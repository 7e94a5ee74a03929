// Disk-backed array: fixed-size items in a temporary file in the current
// directory, with a window of BA_PAGE_ITEMS consecutive items in memory.
// Part of module bigarray.
//
// The file is created new and exclusively under a unique name ("./" and
// the name chosen), never through an existing name or link, and deleted by
// BaDiskFree. When the current directory takes no new file (full or
// read-only) it is made the same way in the temporary directory ($TMPDIR,
// else /tmp). BaDiskNew returns null when the record, the window or the
// file cannot be had in either, leaving nothing behind. A failed seek,
// read, write or resize later sets ioFailed, which stays set; the caller
// checks it before trusting what it read back. Items never set read as 0.
// Set and Get fail the assertion "index < ba->itemCnt" (bigarray, 492 and
// 504) for an index outside 0 .. itemCnt - 1.
#ifndef SPW_STORE_DISKARRAY_H
#define SPW_STORE_DISKARRAY_H

#include "store/bigarray.h"

#include <cstdint>

struct DiskArray {
    char path[128];       // the file's directory, "/" and its unique name
    int16_t fd;           // the open file
    int32_t itemCnt;      // at least 1
    uint16_t itemSize;    // bytes per item
    uint16_t dirty;       // 1 when the window changed since it was loaded
    int32_t windowStart;  // index of the first item in the window
    uint8_t *window;      // itemSize * BA_PAGE_ITEMS bytes
    uint16_t ioFailed;    // 1 once any file operation has failed
};

DiskArray *BaDiskNew(int32_t n, uint16_t itemSize);
// Plans the far-heap blocks BaDiskNew takes (XPlanBlock).
void BaDiskPlan(uint16_t itemSize);
// Sets the number of items (0 taken as 1); keeps every item set so far
// that still lies below the new count. Returns ba.
DiskArray *BaDiskResize(DiskArray *ba, int32_t n);
// Copies itemSize bytes from src into item index; returns src.
const void *BaDiskSet(DiskArray *ba, int32_t index, const void *src);
// Copies item index into dest (room for itemSize bytes); returns dest.
void *BaDiskGet(void *dest, DiskArray *ba, int32_t index);
// Closes and deletes the file and frees the array.
void BaDiskFree(DiskArray *ba);

#endif
