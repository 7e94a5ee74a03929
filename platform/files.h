// Opening the files the program reads, and telling two names of one file apart.
//
// Every reader of outside files opens them through FileOpenRegular or
// FileOpenRead: the open never blocks on a FIFO or a device, and anything
// but a regular file is refused with errno EINVAL.
#ifndef SPW_PLATFORM_FILES_H
#define SPW_PLATFORM_FILES_H

#include <cstdio>

// open(2) of a regular file with the given flags (O_CLOEXEC added); -1 with
// errno set when it cannot be opened or is not a regular file.
int FileOpenRegular(const char *path, int flags);

// A regular file opened for binary reading; nullptr with errno set otherwise.
FILE *FileOpenRead(const char *path);

// 1 when both names exist and lead to the same file (device and inode), so
// another spelling of a path or a link is caught too.
bool FileSame(const char *a, const char *b);

#endif
