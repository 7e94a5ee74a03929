// Checked file steps of a save (internal to db/). Every write and seek of a
// music-file save, and the step that puts the file in place, pass their
// results through DbIoOk, which also lets tests make the n-th step fail.
#ifndef SPW_DB_DBIO_H
#define SPW_DB_DBIO_H

#include <cstddef>
#include <cstdint>
#include <cstdio>

// Test hook: when > 0, the step with this number (counted from 1 since the
// hook was set) fails. 0: no injected failures.
extern int32_t dbIoFaultAt;
// Steps counted since dbIoFaultAt was last set to a non-zero value.
extern int32_t dbIoStepCnt;

// ok, unless this step is the one to fail.
bool DbIoOk(bool ok);
// fwrite of n bytes, checked.
bool DbWrite(const void *p, size_t n, FILE *fp);

#endif
