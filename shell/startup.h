// The program's start-up and shut-down.
#ifndef SPW_SHELL_STARTUP_H
#define SPW_SHELL_STARTUP_H

// The program's start-up, run and shut-down; returns the exit code.
int SpoolwiseMain(int argc, char **argv);
// 1 when the command line asks for the monochrome set.
int MonoArgument(int argc, char **argv);

#endif
