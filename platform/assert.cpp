#include "platform/assert.h"

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

static void (*leaveHook)() = nullptr;

void SpwSetLeaveHook(void (*hook)()) { leaveHook = hook; }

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
    SpwExit(3);
}
