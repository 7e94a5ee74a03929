#include "platform/printer.h"

#include <cerrno>
#include <csignal>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

static int printerFd = -1;     // destination, -1 when closed or failed
static pid_t printerPid = -1;  // command reading the bytes, -1 for a file
static bool printerOpen = false;
static std::string printerBuf; // bytes not yet handed to the destination

enum { PRINTER_BUFFER = 4096 };

static std::vector<std::string> SplitWords(const char *text)
{
    std::vector<std::string> words;
    std::string w;
    for (const char *p = text;; p++) {
        if (*p == '\0' || *p == ' ' || *p == '\t') {
            if (!w.empty())
                words.push_back(w);
            w.clear();
            if (*p == '\0')
                break;
        } else {
            w += *p;
        }
    }
    return words;
}

static bool OnPath(const char *name)
{
    const char *path = getenv("PATH");
    if (!path || !*path)
        return false;
    for (const char *p = path;;) {
        const char *end = strchr(p, ':');
        size_t len = end ? (size_t)(end - p) : strlen(p);
        std::string file = len ? std::string(p, len) : std::string(1, '.');
        file += '/';
        file += name;
        struct stat st;
        if (stat(file.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(file.c_str(), X_OK) == 0)
            return true;
        if (!end)
            return false;
        p = end + 1;
    }
}

// Runs words[0] with its arguments, its standard input a pipe whose write
// end becomes printerFd; its output and errors go to /dev/null.
static int StartCommand(const std::vector<std::string> &words)
{
    if (words.empty())
        return 0;
    std::vector<char *> argv;
    for (const std::string &w : words)
        argv.push_back(const_cast<char *>(w.c_str()));
    argv.push_back(nullptr);

    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0)
        return 0;
    pid_t pid = fork();
    if (pid < 0) {
        close(fds[0]);
        close(fds[1]);
        return 0;
    }
    if (pid == 0) {
        int null = open("/dev/null", O_RDWR);
        dup2(fds[0], 0);
        if (null >= 0) {
            dup2(null, 1);
            dup2(null, 2);
        } else {
            close(1);
            close(2);
        }
        signal(SIGPIPE, SIG_DFL);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    close(fds[0]);
    printerFd = fds[1];
    printerPid = pid;
    return 1;
}

// True when fd is the terminal the program runs on.
static bool IsOurTerminal(int fd)
{
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISCHR(st.st_mode))
        return false;
    for (int t = 0; t <= 2; t++) {
        struct stat ts;
        if (fstat(t, &ts) == 0 && S_ISCHR(ts.st_mode) && ts.st_rdev == st.st_rdev)
            return true;
    }
    struct stat tty;
    return stat("/dev/tty", &tty) == 0 && tty.st_rdev == st.st_rdev;
}

static int OpenFile(const char *path)
{
    int fd = open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOCTTY, 0666);
    if (fd < 0)
        return 0;
    if (IsOurTerminal(fd)) {
        close(fd);
        return 0;
    }
    printerFd = fd;
    return 1;
}

static void Flush()
{
    if (printerBuf.empty())
        return;
    if (printerFd < 0) {
        printerBuf.clear();
        return;
    }
    struct sigaction ignore, old;
    memset(&ignore, 0, sizeof ignore);
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGPIPE, &ignore, &old);
    size_t done = 0;
    while (done < printerBuf.size()) {
        ssize_t n = write(printerFd, printerBuf.data() + done, printerBuf.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // The destination went away: drop this and every later byte.
            close(printerFd);
            printerFd = -1;
            break;
        }
        done += (size_t)n;
    }
    sigaction(SIGPIPE, &old, nullptr);
    printerBuf.clear();
}

int PrinterOpen()
{
    if (printerOpen)
        PrinterClose();
    printerOpen = true;
    printerBuf.clear();
    printerFd = -1;
    printerPid = -1;

    const char *dest = getenv("SPOOLWS_PRINTER");
    if (dest && *dest) {
        if (dest[0] == '|')
            return StartCommand(SplitWords(dest + 1));
        return OpenFile(dest);
    }
    if (OnPath("lp"))
        return StartCommand({"lp", "-s", "-o", "raw"});
    if (OnPath("lpr"))
        return StartCommand({"lpr", "-l"});
    return OpenFile("spoolws.prn");
}

void PrinterWrite(const void *bytes, size_t n)
{
    if (!printerOpen || printerFd < 0)
        return;
    printerBuf.append((const char *)bytes, n);
    if (printerBuf.size() >= PRINTER_BUFFER)
        Flush();
}

void PrinterPuts(const char *text)
{
    PrinterWrite(text, strlen(text));
}

void PrinterPrintf(const char *fmt, ...)
{
    va_list ap;
    va_start(ap, fmt);
    char small[512];
    va_list again;
    va_copy(again, ap);
    int n = vsnprintf(small, sizeof small, fmt, ap);
    va_end(ap);
    if (n >= 0 && (size_t)n < sizeof small) {
        PrinterWrite(small, (size_t)n);
    } else if (n >= 0) {
        std::string big((size_t)n + 1, '\0');
        vsnprintf(&big[0], big.size(), fmt, again);
        PrinterWrite(big.data(), (size_t)n);
    }
    va_end(again);
}

void PrinterClose()
{
    if (!printerOpen)
        return;
    Flush();
    if (printerFd >= 0)
        close(printerFd);
    printerFd = -1;
    if (printerPid > 0) {
        int status;
        while (waitpid(printerPid, &status, 0) < 0 && errno == EINTR) {
        }
    }
    printerPid = -1;
    printerOpen = false;
}
