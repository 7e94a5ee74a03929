// Writing files that must never be left half written.
//
// FileSaveBegin / FileSaveCommit put a complete new file in place of an old
// one: the bytes go to a temporary file in the directory of the file being
// replaced (after any symbolic links to it, so a link stays a link), which
// is flushed, synced, closed and renamed over it, and the directory is then
// synced. The new file gets the old one's permissions. Any failure removes the temporary file and leaves the old file as
// it was. SIGTERM, SIGHUP and SIGINT are held from FileSaveBegin until the
// save has ended, so a save that has begun is finished (or cleanly undone)
// before such a signal acts.
//
// FileWriteStream, FileSync and FileRename are the same steps for callers
// that manage their own files. Every step goes through fileFault, and the
// first failed step is kept in fileError until FileErrorClear.
#ifndef SPW_PLATFORM_FILESAVE_H
#define SPW_PLATFORM_FILESAVE_H

#include <csignal>
#include <cstdio>
#include <string>

enum FileStep {
    FILE_STEP_CREATE,
    FILE_STEP_WRITE,    // a write while bytes are being added
    FILE_STEP_FLUSH,    // a write of what is left in the buffer
    FILE_STEP_SEEK,
    FILE_STEP_SYNC,
    FILE_STEP_CLOSE,
    FILE_STEP_RENAME,
    FILE_STEP_DIR_SYNC,
    FILE_STEP_LINK,     // following a symbolic link to the file replaced
    FILE_STEP_REPLACE,  // the file replaced is not a regular file
    FILE_STEP_CNT,
};

// Test seam: asked before each step; a non-zero answer makes that step fail
// with that errno without doing it. Null: no faults.
extern int (*fileFault)(FileStep step);

// The first failure since FileErrorClear: its step, errno and file name
// (the system's spelling).
struct FileError {
    bool failed;
    FileStep step;
    int err;
    std::string name;
};
extern FileError fileError;
void FileErrorClear();
// fileError as one line for a message box ("Cannot write spw.sw9: No space
// left on device", "Cannot replace MY.MUS: Is a directory"); empty when
// nothing failed.
std::string FileErrorText();

// The file that writing to the file name (the screen's character set,
// fsname.h) replaces, in the system's spelling, as the calls below take
// it: the name itself, or the end of the chain of symbolic links it starts
// (which need not exist yet). False when the locale cannot spell the name
// (errno EILSEQ), or a link cannot be read or the chain is too long (noted
// in fileError).
bool FileLinkTarget(const char *name, std::string *out);
// name in the directory part of path (up to its last "/").
std::string FileBeside(const std::string &path, const char *name);

// A buffered binary stream writing to fd (which it owns); name is used in
// fileError. Null when it cannot be made (fd is closed then).
FILE *FileWriteStream(int fd, const char *name);
// The same for reading and writing (fd opened for both).
FILE *FileUpdateStream(int fd, const char *name);
// Flushes fp (a FileWriteStream) and syncs its file; 0 on success.
int FileSync(FILE *fp);
// Renames from over to, then syncs the directory of to; 0 on success.
int FileRename(const char *from, const char *to);

// Holds SIGTERM, SIGHUP and SIGINT (the mask before in *old) for work that
// must not end half done; FileReleaseSignals lets a held one act.
void FileHoldSignals(sigset_t *old);
void FileReleaseSignals(const sigset_t *old);

struct FileSave {
    std::string target; // the file replaced (links followed)
    std::string temp;
    FILE *fp;
    sigset_t oldMask;
};

// Begins replacing target (links already followed: FileLinkTarget) by a
// new file written through the stream returned. Only a regular file (or
// none) is replaced. temp names the temporary file, in target's directory;
// when that name is target itself (another spelling of it, a hard link, or
// symbolic links leading to it), "~" is added until it is not, and s->temp
// holds the name used. It is created new (a stale file of that name is
// removed first, never followed). Null on failure (nothing is left behind
// then).
FILE *FileSaveBegin(FileSave *s, const char *target, const char *temp);
// Puts the new file in place; 0 on success, else -1 with the temporary
// file removed. When only the final directory sync fails, the new file is
// already in place and -1 is still answered.
int FileSaveCommit(FileSave *s);
// Drops the new file; the old one stays.
void FileSaveAbort(FileSave *s);

#endif
