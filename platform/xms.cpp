/*
 * Emulates an extended-memory driver on ordinary host memory. Space is accounted in KB in a map of
 * free ranges, while the bytes of each block sit in a vector of their own, so a block's start KB
 * serves the accounting only. A caller gets DrvEntry from XmsEntryPoint; it dispatches on the high
 * byte of ax and answers in the same register struct. The state is shared by the whole program and
 * is set by XmsDrvSetup, which DrvReady runs with the environment's size unless a setup came
 * first.
 */
#include "platform/xms.h"

#include "platform/ranges.h"
#include "platform/setting.h"

#include <cstdlib>
#include <cstring>
#include <map>
#include <vector>

namespace {

struct XmsDrvBlock {
    bool used;
    uint32_t startKb, kb;
    std::vector<uint8_t> mem;
};

const uint16_t kDefaultHandles = 128;

bool drvReady = false;
bool drvInstalled = false;
FreeRanges drvFree;  // start KB -> length KB
// Freed slots stay in place with used false, so the other handles keep their index.
std::vector<XmsDrvBlock> drvBlocks;    // handle - 1
uint16_t drvHandleLimit = kDefaultHandles;
uint16_t drvHeld = 0;
uint32_t drvMoves = 0;

void DrvReady()
{
    if (drvReady) return;
    uint32_t kb;
    // The result can be ignored: a rejected setting still leaves the default in kb.
    XmsSettingKb(&kb);
    XmsDrvSetup(kb);
}

void DrvFreeRange(uint32_t start, uint32_t len)
{
    if (len) FreeRangesAdd(drvFree, start, len);
}

XmsDrvBlock *DrvBlock(uint16_t handle)
{
    if (handle == 0 || handle > drvBlocks.size() || !drvBlocks[handle - 1].used) return nullptr;
    return &drvBlocks[handle - 1];
}

void Fail(XmsRegs *r, uint8_t code)
{
    r->ax = 0;
    r->bx = (uint16_t)((r->bx & 0xFF00) | code);
}

void Ok(XmsRegs *r)
{
    r->ax = 1;
    r->bx &= 0xFF00;
}

void QueryFree(XmsRegs *r)
{
    uint32_t largest = 0, total = 0;
    for (auto &f : drvFree) {
        if (f.second > largest) largest = f.second;
        total += f.second;
    }
    // Sizes beyond 16 bits are capped, so 100000 KB free reads as 65535.
    r->ax = (uint16_t)(largest > 0xFFFF ? 0xFFFF : largest);
    r->dx = (uint16_t)(total > 0xFFFF ? 0xFFFF : total);
    r->bx = (uint16_t)((r->bx & 0xFF00) | (total ? 0 : XMS_ERR_NO_MEMORY));
}

void AllocBlock(XmsRegs *r)
{
    uint32_t kb = r->dx;
    if (drvHeld >= drvHandleLimit) return Fail(r, XMS_ERR_NO_HANDLES);
    // First fit from the lowest start: taking 30 KB from a free range 0 -> 100 leaves 30 -> 70.
    auto it = drvFree.begin();
    while (it != drvFree.end() && it->second < kb) ++it;
    if (it == drvFree.end()) return Fail(r, XMS_ERR_NO_MEMORY);
    uint32_t start = it->first, rest = it->second - kb;
    drvFree.erase(it);
    if (rest) drvFree[start + kb] = rest;

    size_t slot = 0;
    while (slot < drvBlocks.size() && drvBlocks[slot].used) slot++;
    if (slot == drvBlocks.size()) drvBlocks.emplace_back();
    XmsDrvBlock &b = drvBlocks[slot];
    b.used = true;
    b.startKb = start;
    b.kb = kb;
    b.mem.assign((size_t)kb * 1024, 0);
    drvHeld++;
    Ok(r);
    r->dx = (uint16_t)(slot + 1);
}

void FreeBlock(XmsRegs *r)
{
    XmsDrvBlock *b = DrvBlock(r->dx);
    if (!b) return Fail(r, XMS_ERR_BAD_HANDLE);
    DrvFreeRange(b->startKb, b->kb);
    b->used = false;
    // Swapping with an empty vector gives the memory back, which clear() need not do.
    std::vector<uint8_t>().swap(b->mem);
    drvHeld--;
    Ok(r);
}

// Resolves one side of a move to its bytes; 0 when it is valid.
uint8_t MoveSide(uint16_t handle, uintptr_t offset, uint32_t length, uint8_t badHandle,
                 uint8_t badOffset, uint8_t **where)
{
    if (handle == 0) {
        if (offset == 0) return badOffset;
        *where = (uint8_t *)offset;
        return 0;
    }
    XmsDrvBlock *b = DrvBlock(handle);
    if (!b) return badHandle;
    uint64_t size = b->mem.size();
    if (offset > size) return badOffset;
    // The offset is already known to be at most size, so the 64-bit sum cannot wrap. In a 1 KB
    // block, offset 1022 takes 2 bytes but not 4.
    if (offset + (uint64_t)length > size) return XMS_ERR_BAD_LENGTH;
    *where = b->mem.data() + offset;
    return 0;
}

void Move(XmsRegs *r)
{
    const XmsMoveParams *m = r->si;
    if (!m) return Fail(r, XMS_ERR_BAD_SRC_OFFSET);
    if (m->length & 1) return Fail(r, XMS_ERR_BAD_LENGTH);
    uint8_t *src = nullptr, *dest = nullptr;
    uint8_t err = MoveSide(m->srcHandle, m->srcOffset, m->length, XMS_ERR_BAD_SRC_HANDLE,
                           XMS_ERR_BAD_SRC_OFFSET, &src);
    if (!err)
        err = MoveSide(m->destHandle, m->destOffset, m->length, XMS_ERR_BAD_DEST_HANDLE,
                       XMS_ERR_BAD_DEST_OFFSET, &dest);
    if (err) return Fail(r, err);
    // Both sides may lie in the same block and overlap.
    if (m->length) memmove(dest, src, m->length);
    drvMoves++;
    Ok(r);
}

void DrvEntry(XmsRegs *r)
{
    switch (r->ax >> 8) {
    case 0x08: return QueryFree(r);
    case 0x09: return AllocBlock(r);
    case 0x0A: return FreeBlock(r);
    case 0x0B: return Move(r);
    default: return Fail(r, XMS_ERR_NOT_IMPLEMENTED);
    }
}

}  // namespace

bool XmsSettingKb(uint32_t *kb) { return SettingKb("SPOOLWS_XMS_KB", XMS_SETTING_DEFAULT_KB, XMS_SETTING_MAX_KB, kb); }

uint8_t XmsMultiplex(uint16_t ax)
{
    DrvReady();
    if (ax == 0x4300) return drvInstalled ? 0x80 : 0x00;
    return 0;
}

XmsEntry XmsEntryPoint()
{
    DrvReady();
    return drvInstalled ? DrvEntry : nullptr;
}

void XmsDrvSetup(uint32_t sizeKb)
{
    drvReady = true;
    drvInstalled = sizeKb != 0;
    drvFree.clear();
    drvBlocks.clear();
    drvHeld = 0;
    drvMoves = 0;
    drvHandleLimit = kDefaultHandles;
    if (sizeKb) drvFree[0] = sizeKb;
}

void XmsDrvSetHandleLimit(uint16_t n)
{
    // Setup must come first, since a later first use would put the limit back to 128.
    DrvReady();
    drvHandleLimit = n;
}

// With pieces of 30, a free range 0 -> 100 becomes 0 -> 30, 31 -> 30, 62 -> 30 and 93 -> 7. The
// gaps keep the pieces from merging when blocks are freed, and the 3 KB in them are out of use
// until the next setup.
void XmsDrvFragment(uint16_t pieceKb)
{
    DrvReady();
    if (!pieceKb) return;
    std::map<uint32_t, uint32_t> whole = drvFree;
    drvFree.clear();
    for (auto &f : whole) {
        // Pieces of pieceKb with 1 KB kept back between them.
        uint32_t at = f.first, left = f.second;
        while (left) {
            uint32_t len = left < pieceKb ? left : pieceKb;
            drvFree[at] = len;
            at += len;
            left -= len;
            if (left) {
                at++;
                left--;
            }
        }
    }
}

uint32_t XmsDrvMoveCount() { return drvMoves; }

uint16_t XmsDrvBlocksHeld() { return drvHeld; }
