// Start-up state and the fatal out-of-memory exit.
#ifndef SPW_SHELL_STARTUP_H
#define SPW_SHELL_STARTUP_H

#include <cstdint>

// Path of the program's own executable, read by the help viewer.
extern const char *helpFile;
// Free record memory at start-up (XMemLeft), for the music file's memory figure.
extern uint32_t xMemAtStart;

// Writes "\nOut of memory in file %s line %d!" to the standard output,
// releases the record store and ends the program with exit code 1.
// file names the calling module without extension, line its call site.
[[noreturn]] void OutOfMemory(const char *file, int line);

// The program's start-up, run and shut-down; returns the exit code.
int SpoolwiseMain(int argc, char **argv);
// 1 when the command line asks for the monochrome set.
int MonoArgument(int argc, char **argv);

#endif
