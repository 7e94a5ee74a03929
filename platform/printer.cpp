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
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

PrinterError printerError;

static int printerFd = -1;     // destination, -1 when closed or failed
static pid_t printerPid = -1;  // command reading the bytes, -1 for a file
static int printerErrFd = -1;  // the command's standard error, -1 at its end
static bool printerOpen = false;
static std::string printerBuf; // bytes not yet handed to the destination
static std::string printerErrText; // the start of the command's standard error

enum {
    PRINTER_BUFFER = 4096,
    ERROR_TEXT_KEPT = 512, // bytes of standard error kept for the first line
    WAIT_POLL_MS = 100,
};

// Keeps the first failure of the stream.
static void Fail(const std::string &reason)
{
    if (printerError.failed)
        return;
    printerError.failed = true;
    printerError.reason = reason;
}

static void FailErrno(const char *what, int err)
{
    Fail(std::string(what) + strerror(err));
}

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
// end becomes printerFd and its standard error a pipe read into
// printerErrText; its standard output goes to /dev/null. A command that
// cannot be run is told by its errno on a pipe that a successful exec closes.
static int StartCommand(const std::vector<std::string> &words)
{
    if (words.empty()) {
        Fail("No command given");
        return 0;
    }
    std::vector<char *> argv;
    for (const std::string &w : words)
        argv.push_back(const_cast<char *>(w.c_str()));
    argv.push_back(nullptr);

    int in[2], err[2], st[2];
    if (pipe2(in, O_CLOEXEC) != 0) {
        FailErrno("Cannot run: ", errno);
        return 0;
    }
    if (pipe2(err, O_CLOEXEC) != 0) {
        FailErrno("Cannot run: ", errno);
        close(in[0]);
        close(in[1]);
        return 0;
    }
    if (pipe2(st, O_CLOEXEC) != 0) {
        FailErrno("Cannot run: ", errno);
        for (int fd : {in[0], in[1], err[0], err[1]})
            close(fd);
        return 0;
    }
    pid_t pid = fork();
    if (pid == 0) {
        int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
        dup2(in[0], 0);
        if (null >= 0)
            dup2(null, 1);
        else
            close(1);
        dup2(err[1], 2);
        signal(SIGPIPE, SIG_DFL);
        execvp(argv[0], argv.data());
        int e = errno;
        ssize_t ignored = write(st[1], &e, sizeof e);
        (void)ignored;
        _exit(127);
    }
    int forkErr = errno;
    for (int fd : {in[0], err[1], st[1]})
        close(fd);
    if (pid < 0) {
        FailErrno("Cannot run: ", forkErr);
        for (int fd : {in[1], err[0], st[0]})
            close(fd);
        return 0;
    }
    int execErr = 0;
    ssize_t n;
    while ((n = read(st[0], &execErr, sizeof execErr)) < 0 && errno == EINTR) {
    }
    close(st[0]);
    if (n == (ssize_t)sizeof execErr) {
        close(in[1]);
        close(err[0]);
        while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
        }
        FailErrno("Cannot run: ", execErr);
        return 0;
    }
    // Neither end may block the other: a command that fills its standard
    // error before it reads is drained while bytes are written to it.
    fcntl(in[1], F_SETFL, O_NONBLOCK);
    fcntl(err[0], F_SETFL, O_NONBLOCK);
    printerFd = in[1];
    printerErrFd = err[0];
    printerPid = pid;
    return 1;
}

// Reads what the command has written on its standard error so far, keeping
// the start of it; closes the pipe at its end.
static void ReadErrors()
{
    char buf[4096];
    while (printerErrFd >= 0) {
        ssize_t n = read(printerErrFd, buf, sizeof buf);
        if (n > 0) {
            size_t room = ERROR_TEXT_KEPT - printerErrText.size();
            printerErrText.append(buf, (size_t)n < room ? (size_t)n : room);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno == EAGAIN)
            return;
        close(printerErrFd);
        printerErrFd = -1;
    }
}

// The first line of the command's standard error that is not blank, its
// control bytes as blanks; empty when there is none.
static std::string FirstErrorLine()
{
    size_t start = 0;
    while (start < printerErrText.size()) {
        size_t end = printerErrText.find('\n', start);
        if (end == std::string::npos)
            end = printerErrText.size();
        std::string line = printerErrText.substr(start, end - start);
        for (char &c : line)
            if ((unsigned char)c < 32 || c == 127)
                c = ' ';
        size_t first = line.find_first_not_of(' ');
        if (first != std::string::npos)
            return line.substr(first, line.find_last_not_of(' ') - first + 1);
        start = end + 1;
    }
    return "";
}

// Waits for the command to end, reading its standard error meanwhile; a
// process it left behind holding that pipe does not hold up the wait.
static int WaitCommand()
{
    int status = 0;
    for (;;) {
        pid_t r = waitpid(printerPid, &status, printerErrFd >= 0 ? WNOHANG : 0);
        if (r == printerPid)
            break;
        if (r < 0 && errno != EINTR) {
            status = 0;
            break;
        }
        if (r == 0) {
            struct pollfd p = {printerErrFd, POLLIN, 0};
            poll(&p, 1, WAIT_POLL_MS);
            ReadErrors();
        }
    }
    ReadErrors();
    if (printerErrFd >= 0)
        close(printerErrFd);
    printerErrFd = -1;
    return status;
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

// Opened without waiting, so a FIFO nobody reads is refused instead of
// blocking; writes then block as usual.
static int OpenFile(const char *path)
{
    int fd = open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0666);
    if (fd < 0) {
        int err = errno;
        struct stat st;
        if (err == ENXIO && stat(path, &st) == 0 && S_ISFIFO(st.st_mode))
            Fail("Cannot open: No reader");
        else
            FailErrno("Cannot open: ", err);
        return 0;
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    if (IsOurTerminal(fd)) {
        close(fd);
        Fail("It is the terminal the program runs on");
        return 0;
    }
    printerFd = fd;
    return 1;
}

// Hands n bytes to the destination; false with errno set when it fails.
// While a command's pipe is full its standard error is read.
static bool WriteOut(const char *p, size_t n)
{
    while (n > 0) {
        ssize_t w = write(printerFd, p, n);
        if (w > 0) {
            p += w;
            n -= (size_t)w;
        } else if (w < 0 && errno == EINTR) {
            continue;
        } else if (w < 0 && errno == EAGAIN) {
            struct pollfd fds[2] = {{printerFd, POLLOUT, 0}, {printerErrFd, POLLIN, 0}};
            if (poll(fds, printerErrFd >= 0 ? 2 : 1, -1) > 0 && fds[1].revents != 0)
                ReadErrors();
        } else {
            if (w == 0)
                errno = EIO;
            return false;
        }
    }
    return true;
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
    if (!WriteOut(printerBuf.data(), printerBuf.size())) {
        // The destination went away: drop this and every later byte.
        FailErrno("Cannot write: ", errno);
        close(printerFd);
        printerFd = -1;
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
    printerErrText.clear();
    printerFd = -1;
    printerPid = -1;
    printerErrFd = -1;
    printerError = PrinterError{false, "", ""};

    const char *dest = getenv("SPOOLWS_PRINTER");
    if (dest && *dest) {
        printerError.dest = dest;
        if (dest[0] == '|')
            return StartCommand(SplitWords(dest + 1));
        return OpenFile(dest);
    }
    for (const char *cmd : {"lp -s -o raw", "lpr -l"}) {
        std::vector<std::string> words = SplitWords(cmd);
        if (!OnPath(words[0].c_str()))
            continue;
        printerError.dest = std::string("|") + cmd;
        return StartCommand(words);
    }
    printerError.dest = "spoolws.prn";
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

int PrinterClose()
{
    if (!printerOpen)
        return printerError.failed ? 0 : 1;
    Flush();
    if (printerFd >= 0 && close(printerFd) != 0 && printerPid < 0)
        FailErrno("Cannot write: ", errno);
    printerFd = -1;
    if (printerPid > 0) {
        // How the command ended says more than the write it made fail.
        int status = WaitCommand();
        std::string why;
        if (WIFEXITED(status) && WEXITSTATUS(status) != 0)
            why = "Exit status " + std::to_string(WEXITSTATUS(status));
        else if (WIFSIGNALED(status))
            why = "Ended by signal " + std::to_string(WTERMSIG(status)) + " (" + strsignal(WTERMSIG(status)) + ")";
        if (!why.empty()) {
            std::string line = FirstErrorLine();
            printerError.failed = false;
            Fail(line.empty() ? why : why + ": " + line);
        }
    }
    printerPid = -1;
    printerOpen = false;
    return printerError.failed ? 0 : 1;
}
