/*
 * Each fatal exit runs the leave hook first, so that its message reaches a restored terminal, then
 * flushes the streams and ends through _exit, which skips atexit handlers and static destructors.
 */
#include "platform/assert.h"

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

static void (*leaveHook)() = nullptr;
static void (*releaseHook)() = nullptr;

void SpwSetLeaveHook(void (*hook)()) { leaveHook = hook; }

void SpwSetReleaseHook(void (*hook)()) { releaseHook = hook; }

void SpwLeaveScreen()
{
    if (leaveHook) leaveHook();
}

void SpwExit(int code)
{
    SpwLeaveScreen();
    fflush(stdout);
    fflush(stderr);
    _exit(code);
}

void SpwAssertFail(const char *expr, const char *module, int line)
{
    SpwLeaveScreen();
    fflush(stdout);
    fprintf(stderr, "Assertion failed: %s, file %s, line %d\n", expr, module, line);
    fprintf(stderr, "Abnormal program termination\n");
    // SpwExit runs the leave hook again, so the hook must tolerate repeats.
    SpwExit(3);
}

void OutOfMemory(const char *file, int line)
{
    SpwLeaveScreen();
    printf("\nOut of memory in file %s line %d!", file, line);
    if (releaseHook) releaseHook();
    SpwExit(1);
}
