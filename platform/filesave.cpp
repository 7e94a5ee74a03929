#include "platform/filesave.h"
#include "platform/fsname.h"

#include "platform/files.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <stdio_ext.h>
#include <sys/stat.h>
#include <unistd.h>

int (*fileFault)(FileStep step) = nullptr;
FileError fileError;

void FileErrorClear() { fileError = FileError{}; }

std::string FileErrorText()
{
    if (!fileError.failed) return "";
    static const char *const what[FILE_STEP_CNT] = {
        "Cannot create ", "Cannot write ", "Cannot write ", "Cannot seek in ",
        "Cannot sync ",   "Cannot close ", "Cannot rename ", "Cannot sync the directory of ",
        "Cannot follow the link ", "Cannot replace ",
    };
    // A device or a FIFO has no errno of its own.
    const char *why = fileError.step == FILE_STEP_REPLACE && fileError.err != EISDIR ? "Not a regular file"
                                                                                      : strerror(fileError.err);
    return what[fileError.step] + FsNameFromSystem(fileError.name.c_str()) + ": " + why;
}

namespace {

std::string BaseName(const std::string &path)
{
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Keeps the first failure; errno is left as it was.
void Note(FileStep step, const std::string &name)
{
    int e = errno;
    if (!fileError.failed) fileError = FileError{true, step, e, name};
    errno = e;
}

// True when the seam makes this step fail (errno and fileError set).
bool Fault(FileStep step, const std::string &name)
{
    int e = fileFault ? fileFault(step) : 0;
    if (e == 0) return false;
    errno = e;
    Note(step, name);
    return true;
}

struct Stream {
    FILE *fp;
    int fd;
    std::string name;
    bool flushing; // inside FileSync's flush
    bool failed;   // no byte is written after a failure
};

std::map<FILE *, Stream *> streams;

ssize_t StreamWrite(void *cookie, const char *buf, size_t n)
{
    Stream *s = static_cast<Stream *>(cookie);
    FileStep step = s->flushing ? FILE_STEP_FLUSH : FILE_STEP_WRITE;
    if (s->failed) {
        errno = EIO;
        return 0;
    }
    if (Fault(step, s->name)) {
        s->failed = true;
        return 0;
    }
    size_t done = 0;
    while (done < n) {
        ssize_t w = write(s->fd, buf + done, n - done);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) {
            if (w == 0) errno = EIO;
            Note(step, s->name);
            s->failed = true;
            break;
        }
        done += (size_t)w;
    }
    return (ssize_t)done;
}

ssize_t StreamRead(void *cookie, char *buf, size_t n)
{
    Stream *s = static_cast<Stream *>(cookie);
    ssize_t r;
    do r = read(s->fd, buf, n);
    while (r < 0 && errno == EINTR);
    return r;
}

int StreamSeek(void *cookie, off64_t *offset, int whence)
{
    Stream *s = static_cast<Stream *>(cookie);
    if (s->failed) {
        errno = EIO;
        return -1;
    }
    if (Fault(FILE_STEP_SEEK, s->name)) {
        s->failed = true;
        return -1;
    }
    off_t at = lseek(s->fd, (off_t)*offset, whence);
    if (at < 0) {
        Note(FILE_STEP_SEEK, s->name);
        s->failed = true;
        return -1;
    }
    *offset = at;
    return 0;
}

int StreamClose(void *cookie)
{
    Stream *s = static_cast<Stream *>(cookie);
    streams.erase(s->fp);
    bool bad = Fault(FILE_STEP_CLOSE, s->name);
    if (close(s->fd) != 0 && !bad) {
        Note(FILE_STEP_CLOSE, s->name);
        bad = true;
    }
    delete s;
    return bad ? -1 : 0;
}

// 0: renamed and synced; 1: not renamed; 2: renamed, the directory not synced.
int RenameAndSync(const char *from, const char *to)
{
    std::string name = BaseName(from) + " to " + BaseName(to);
    if (Fault(FILE_STEP_RENAME, name)) return 1;
    if (rename(from, to) != 0) {
        Note(FILE_STEP_RENAME, name);
        return 1;
    }
    std::string dir = FileBeside(to, ".");
    if (Fault(FILE_STEP_DIR_SYNC, BaseName(to))) return 2;
    // A directory that cannot be opened for reading, or a file system that
    // cannot sync one, is left to the system.
    int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return 0;
    int rc = fsync(fd);
    if (rc != 0 && (errno == EINVAL || errno == ENOTSUP)) rc = 0;
    if (rc != 0) Note(FILE_STEP_DIR_SYNC, BaseName(to));
    close(fd);
    return rc == 0 ? 0 : 2;
}

} // namespace

void FileHoldSignals(sigset_t *old)
{
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGHUP);
    sigaddset(&set, SIGINT);
    sigprocmask(SIG_BLOCK, &set, old);
}

void FileReleaseSignals(const sigset_t *old)
{
    sigprocmask(SIG_SETMASK, old, nullptr);
}

// The end of the chain of symbolic links path starts; false (errno set)
// when a link cannot be read or the chain is too long.
static bool FollowLinks(const std::string &path, std::string *out)
{
    std::string at = path;
    for (int depth = 0; depth < 40; depth++) {
        struct stat st;
        if (lstat(at.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
            *out = at;
            return true;
        }
        char link[PATH_MAX];
        ssize_t n = readlink(at.c_str(), link, sizeof link - 1);
        if (n < 0) return false;
        link[n] = 0;
        at = link[0] == '/' ? std::string(link) : FileBeside(at, link);
    }
    errno = ELOOP;
    return false;
}

bool FileLinkTarget(const char *name, std::string *out)
{
    std::string path;
    if (!FsNameToSystem(name, &path)) return false;
    if (FollowLinks(path, out)) return true;
    Note(FILE_STEP_LINK, BaseName(path));
    return false;
}

// True when writing to name would reach target (which has no links of its
// own and need not exist): the same file by device and inode (a hard link,
// another spelling, a link to it), or links ending at target's name.
static bool LeadsTo(const std::string &name, const std::string &target)
{
    std::string end;
    if (!FollowLinks(name, &end)) return false;  // a broken chain reaches nothing
    if (end == target || FileSame(end.c_str(), target.c_str())) return true;
    return BaseName(end) == BaseName(target) &&
           FileSame(FileBeside(end, ".").c_str(), FileBeside(target, ".").c_str());
}

std::string FileBeside(const std::string &path, const char *name)
{
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string(name) : path.substr(0, slash + 1) + name;
}

static FILE *Open(int fd, const char *name, bool update)
{
    Stream *s = new Stream{nullptr, fd, name, false, false};
    cookie_io_functions_t io = {update ? StreamRead : nullptr, StreamWrite, StreamSeek, StreamClose};
    FILE *fp = fopencookie(s, update ? "r+b" : "wb", io);
    if (fp == nullptr) {
        close(fd);
        delete s;
        return nullptr;
    }
    s->fp = fp;
    streams[fp] = s;
    return fp;
}

FILE *FileWriteStream(int fd, const char *name) { return Open(fd, name, false); }
FILE *FileUpdateStream(int fd, const char *name) { return Open(fd, name, true); }

int FileSync(FILE *fp)
{
    auto it = streams.find(fp);
    if (it == streams.end()) return fflush(fp) == 0 && fsync(fileno(fp)) == 0 ? 0 : -1;
    Stream *s = it->second;
    s->flushing = true;
    int rc = fflush(fp);
    s->flushing = false;
    if (rc != 0 || ferror(fp) || s->failed) return -1;
    if (Fault(FILE_STEP_SYNC, s->name) || fsync(s->fd) != 0) {
        Note(FILE_STEP_SYNC, s->name);
        s->failed = true;
        return -1;
    }
    return 0;
}

int FileRename(const char *from, const char *to) { return RenameAndSync(from, to) == 0 ? 0 : -1; }

// A stream closed without writing what is still buffered.
static void Discard(FILE *fp)
{
    __fpurge(fp);
    fclose(fp);
}

// Notes FILE_STEP_REPLACE when target exists and is not a regular file.
static bool Replaceable(const char *target)
{
    struct stat st;
    if (stat(target, &st) != 0 || S_ISREG(st.st_mode)) return true;
    errno = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
    Note(FILE_STEP_REPLACE, BaseName(target));
    return false;
}

FILE *FileSaveBegin(FileSave *s, const char *target, const char *temp)
{
    FileErrorClear();
    FileHoldSignals(&s->oldMask);
    s->target = target;
    s->temp = temp;
    s->fp = nullptr;
    if (!Replaceable(target)) {
        FileReleaseSignals(&s->oldMask);
        return nullptr;
    }
    // The temporary file must never be the file it replaces.
    bool clash = LeadsTo(s->temp, s->target);
    for (int k = 0; clash && k < 8; k++) {
        s->temp += '~';
        clash = LeadsTo(s->temp, s->target);
    }
    temp = s->temp.c_str();
    std::string name = BaseName(temp);
    int fd = -1;
    if (clash) {
        errno = EEXIST;
        Note(FILE_STEP_CREATE, name);
    } else if (!Fault(FILE_STEP_CREATE, name)) {
        fd = open(temp, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0 && errno == EEXIST) {
            // Left behind by an interrupted save; unlink never follows a link.
            struct stat st;
            if (lstat(temp, &st) == 0 && !S_ISDIR(st.st_mode) && unlink(temp) == 0)
                fd = open(temp, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        }
        if (fd < 0) Note(FILE_STEP_CREATE, name);
    }
    // The new file keeps the permissions of the one it replaces.
    struct stat old;
    if (fd >= 0 && stat(target, &old) == 0) fchmod(fd, old.st_mode & 0777);
    if (fd >= 0) {
        s->fp = FileWriteStream(fd, name.c_str());
        if (s->fp == nullptr) {
            Note(FILE_STEP_CREATE, name);
            unlink(temp);
        }
    }
    if (s->fp == nullptr) FileReleaseSignals(&s->oldMask);
    return s->fp;
}

int FileSaveCommit(FileSave *s)
{
    int rc = FileSync(s->fp);
    if (rc != 0) Discard(s->fp);
    else if (fclose(s->fp) != 0) rc = -1;
    s->fp = nullptr;
    int renamed = rc == 0 ? RenameAndSync(s->temp.c_str(), s->target.c_str()) : 1;
    if (renamed == 1) unlink(s->temp.c_str());
    FileReleaseSignals(&s->oldMask);
    return renamed == 0 ? 0 : -1;
}

void FileSaveAbort(FileSave *s)
{
    if (s->fp) Discard(s->fp);
    s->fp = nullptr;
    unlink(s->temp.c_str());
    FileReleaseSignals(&s->oldMask);
}
