/*
 * Opens and examines files by the program's names, which FsNameToSystem first turns into system
 * paths; a name it rejects counts as a failure. FileOpenRegular is the exception and takes a
 * system path directly.
 */
#include "platform/files.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/fsname.h"

int FileOpenRegular(const char *path, int flags)
{
    // Without O_NONBLOCK, opening a FIFO that has no writer would hang here, before fstat can
    // reject it. The flag is cleared again once the file is known to be regular.
    int fd = open(path, flags | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return -1;
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        errno = EINVAL;
        return -1;
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

FILE *FileOpenRead(const char *name)
{
    std::string path;
    if (!FsNameToSystem(name, &path)) return nullptr;
    int fd = FileOpenRegular(path.c_str(), O_RDONLY);
    if (fd < 0) return nullptr;
    FILE *fp = fdopen(fd, "rb");
    if (fp == nullptr) {
        // close may change errno, and the caller should see why fdopen failed.
        int e = errno;
        close(fd);
        errno = e;
    }
    return fp;
}

FILE *FileOpenAppend(const char *name)
{
    std::string path;
    return FsNameToSystem(name, &path) ? fopen(path.c_str(), "a") : nullptr;
}

bool FileSame(const char *a, const char *b)
{
    std::string pa, pb;
    struct stat sa, sb;
    // Device and inode together identify a file, so two links to it compare equal; both names must
    // exist.
    return FsNameToSystem(a, &pa) && FsNameToSystem(b, &pb) && stat(pa.c_str(), &sa) == 0 &&
           stat(pb.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

bool FileWritable(const char *name)
{
    std::string path;
    if (name[0] == '\0' || !FsNameToSystem(name, &path)) return false;
    struct stat st;
    if (stat(path.c_str(), &st) == 0) return S_ISREG(st.st_mode) && access(path.c_str(), W_OK) == 0;
    if (errno != ENOENT) return false;

    size_t slash = path.rfind('/');
    // The directory that would hold a new file: "new" gives ".", "/new" gives "/", "a/new" gives
    // "a".
    std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    if (slash != std::string::npos && slash + 1 == path.size()) return false; // no file name
    if (stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
    return access(dir.c_str(), W_OK | X_OK) == 0;
}

bool FileCurrentDir(std::string *out)
{
    char dir[PATH_MAX];
    if (getcwd(dir, sizeof dir) == nullptr) return false;
    *out = FsNameFromSystem(dir);
    return true;
}
