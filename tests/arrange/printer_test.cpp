// The printer stream's destinations: a file, a command without a shell, the
// system's printer command and the fallback file.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <future>
#include <sstream>
#include <string>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/printer.h"
#include "support/tempdir.h"

namespace {


bool Exists(const std::string &path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

// Sets an environment variable for the life of the object.
class EnvVar {
public:
    EnvVar(const char *name, const char *value) : name_(name)
    {
        const char *old = getenv(name);
        had_ = old != nullptr;
        if (had_)
            old_ = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~EnvVar()
    {
        if (had_)
            setenv(name_, old_.c_str(), 1);
        else
            unsetenv(name_);
    }

private:
    const char *name_;
    bool had_;
    std::string old_;
};

const std::string rawBytes("\x1bH\x0f" "line\r\n\n\f\0end", 15);

void PrintRaw()
{
    PrinterWrite(rawBytes.data(), rawBytes.size());
}

TEST(Printer, FileIsAppendedRawBytes)
{
    TempDir dir;
    std::string path = dir.path() + "/out.prn";
    EnvVar env("SPOOLWS_PRINTER", path.c_str());
    for (int i = 0; i < 2; i++) {
        EXPECT_EQ(PrinterOpen(), 1);
        PrintRaw();
        PrinterPrintf("%s %d", "n", i);
        PrinterClose();
    }
    EXPECT_EQ(ReadFile(path), rawBytes + "n 0" + rawBytes + "n 1");
}

TEST(Printer, CommandRunsWithoutAShell)
{
    TempDir dir;
    // Through a shell the ";" would end the tee command; without one it is
    // part of the file name.
    std::string cmd = "|tee " + dir.path() + "/out;x";
    EnvVar env("SPOOLWS_PRINTER", cmd.c_str());
    EXPECT_EQ(PrinterOpen(), 1);
    PrintRaw();
    std::string big(100000, 'x'); // more than a pipe holds at once
    PrinterWrite(big.data(), big.size());
    PrinterClose();
    EXPECT_EQ(ReadFile(dir.path() + "/out;x"), rawBytes + big);
    EXPECT_FALSE(Exists(dir.path() + "/x"));
}

struct Outcome {
    int opened = -1, closed = -1;
    std::string dest, reason;
};

// Prints more than a pipe holds to dest; with asUser the attempt runs in a
// child process without root's right to write anywhere.
Outcome PrintTo(const std::string &dest, bool asUser)
{
    auto attempt = [&] {
        EnvVar env("SPOOLWS_PRINTER", dest.c_str());
        Outcome o;
        o.opened = PrinterOpen();
        std::string big(200000, 'y');
        PrinterWrite(big.data(), big.size());
        o.closed = PrinterClose();
        o.dest = printerError.dest;
        o.reason = printerError.reason;
        return o;
    };
    if (!asUser || geteuid() != 0)
        return attempt();
    int fds[2];
    if (pipe(fds) != 0)
        return Outcome{};
    pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        if (setgid(65534) != 0 || setuid(65534) != 0)
            _exit(1);
        Outcome o = attempt();
        std::string text = std::to_string(o.opened) + std::to_string(o.closed) + o.dest + '\n' + o.reason;
        _exit(write(fds[1], text.data(), text.size()) == (ssize_t)text.size() ? 0 : 1);
    }
    close(fds[1]);
    std::string text;
    char buf[256];
    for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;)
        text.append(buf, (size_t)n);
    close(fds[0]);
    waitpid(pid, nullptr, 0);
    Outcome o;
    size_t nl = text.find('\n');
    if (text.size() < 2 || nl == std::string::npos)
        return o;
    o.opened = text[0] - '0';
    o.closed = text[1] - '0';
    o.dest = text.substr(2, nl - 2);
    o.reason = text.substr(nl + 1);
    return o;
}

std::string Script(const std::string &dir, const char *name, const char *body)
{
    std::string path = dir + "/" + name;
    std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
    chmod(path.c_str(), 0755);
    return "|" + path;
}

TEST(Printer, FailuresNameTheDestinationAndTheReason)
{
    TempDir dir;
    alarm(60); // a stream that blocks ends the test instead of hanging it
    chmod(dir.path().c_str(), 0755);
    std::string fifo = dir.path() + "/unread";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0666), 0);
    std::string ro = dir.path() + "/ro.prn";
    std::ofstream(ro) << "x";
    chmod(ro.c_str(), 0444);
    struct Case {
        std::string dest;
        int opened, closed;
        std::string reason;
        bool asUser;
    } cases[] = {
        {dir.path() + "/ok.prn", 1, 1, "", false},
        // Fills its standard error before it reads: neither side blocks.
        {Script(dir.path(), "noisy", "head -c 300000 /dev/zero >&2; cat >/dev/null"), 1, 1, "", false},
        {"|/nonexistent/cmd", 0, 0, "Cannot run: No such file or directory", false},
        {"|no-such-command-spoolws-test", 0, 0, "Cannot run: No such file or directory", false},
        {"|  ", 0, 0, "No command given", false},
        // Ends without reading: its status counts, not the broken pipe.
        {Script(dir.path(), "refuse", "printf '\\n\\tqueue\\tis closed\\r\\nsecond\\n' >&2; exit 3"), 1, 0,
         "Exit status 3: queue is closed", false},
        {Script(dir.path(), "quiet", "cat >/dev/null; exit 3"), 1, 0, "Exit status 3", false},
        {Script(dir.path(), "killed", "echo dying >&2; kill -KILL $$"), 1, 0, "Ended by signal 9 (Killed): dying",
         false},
        {ro, 0, 0, "Cannot open: Permission denied", true},
        {dir.path(), 0, 0, "Cannot open: Is a directory", false},
        {dir.path() + "/no/such/dir/out.prn", 0, 0, "Cannot open: No such file or directory", false},
        {"/dev/full", 1, 0, "Cannot write: No space left on device", false},
        // Nobody reads it: refused at once instead of waiting for a reader.
        {fifo, 0, 0, "Cannot open: No reader", false},
    };
    for (const Case &c : cases) {
        Outcome o = PrintTo(c.dest, c.asUser);
        EXPECT_EQ(o.opened, c.opened) << c.dest;
        EXPECT_EQ(o.closed, c.closed) << c.dest;
        EXPECT_EQ(o.dest, c.dest);
        EXPECT_EQ(o.reason, c.reason) << c.dest;
    }
    alarm(0);
    EXPECT_EQ(ReadFile(dir.path() + "/ok.prn").size(), 200000u);
    EXPECT_EQ(ReadFile(ro), "x");
    EXPECT_FALSE(Exists("spoolws.prn"));
}

// A FIFO with a reader gets every byte, written as to any file.
TEST(Printer, FifoWithAReaderGetsEveryByte)
{
    TempDir dir;
    alarm(60);
    std::string fifo = dir.path() + "/lpt";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0666), 0);
    int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    std::future<Outcome> printed = std::async(std::launch::async, [&] { return PrintTo(fifo, false); });
    // Until the writer has come and gone, an empty read is no end.
    std::string got;
    for (;;) {
        bool done = printed.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
        struct pollfd p = {reader, POLLIN, 0};
        poll(&p, 1, 10);
        char buf[65536];
        ssize_t n = read(reader, buf, sizeof buf);
        if (n > 0)
            got.append(buf, (size_t)n);
        else if (done)
            break;
    }
    close(reader);
    alarm(0);
    Outcome o = printed.get();
    EXPECT_EQ(o.opened, 1);
    EXPECT_EQ(o.closed, 1);
    EXPECT_EQ(o.reason, "");
    EXPECT_EQ(got, std::string(200000, 'y'));
}

TEST(Printer, UnsetUsesTheSystemCommandElseAFile)
{
    TempDir dir;
    EnvVar noDest("SPOOLWS_PRINTER", nullptr);
    {
        // A PATH without lp or lpr: the file in the current directory.
        EnvVar path("PATH", (dir.path() + "/nothing").c_str());
        PrinterOpen();
        PrintRaw();
        PrinterClose();
        EXPECT_EQ(ReadFile("spoolws.prn"), rawBytes);
    }
    {
        // A stand-in lp that records its arguments and input.
        std::string bin = dir.path() + "/bin";
        mkdir(bin.c_str(), 0755);
        std::ofstream(bin + "/lp") << "#!/bin/sh\necho \"$@\" > " << dir.path()
                                   << "/args\ncat > " << dir.path() << "/input\n";
        chmod((bin + "/lp").c_str(), 0755);
        EnvVar path("PATH", (bin + ":/usr/bin:/bin").c_str());
        EXPECT_EQ(PrinterOpen(), 1);
        PrintRaw();
        PrinterClose();
        EXPECT_EQ(ReadFile(dir.path() + "/args"), "-s -o raw\n");
        EXPECT_EQ(ReadFile(dir.path() + "/input"), rawBytes);
        EXPECT_EQ(printerError.dest, "|lp -s -o raw");
    }
}

} // namespace
