// Random keys on every screen, entered at each screen from the sample
// database and from an empty one, from a fixed seed:
// - the whole program on the virtual screen, in a child process that
//   reports every key it reads;
// - the program itself in a pseudo-terminal, with the keys as the
//   terminal's bytes and resizes among them (smaller than 80x25 too).
// Each run has a temporary directory of its own (printer output to a file
// there, a CD image there). A run fails when the program crashes, trips a
// sanitizer, or reads no key for a few seconds.
//
// SPOOLWS_RANDOM_KEYS sets the keys of each run (default 300 on the virtual
// screen, a third of it in the terminal) and SPOOLWS_RANDOM_SEED the seed
// (default 1) for longer runs offline.
#include "db/db.h"
#include "platform/console.h"
#include "platform/farheap.h"
#include "platform/xms.h"
#include "config/config.h"
#include "shell/mainmenu.h"
#include "ui/screen.h"
#include "db/db2.h"
#include "ui/help.h"
#include "store/xmalloc.h"
#include "support/sample.h"
#include "support/tempdir.h"
#include "ui/keys.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <pty.h>
#include <random>
#include <signal.h>
#include <sstream>
#include <string>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <vector>

namespace {

enum { DOWN = KEY_DOWN, STALL_SECONDS = 5 };

// A screen and the keys that open it from the main menu.
struct Entry {
    const char *name;
    std::vector<int> keys;
};

std::vector<int> MenuItem(int item)
{
    std::vector<int> k(item - 1, DOWN);
    k.push_back(KEY_ENTER);
    return k;
}

std::vector<int> DatabaseItem(int item)
{
    std::vector<int> k = MenuItem(6);
    for (int i = 1; i < item; i++) k.push_back(DOWN);
    k.push_back(KEY_ENTER);
    return k;
}

const std::vector<Entry> &Entries()
{
    static const std::vector<Entry> entries = {
        {"main menu", {}},
        {"album form", MenuItem(3)},
        {"song selection", MenuItem(4)},
        {"arrangement", MenuItem(5)},
        {"database menu", MenuItem(6)},
        {"configuration", MenuItem(7)},
        {"save", MenuItem(8)},
        {"merge", DatabaseItem(1)},
        {"export", DatabaseItem(2)},
        {"user fields", DatabaseItem(3)},
        {"reports", DatabaseItem(4)},
    };
    return entries;
}

// Random keys: printable characters (never '/': the music file's name has
// no directory, so every name typed stays in the run's directory), moves, function keys, Esc, Enter, Tab and the
// editing keys.
std::vector<int> RandomKeys(uint32_t seed, size_t count)
{
    static const int moves[] = {KEY_UP,   KEY_DOWN, KEY_LEFT, KEY_RIGHT, KEY_HOME,
                                KEY_END,  KEY_PGUP, KEY_PGDN, KEY_INS,   KEY_DEL};
    static const int others[] = {KEY_BACKSPACE, KEY_CTRL_BACKSPACE, KEY_CTRL_DEL, KEY_SHIFT_TAB,
                                 0x173,  0x174, 0x177, 0x175, 0x184, 0x176, // Ctrl-arrows, -Home, -End, -PgUp, -PgDn
                                 0x154, 0x15E, 0x168, 0x185, 0x186};        // Shift-, Ctrl-, Alt-F1, F11, F12
    std::mt19937 rng(seed);
    auto pick = [&](int n) { return (int)(rng() % (uint32_t)n); };
    std::vector<int> keys;
    keys.reserve(count);
    while (keys.size() < count) {
        int r = pick(100);
        int k;
        if (r < 40) {
            do k = 32 + pick(95);
            while (k == '/');
        } else if (r < 43) {
            k = 0x80 + pick(0x7F); // code page 437 letters and lines
        } else if (r < 58) {
            k = moves[pick(10)];
        } else if (r < 68) {
            k = KEY_F1 + pick(10);
        } else if (r < 78) {
            k = KEY_ENTER;
        } else if (r < 83) {
            k = KEY_ESC;
        } else if (r < 88) {
            k = KEY_TAB;
        } else if (r < 93) {
            k = 1 + pick(26); // Ctrl letters
        } else {
            k = others[pick((int)(sizeof others / sizeof others[0]))];
        }
        keys.push_back(k);
    }
    return keys;
}

size_t EnvCount(const char *name, size_t fallback)
{
    const char *v = getenv(name);
    if (v == nullptr || *v == '\0') return fallback;
    char *end;
    unsigned long n = strtoul(v, &end, 10);
    return *end == '\0' && n > 0 ? (size_t)n : fallback;
}

int beatFd = -1;

void Beat(int)
{
    char b = 0;
    if (write(beatFd, &b, 1) != 1) _exit(3);
}

// The sample database and a CD image in the current directory.
bool MakeRunFiles()
{
    std::error_code ec;
    if (!std::filesystem::copy_file(SampleDatabasePath(), "SAMPLE.MUS", ec)) return false;
    int fd = open("disc.bin", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) return false;
    bool ok = ftruncate(fd, (off_t)30 * 60 * 75 * 2352) == 0;
    close(fd);
    std::ofstream cue("disc.cue");
    cue << "FILE \"disc.bin\" BINARY\n"
           "  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n"
           "  TRACK 02 AUDIO\n    INDEX 01 04:07:74\n"
           "  TRACK 03 AUDIO\n    INDEX 01 07:12:00\n";
    return ok && cue.good();
}

// The child: the program on the virtual screen in dir, fed keys; every
// quit starts the main menu again until the keys run out.
[[noreturn]] void Child(const std::string &dir, bool sample, const std::vector<int> &keys, int fd)
{
    beatFd = fd;
    int out = open((dir + "/child.out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (out < 0 || dup2(out, 1) < 0 || dup2(out, 2) < 0) _exit(5);
    if (chdir(dir.c_str()) != 0) _exit(6);
    setenv("SPOOLWS_PRINTER", (dir + "/printer.out").c_str(), 1);
    setenv("SPOOLWS_CDROM", (dir + "/disc.cue").c_str(), 1);
    if (!MakeRunFiles()) _exit(4);
    helpFile = SPW_BINARY;

    XShutdown();
    FarHeapReset(600);
    XmsDrvSetup(16384);
    if (!XInit()) _exit(7);
    xMemAtStart = XMemLeft();
    ConUseVirtual();
    int16_t mono = 0;
    ScreenInit(&mono);
    ConfigDefaults(); // "SPOOLWS.MUS" in the current directory
    memset(keyTable, 0, sizeof keyTable);
    artistList = HArtist{0};
    albumList = HAlbum{0};
    songList = addSongList = HSong{0};
    artistCnt = albumCnt = songCnt = 0;
    dbChanged = dbLoaded = 0;
    sampleLoaded = 0;
    if (sample) {
        LoadMusicFile("SAMPLE.MUS");
        sampleLoaded = 1;
    }
    ConSetKeyObserver(Beat);
    ConScriptKeys(keys);
    try {
        for (;;) {
            quitRequested = 0;
            mainMenuItem = 1;
            MainMenu();
        }
    } catch (ConScriptEnd &) {
    }
    fflush(nullptr);
    _exit(0);
}

std::string KeyName(int k)
{
    char b[16];
    if (k >= 33 && k < 127) snprintf(b, sizeof b, "'%c'", k);
    else snprintf(b, sizeof b, "0x%X", k);
    return b;
}

std::string KeysBefore(const std::vector<int> &keys, size_t read)
{
    std::string s;
    for (size_t i = read > 30 ? read - 30 : 0; i < read && i < keys.size(); i++) s += KeyName(keys[i]) + " ";
    return s;
}

// Runs one child to the end; empty when all went well, else what happened.
std::string RunOne(bool sample, const Entry &entry, uint32_t seed, size_t count)
{
    TempDir dir;
    std::vector<int> keys = entry.keys;
    std::vector<int> random = RandomKeys(seed, count);
    keys.insert(keys.end(), random.begin(), random.end());

    int p[2];
    if (pipe(p) != 0) return "no pipe";
    fflush(nullptr);
    pid_t pid = fork();
    if (pid < 0) return "no fork";
    if (pid == 0) {
        close(p[0]);
        Child(dir.path(), sample, keys, p[1]);
    }
    close(p[1]);
    size_t read = 0;
    std::string problem;
    for (;;) {
        struct pollfd pfd = {p[0], POLLIN, 0};
        int r = poll(&pfd, 1, STALL_SECONDS * 1000);
        if (r < 0 && errno == EINTR) continue;
        if (r == 0) {
            kill(pid, SIGKILL);
            problem = "read no key for " + std::to_string(STALL_SECONDS) + " s";
            break;
        }
        char buf[4096];
        ssize_t n = ::read(p[0], buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        read += (size_t)n;
    }
    close(p[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    std::ifstream f(dir.path() + "/child.out");
    std::stringstream out;
    out << f.rdbuf();
    std::string text = out.str();
    if (problem.empty() && !(WIFEXITED(status) && WEXITSTATUS(status) == 0))
        problem = WIFSIGNALED(status) ? "killed by signal " + std::to_string(WTERMSIG(status))
                                      : "exit status " + std::to_string(WEXITSTATUS(status));
    if (problem.empty() && read != keys.size())
        problem = "read " + std::to_string(read) + " of " + std::to_string(keys.size()) + " keys";
    if (problem.empty() && (text.find("runtime error") != std::string::npos || text.find("Sanitizer") != std::string::npos))
        problem = "sanitizer report";
    if (problem.empty()) return "";
    return problem + " (" + (sample ? "sample" : "empty") + " database, " + entry.name + ", seed " +
           std::to_string(seed) + ", after key " + std::to_string(read) + " of " + std::to_string(keys.size()) +
           ")\nlast keys: " + KeysBefore(keys, read) + "\n" + text.substr(0, 6000);
}

// --- the program in a pseudo-terminal -------------------------------------

// The bytes xterm sends for a key code.
std::string TermBytes(int k)
{
    struct Seq {
        int code;
        const char *bytes;
    };
    static const Seq seqs[] = {
        {KEY_UP, "\x1b[A"},       {KEY_DOWN, "\x1b[B"},     {KEY_RIGHT, "\x1b[C"},     {KEY_LEFT, "\x1b[D"},
        {KEY_HOME, "\x1b[H"},     {KEY_END, "\x1b[F"},      {KEY_PGUP, "\x1b[5~"},     {KEY_PGDN, "\x1b[6~"},
        {KEY_INS, "\x1b[2~"},     {KEY_DEL, "\x1b[3~"},     {KEY_F1, "\x1bOP"},        {KEY_F2, "\x1bOQ"},
        {KEY_F3, "\x1bOR"},       {KEY_F4, "\x1bOS"},       {KEY_F5, "\x1b[15~"},      {KEY_F6, "\x1b[17~"},
        {KEY_F7, "\x1b[18~"},     {KEY_F8, "\x1b[19~"},     {KEY_F9, "\x1b[20~"},      {KEY_F10, "\x1b[21~"},
        {KEY_SHIFT_TAB, "\x1b[Z"}, {KEY_CTRL_DEL, "\x1b[3;5~"}, {0x173, "\x1b[1;5D"},  {0x174, "\x1b[1;5C"},
        {0x177, "\x1b[1;5H"},     {0x175, "\x1b[1;5F"},     {0x184, "\x1b[5;5~"},      {0x176, "\x1b[6;5~"},
        {0x154, "\x1b[1;2P"},     {0x15E, "\x1b[1;5P"},     {0x168, "\x1b[1;3P"},      {0x185, "\x1b[23~"},
        {0x186, "\x1b[24~"},
    };
    if (k == KEY_BACKSPACE) return "\x7f";
    if (k == KEY_CTRL_BACKSPACE) return "\x08";
    if (k >= 0x80 && k < 0x100) return Cp437ToUtf8(std::string(1, (char)k));
    if (k < 0x100) return std::string(1, (char)k);
    for (const Seq &q : seqs)
        if (q.code == k) return q.bytes;
    return "";
}

void SetSize(int fd, int cols, int rows)
{
    struct winsize ws = {};
    ws.ws_col = (unsigned short)cols;
    ws.ws_row = (unsigned short)rows;
    ioctl(fd, TIOCSWINSZ, &ws);
}

struct Terminal {
    int master = -1, slave = -1;
    pid_t pid = -1;
    std::string dir;
    std::string screen; // the last of the program's output, for a report

    bool Start()
    {
        pid = fork();
        if (pid < 0) return false;
        if (pid == 0) {
            setsid();
            ioctl(slave, TIOCSCTTY, 0);
            int err = open((dir + "/program.err").c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
            if (err < 0 || dup2(slave, 0) < 0 || dup2(slave, 1) < 0 || dup2(err, 2) < 0) _exit(126);
            close(master);
            close(slave);
            if (chdir(dir.c_str()) != 0) _exit(126);
            setenv("TERM", "xterm", 1);
            setenv("HOME", dir.c_str(), 1);
            setenv("ESCDELAY", "10", 1);
            setenv("SPOOLWS_PRINTER", (dir + "/printer.out").c_str(), 1);
            setenv("SPOOLWS_CDROM", (dir + "/disc.cue").c_str(), 1);
            execl(SPW_BINARY, SPW_BINARY, (char *)nullptr);
            _exit(127);
        }
        return true;
    }
    void Drain(int ms)
    {
        struct pollfd pfd = {master, POLLIN, 0};
        while (poll(&pfd, 1, ms) > 0) {
            char buf[8192];
            ssize_t n = read(master, buf, sizeof buf);
            if (n <= 0) break;
            screen.append(buf, (size_t)n);
            if (screen.size() > 16384) screen.erase(0, screen.size() - 16384);
            ms = 0;
        }
    }
    // Waits until the program has the terminal in raw mode (before that,
    // Ctrl-C or Ctrl-Z would be signals); false when it never does.
    bool WaitRaw()
    {
        for (int waited = 0; waited < STALL_SECONDS * 1000; waited += 5) {
            struct termios tio;
            if (tcgetattr(slave, &tio) == 0 && !(tio.c_lflag & (ICANON | ISIG))) return true;
            Drain(5);
        }
        return false;
    }
    // Bytes the program has not read yet. Polling the slave first moves what
    // was written to the master on to the line discipline, where it counts.
    int Waiting()
    {
        struct pollfd pfd = {slave, POLLIN, 0};
        poll(&pfd, 1, 0);
        int n = 0;
        return ioctl(slave, FIONREAD, &n) == 0 ? n : -1;
    }
    // True when the program is blocked in poll() on its input with no time
    // limit: it has taken every key it was given and waits for the next.
    // Where the kernel does not show the call, it cannot be told; true.
    bool WaitsForKey()
    {
        std::ifstream f("/proc/" + std::to_string(pid) + "/syscall");
        if (!f) return true;
        long nr = -1;
        unsigned long long fds = 0, nfds = 0, timeout = 0;
        if (!(f >> nr >> std::hex >> fds >> nfds >> timeout)) return false; // "running"
#ifdef SYS_poll
        if (nr == SYS_poll) return nfds == 1 && (int)timeout == -1;
#endif
        return nr == SYS_ppoll && nfds == 1 && timeout == 0;
    }
    // Has the program ended? When it quit by itself it is started again in
    // the same directory; any other end is a problem.
    bool Ended(int *starts, std::string *problem)
    {
        int status;
        if (waitpid(pid, &status, WNOHANG) != pid) return false;
        if (WIFEXITED(status) && WEXITSTATUS(status) == 0) {
            tcflush(slave, TCIFLUSH);
            SetSize(master, 80, 25);
            if (!Start()) *problem = "no fork";
            else if (!WaitRaw()) *problem = "the terminal never went raw";
            ++*starts;
            return true;
        }
        *problem = WIFSIGNALED(status) ? "killed by signal " + std::to_string(WTERMSIG(status))
                                       : "exit status " + std::to_string(WEXITSTATUS(status));
        pid = -1;
        return true;
    }
};

struct TerminalRun {
    std::string problem; // empty when all went well
    int starts = 0;
    size_t sent = 0;     // keys written
    std::string err;     // the program's standard error
};

// Types keys into the program in a pseudo-terminal, from key lead on with
// resizes drawn from seed, and ends it with SIGTERM.
TerminalRun TypeInTerminal(const std::vector<int> &keys, size_t lead, uint32_t seed)
{
    TerminalRun run;
    TempDir dir;
    if (!MakeRunFiles()) {
        run.problem = "no files for the run";
        return run;
    }
    // A configuration naming the music file without a directory: with no
    // '/' typed, every name the keys make stays in this directory.
    Config kept = config;
    ConfigDefaults();
    ConfigWrite();
    config = kept;
    if (!std::filesystem::exists("spoolws.cfg")) {
        run.problem = "no configuration file";
        return run;
    }
    Terminal t;
    t.dir = dir.path();
    struct winsize ws = {};
    ws.ws_col = 80;
    ws.ws_row = 25;
    if (openpty(&t.master, &t.slave, nullptr, nullptr, &ws) != 0) {
        run.problem = "no pseudo-terminal";
        return run;
    }
    std::mt19937 rng(seed ^ 0x5eed);

    fflush(nullptr);
    std::string &problem = run.problem;
    size_t &sent = run.sent;
    if (!t.Start()) problem = "no fork";
    else if (!t.WaitRaw()) problem = "the terminal never went raw";
    run.starts++;
    for (; problem.empty() && sent < keys.size(); sent++) {
        if (sent >= lead && rng() % 50 == 0) {
            // A resize: mostly 80x25 or larger, now and then too small.
            int r = (int)(rng() % 4);
            if (r == 0) SetSize(t.master, 20 + (int)(rng() % 60), 5 + (int)(rng() % 20));
            else if (r == 1) SetSize(t.master, 80, 25);
            else SetSize(t.master, 80 + (int)(rng() % 100), 25 + (int)(rng() % 40));
            t.Drain(5);
        }
        std::string bytes = TermBytes(keys[sent]);
        if (write(t.master, bytes.data(), bytes.size()) != (ssize_t)bytes.size()) {
            problem = "write to the terminal failed";
            break;
        }
        if (keys[sent] == KEY_ESC) t.Drain(30); // a lone Esc: the delay runs out
        // The program must take the bytes within the time allowed.
        for (int waited = 0;; waited += 2) {
            t.Drain(2);
            if (t.Ended(&run.starts, &problem)) break;
            if (t.Waiting() == 0) break;
            if (waited >= STALL_SECONDS * 1000) {
                problem = "read no key for " + std::to_string(STALL_SECONDS) + " s";
                break;
            }
        }
    }
    if (problem.empty()) {
        // The end: back to 80x25; once the program waits for a key (or has
        // quit by itself and been started again), SIGTERM.
        SetSize(t.master, 80, 25);
        for (int waited = 0; problem.empty(); waited += 2) {
            t.Drain(2);
            if (t.Ended(&run.starts, &problem)) continue;
            if (t.Waiting() == 0 && t.WaitsForKey()) break;
            if (waited >= STALL_SECONDS * 1000) {
                problem = "never waited for a key after the last one";
                break;
            }
        }
    }
    if (t.pid > 0) {
        kill(t.pid, SIGTERM);
        int status = 0;
        for (int waited = 0; waitpid(t.pid, &status, WNOHANG) == 0; waited += 10) {
            t.Drain(10);
            if (waited > STALL_SECONDS * 1000) {
                kill(t.pid, SIGKILL);
                waitpid(t.pid, &status, 0);
                if (problem.empty()) problem = "did not end on SIGTERM";
                break;
            }
        }
        bool byTerm = (WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) ||
                      (WIFEXITED(status) && WEXITSTATUS(status) == 128 + SIGTERM);
        if (problem.empty() && !byTerm)
            problem = WIFSIGNALED(status) ? "killed by signal " + std::to_string(WTERMSIG(status))
                                          : "exit status " + std::to_string(WEXITSTATUS(status)) + " on SIGTERM";
    }
    close(t.master);
    close(t.slave);
    run.err = ReadFile(dir.path() + "/program.err");
    if (problem.empty() && (run.err.find("runtime error") != std::string::npos || run.err.find("Sanitizer") != std::string::npos))
        problem = "sanitizer report";
    return run;
}

// Runs the program in a pseudo-terminal with random keys and resizes; empty
// when all went well, else what happened.
std::string RunInTerminal(bool sample, const Entry &entry, uint32_t seed, size_t count)
{
    std::vector<int> keys;
    if (sample) keys = {DOWN, KEY_ENTER, KEY_UP}; // the sample, then back to the first item
    keys.insert(keys.end(), entry.keys.begin(), entry.keys.end());
    size_t lead = keys.size();
    std::vector<int> random = RandomKeys(seed, count);
    keys.insert(keys.end(), random.begin(), random.end());
    TerminalRun run = TypeInTerminal(keys, lead, seed);
    if (run.problem.empty()) return "";
    return run.problem + " (terminal, " + (sample ? "sample" : "empty") + " database, " + entry.name + ", seed " +
           std::to_string(seed) + ", key " + std::to_string(run.sent) + " of " + std::to_string(keys.size()) + ", " +
           std::to_string(run.starts) + " starts)\nlast keys: " + KeysBefore(keys, run.sent + 1) + "\n" +
           run.err.substr(0, 6000);
}

// The last key decides how the run ends: the program still waits for keys,
// or it quit by itself and SIGTERM goes to a new start.
TEST(RandomKeys, TerminalRunEndsOnSigtermWhateverTheLastKey)
{
    struct Case {
        const char *name;
        std::vector<int> keys;
        int starts;
    };
    const Case cases[] = {
        {"waits", {DOWN}, 1},
        {"quits", {'q'}, 2},
        {"quits after a key", {DOWN, 'q'}, 2},
    };
    for (const Case &c : cases) {
        TerminalRun run = TypeInTerminal(c.keys, c.keys.size(), 1);
        EXPECT_EQ(run.problem, "") << c.name << "\n" << run.err;
        EXPECT_EQ(run.starts, c.starts) << c.name;
    }
}

TEST(RandomKeys, EveryScreenInATerminalWithResizes)
{
    uint32_t seed = (uint32_t)EnvCount("SPOOLWS_RANDOM_SEED", 1);
    size_t count = EnvCount("SPOOLWS_RANDOM_KEYS", 300) / 3;
    int i = 0;
    for (bool sample : {true, false})
        for (const Entry &e : Entries()) {
            std::string problem = RunInTerminal(sample, e, seed + 1000 + (uint32_t)i++, count);
            EXPECT_EQ(problem, "");
        }
}

TEST(RandomKeys, EveryScreenFromSampleAndEmptyDatabase)
{
    uint32_t seed = (uint32_t)EnvCount("SPOOLWS_RANDOM_SEED", 1);
    size_t count = EnvCount("SPOOLWS_RANDOM_KEYS", 300);
    int i = 0;
    for (bool sample : {true, false})
        for (const Entry &e : Entries()) {
            std::string problem = RunOne(sample, e, seed + (uint32_t)i++, count);
            EXPECT_EQ(problem, "");
        }
}

} // namespace
