// Opening the files the program reads, and telling two names of one file apart.
//
// Names are the program's own, in the screen's character set (fsname.h),
// except where a call says it takes the system's spelling. A name the
// locale cannot spell is refused with errno EILSEQ.
//
// Every reader of outside files opens them through FileOpenRegular or
// FileOpenRead: the open never blocks on a FIFO or a device, and anything
// but a regular file is refused with errno EINVAL.
#ifndef SPW_PLATFORM_FILES_H
#define SPW_PLATFORM_FILES_H

#include <cstdio>
#include <string>

// open(2) of a regular file with the given flags (O_CLOEXEC added); -1 with
// errno set when it cannot be opened or is not a regular file. path is the
// system's spelling.
int FileOpenRegular(const char *path, int flags);

// A regular file opened for binary reading; nullptr with errno set otherwise.
FILE *FileOpenRead(const char *name);

// A text file opened for appending, made when it is missing; nullptr with
// errno set otherwise.
FILE *FileOpenAppend(const char *name);

// 1 when both names exist and lead to the same file (device and inode), so
// another spelling of a path or a link is caught too.
bool FileSame(const char *a, const char *b);

// Could the program write a file of this name? Looks without touching
// anything: an existing file must be a writable regular file (a FIFO or a
// device would block or be renamed over), a new one needs a file name and
// a writable directory.
bool FileWritable(const char *name);

// The current directory as the screen shows it; false when the system
// cannot tell it.
bool FileCurrentDir(std::string *out);

#endif
