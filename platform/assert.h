// Assertions that stay in the product, the out-of-memory exit, and the way
// every fatal exit gives the terminal back.
//
// A failed assertion writes "Assertion failed: %s, file %s, line %d\n" and
// "Abnormal program termination\n" to the error stream and ends the program
// with exit code 3. Module names and lines are explicit constants of the
// calling module, not the C++ file and line.
#ifndef SPW_PLATFORM_ASSERT_H
#define SPW_PLATFORM_ASSERT_H

[[noreturn]] void SpwAssertFail(const char *expr, const char *module, int line);

#define SPW_ASSERT(cond, module, line) \
    ((cond) ? (void)0 : SpwAssertFail(#cond, module, line))
#define SPW_ASSERT_TEXT(cond, text, module, line) \
    ((cond) ? (void)0 : SpwAssertFail(text, module, line))

// Puts the terminal back into its normal modes (idempotent; nothing happens
// while the screen is not up). Called before any fatal message is written.
void SpwLeaveScreen();

// The console layer registers its restore routine here.
void SpwSetLeaveHook(void (*hook)());

// Ends the program: flushes the standard streams, leaves the screen, exits.
[[noreturn]] void SpwExit(int code);

// Writes "\nOut of memory in file %s line %d!" to the standard output,
// releases the record store and ends the program with exit code 1.
// file names the calling module without extension, line its call site.
[[noreturn]] void OutOfMemory(const char *file, int line);

// The record store registers its release routine here (run by OutOfMemory).
void SpwSetReleaseHook(void (*hook)());

#endif
