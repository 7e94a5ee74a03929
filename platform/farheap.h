// Emulated far heap: the program's conventional memory, with a budget.
//
// Every block the program may fail to get is charged against a budget of
// SPOOLWS_FARHEAP_KB KB (default 600). Blocks are laid out in an emulated
// address space, first fit, each with a 4-byte header and rounded up to
// whole 16-byte paragraphs, as a real-mode heap does. FarCoreLeft reports the
// memory above the highest block in use, as the run-time library did:
// holes below the top are reused but not counted.
//
// Blocks are named by 32-bit handles (never 0), so 4-byte items can hold
// them; FarPtr turns a handle into the block's bytes. FarMalloc/FarCalloc
// and FarRelease are the same heap by pointer.
//
// Tests can set the budget and make the k-th allocation from now fail.
#ifndef SPW_PLATFORM_FARHEAP_H
#define SPW_PLATFORM_FARHEAP_H

#include <cstdint>

// A block of size bytes (contents undefined), or 0 when it does not fit.
uint32_t FarAlloc(uint32_t size);
// A zero-filled block, or 0.
uint32_t FarAllocZero(uint32_t size);
// Releases a block; 0 is ignored. A handle not in use is an assertion.
void FarFree(uint32_t handle);
// The block's bytes; null for 0. A handle not in use is an assertion.
void *FarPtr(uint32_t handle);

// The same by pointer: null when the block does not fit.
void *FarMalloc(uint32_t size);
void *FarCalloc(uint32_t count, uint32_t size);
// Releases a block from FarMalloc/FarCalloc; null is ignored.
void FarRelease(void *p);

// Free bytes above the heap's highest block in use.
uint32_t FarCoreLeft();
// Heap bytes a block of size bytes takes: its header and the rounding.
uint64_t FarCharge(uint32_t size);

// A dry run of the placement, for telling ahead whether a series of blocks
// will fit: FarPlanBegin copies the heap's holes and top as they are now;
// FarPlanTake places a block of charge bytes (FarCharge) in the copy as
// FarAlloc would, false when it would not fit; FarPlanRoom tells whether it
// would fit without placing it (a block taken and freed again at once);
// FarPlanFree and FarPlanRelease free a block in use in the copy (by
// handle, by pointer; 0 and null are ignored). The heap itself is not
// touched; each block is freed at most once in a plan.
void FarPlanBegin();
bool FarPlanTake(uint64_t charge);
bool FarPlanRoom(uint64_t charge);
void FarPlanFree(uint32_t handle);
void FarPlanRelease(void *p);

// SPOOLWS_FARHEAP_KB: *kb gets the budget; false (budget: the default)
// when the variable is set to anything but empty or 0 to FAR_SETTING_MAX_KB.
enum : uint32_t { FAR_SETTING_DEFAULT_KB = 600, FAR_SETTING_MAX_KB = 4000000 };
bool FarSettingKb(uint32_t *kb);

// Tests: empty the heap with a budget of kb KB (every block still held is
// released); make the k-th allocation from now fail (1 = the next one,
// 0 = none); the number of blocks in use.
void FarHeapReset(uint32_t kb);
void FarFailAt(uint32_t k);
uint32_t FarBlocksInUse();

#endif
