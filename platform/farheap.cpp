/*
 * Hands out real malloc memory, while a range in an emulated 32-bit address space decides whether
 * a block fits. An allocation takes a range there first, then the memory, then a table slot whose
 * index plus one is the handle; freeing gives back all three. The plan calls run the same
 * placement code on copies of the holes and the top. The budget is read from the setting on first
 * use, unless FarHeapReset has set it before.
 */
#include "platform/farheap.h"

#include "platform/ranges.h"
#include "platform/setting.h"

#include "platform/assert.h"

#include <cstdlib>
#include <cstring>
#include <map>
#include <vector>

namespace {

// For a size of 100, malloc gets 116 bytes, prefix included, while charge is 112. The two are
// independent, and only charge counts against the budget.
struct FarBlock {
    uint8_t *mem;     // malloc'd: a 16-byte prefix holding the handle, then the data
    uint32_t start;   // place in the emulated address space
    uint32_t charge;  // bytes taken there
    bool used;
};

const size_t kPrefix = 16;

bool farReady = false;
uint32_t farBudget = 0;                 // bytes
uint32_t farTop = 0;                    // end of the highest block in use
FreeRanges farHoles;  // start -> length, below farTop
// handle - 1; never destroyed, so blocks still held at exit stay reachable
std::vector<FarBlock> &farTable = *new std::vector<FarBlock>;
std::vector<uint32_t> farFreeSlots;
uint32_t farFailCountdown = 0;
uint32_t farInUse = 0;

void FarSetBudget(uint32_t kb)
{
    uint64_t bytes = (uint64_t)kb * 1024;
    farBudget = bytes > 0xFFFFFFF0u ? 0xFFFFFFF0u : (uint32_t)bytes;
}

void FarReady()
{
    if (farReady) return;
    farReady = true;
    uint32_t kb;
    FarSettingKb(&kb);
    FarSetBudget(kb);
}

// A dry run's copy of the holes and the top.
FreeRanges planHoles;
uint32_t planTop = 0;

// Takes charge bytes from the first hole that holds them, else from the
// top; false when it does not fit.
bool PlaceIn(FreeRanges &holes, uint32_t &top, uint32_t charge, uint32_t *start)
{
    for (auto it = holes.begin(); it != holes.end(); ++it) {
        if (it->second >= charge) {
            *start = it->first;
            // Both values are worked out before erase, which invalidates the iterator. A hole of
            // 64 bytes at 0, asked for 48, gives start 0 and leaves 16 bytes at 48.
            uint32_t rest = it->second - charge;
            uint32_t restStart = it->first + charge;
            holes.erase(it);
            if (rest) holes[restStart] = rest;
            return true;
        }
    }
    if (farBudget - top < charge) return false;
    *start = top;
    top += charge;
    return true;
}

// Takes charge bytes of the emulated address space; false when it does not fit.
bool FarPlace(uint32_t charge, uint32_t *start) { return PlaceIn(farHoles, farTop, charge, start); }

void UnplaceIn(FreeRanges &holes, uint32_t &top, uint32_t start, uint32_t len)
{
    auto merged = FreeRangesAdd(holes, start, len);
    // A hole that reaches the top lowers the top instead.
    if (merged->first + merged->second == top) {
        // Keeps holes from touching the top. With 32-byte blocks at 0 and 32 and the top at 64,
        // freeing the first leaves a hole; freeing the second joins it and the top drops to 0.
        top = merged->first;
        holes.erase(merged);
    }
}

void FarUnplace(uint32_t start, uint32_t len) { UnplaceIn(farHoles, farTop, start, len); }

uint32_t FarNew(uint32_t size, bool zero)
{
    FarReady();
    // Counted down before the fit is tested, so a request too large for the budget uses up a count
    // as well.
    if (farFailCountdown && --farFailCountdown == 0) return 0;
    uint64_t charge = FarCharge(size);
    // Must come before the casts below: a size close to 4 GB has a charge that needs more than 32
    // bits.
    if (charge > farBudget) return 0;
    uint32_t start;
    if (!FarPlace((uint32_t)charge, &start)) return 0;
    uint8_t *mem = (uint8_t *)(zero ? calloc(1, kPrefix + size) : malloc(kPrefix + size));
    if (!mem) {
        FarUnplace(start, (uint32_t)charge);
        return 0;
    }
    uint32_t index;
    if (!farFreeSlots.empty()) {
        index = farFreeSlots.back();
        farFreeSlots.pop_back();
    } else {
        index = (uint32_t)farTable.size();
        farTable.push_back(FarBlock{});
    }
    farTable[index] = FarBlock{mem, start, (uint32_t)charge, true};
    uint32_t handle = index + 1;
    memcpy(mem, &handle, sizeof handle);
    farInUse++;
    return handle;
}

// The pointer goes into farTable and holds only until FarNew adds a slot or FarHeapReset clears
// the table.
FarBlock *FarLookup(uint32_t handle)
{
    SPW_ASSERT_TEXT(handle >= 1 && handle <= farTable.size() && farTable[handle - 1].used,
                    "handle in use", "farheap", 120);
    return &farTable[handle - 1];
}

}  // namespace

bool FarSettingKb(uint32_t *kb) { return SettingKb("SPOOLWS_FARHEAP_KB", FAR_SETTING_DEFAULT_KB, FAR_SETTING_MAX_KB, kb); }

uint32_t FarAlloc(uint32_t size) { return FarNew(size, false); }
uint32_t FarAllocZero(uint32_t size) { return FarNew(size, true); }

void FarFree(uint32_t handle)
{
    if (!handle) return;
    FarBlock *b = FarLookup(handle);
    FarUnplace(b->start, b->charge);
    free(b->mem);
    *b = FarBlock{};
    farFreeSlots.push_back(handle - 1);
    farInUse--;
}

void *FarPtr(uint32_t handle)
{
    if (!handle) return nullptr;
    return FarLookup(handle)->mem + kPrefix;
}

void *FarMalloc(uint32_t size) { return FarPtr(FarNew(size, false)); }

void *FarCalloc(uint32_t count, uint32_t size)
{
    // Multiplied in 64 bits: 65536 items of 65536 bytes would come to 0 in 32 bits.
    uint64_t total = (uint64_t)count * size;
    if (total > 0xFFFFFFFFu) return nullptr;
    return FarPtr(FarNew((uint32_t)total, true));
}

void FarRelease(void *p)
{
    if (!p) return;
    uint32_t handle;
    memcpy(&handle, (uint8_t *)p - kPrefix, sizeof handle);
    SPW_ASSERT_TEXT(handle >= 1 && handle <= farTable.size() && farTable[handle - 1].used &&
                        farTable[handle - 1].mem + kPrefix == p,
                    "p is a far block", "farheap", 150);
    FarFree(handle);
}

// Adds the 4-byte header and rounds up to 16: size 12 takes 16 bytes, size 13 takes 32.
uint64_t FarCharge(uint32_t size) { return ((uint64_t)size + 4 + 15) & ~(uint64_t)15; }

void FarPlanBegin()
{
    FarReady();
    planHoles = farHoles;
    planTop = farTop;
}

bool FarPlanTake(uint64_t charge)
{
    uint32_t start;
    return charge <= farBudget && PlaceIn(planHoles, planTop, (uint32_t)charge, &start);
}

bool FarPlanRoom(uint64_t charge)
{
    if (charge > farBudget) return false;
    if (farBudget - planTop >= charge) return true;
    for (const auto &hole : planHoles)
        if (hole.second >= charge) return true;
    return false;
}

void FarPlanFree(uint32_t handle)
{
    if (!handle) return;
    // Start and charge come from the real table, so the block must have been in use when
    // FarPlanBegin made the copy.
    FarBlock *b = FarLookup(handle);
    UnplaceIn(planHoles, planTop, b->start, b->charge);
}

void FarPlanRelease(void *p)
{
    if (!p) return;
    uint32_t handle;
    memcpy(&handle, (uint8_t *)p - kPrefix, sizeof handle);
    FarPlanFree(handle);
}

uint32_t FarCoreLeft()
{
    FarReady();
    return farBudget - farTop;
}

void FarHeapReset(uint32_t kb)
{
    for (FarBlock &b : farTable)
        if (b.used) free(b.mem);
    farTable.clear();
    farFreeSlots.clear();
    farHoles.clear();
    farTop = 0;
    farInUse = 0;
    farFailCountdown = 0;
    // Marks the budget as set, so that the next FarReady does not replace kb with the
    // environment's setting.
    farReady = true;
    FarSetBudget(kb);
}

void FarFailAt(uint32_t k) { farFailCountdown = k; }

uint32_t FarBlocksInUse() { return farInUse; }
